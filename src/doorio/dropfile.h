#pragma once
// The drop-file family chosen by the drop-file type: which reader fills the
// record and which writer puts it back, and the steps every reader shares.

#include <optional>
#include <string>
#include <string_view>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// The family's reader over the file's bytes. Nothing for "LOCAL".
void ReadDropFileBytes(DropFileType type, std::string_view bytes, CallerRecord& caller);

// The new contents of the drop file from its old contents, or nothing for
// "LOCAL", which has no drop file.
std::optional<std::string> DropFileBytesToWrite(DropFileType type, std::string_view old_bytes,
                                                const CallerRecord& caller);

// Caller-is-sysop: the first name is "Sysop" exactly, or the full name is the
// configured sysop's.
bool CallerIsSysop(const CallerRecord& caller, const DoorConfig& config);

// The time bookkeeping that ends every log-on: the end-minute stamp from the
// minutes allowed, the minutes left, the time entered, and the sysop test.
void StartCallerClock(const DoorConfig& config, const platform::WallTime& now,
                      CallerRecord& caller);

// Writes the drop file back for the board (the close of the door): the old
// file is read again and replaced in one step, so a failed write leaves it
// as it was (and throws platform::Failure). Nothing is written for "LOCAL",
// nor when the drop file can no longer be read: the door never makes up a
// board's file.
void WriteDropFileBack(const DoorConfig& config, const CallerRecord& caller);

}  // namespace gabblebox::doorio
