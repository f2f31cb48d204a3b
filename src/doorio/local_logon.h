#pragma once
// The local log-on: with no drop file, the caller is the person at the local
// keyboard, asked for a name and whether to use ANSI colours.

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/local_console.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// The placeholder password of a local session (there is no board record to
// take one from, and no drop file to write it to).
inline constexpr const char* kLocalPassword = "LOCAL";

// Fills the record for a local session. With a console the two questions are
// asked on it; without one (a check that must not ask) the names stay empty
// and graphics off.
void LocalLogOn(DoorConfig& config, const platform::WallTime& now, LocalConsole* console,
                CallerRecord& caller);

}  // namespace gabblebox::doorio
