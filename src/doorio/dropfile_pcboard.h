#pragma once
// PCBOARD.SYS, the board's binary drop file, in its version 14 and version 12
// layouts: record 1, 128 bytes, numbers little-endian. Readers and writers
// work on the file's bytes; the file itself is read and written elsewhere.

#include <string>
#include <string_view>

#include "doorio/caller_record.h"

namespace gabblebox::doorio {

inline constexpr std::size_t kPcBoardRecordSize = 128;

// A file shorter than the record reads as if padded with NUL bytes.
void ReadPcBoard14(std::string_view bytes, CallerRecord& caller);
// `port` is 1 for "PCB121" and 2 for "PCB122".
void ReadPcBoard12(std::string_view bytes, int port, CallerRecord& caller);

// The old file with the fields the door may change put back: flags, sysop
// requests, password, memorized message, time credit; a field whose value the
// session left alone keeps the board's bytes. Bytes past the record
// are kept; a file shorter than the record is padded with NUL bytes to it.
std::string WritePcBoard14(std::string_view old_bytes, const CallerRecord& caller);
std::string WritePcBoard12(std::string_view old_bytes, const CallerRecord& caller);

}  // namespace gabblebox::doorio
