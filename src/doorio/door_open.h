#pragma once
// Start-up of the door: the command tail, the door configuration file, the
// drop file (or the local log-on) and, for a remote caller, the serial line.

#include <string>
#include <string_view>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/door_session.h"
#include "doorio/line_opener.h"
#include "doorio/local_console.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// What DoorOpen talks to.
struct DoorOpenSeams {
  const platform::Clock& clock;
  LocalConsole& console;     // usage and missing-file messages, local log-on questions
  LineOpener* line = nullptr;  // nothing: never open a serial line (a check run)
  bool ask_local_log_on = true;  // false: a local log-on asks nothing, names stay empty
  // The host's status-line mode, set before start-up (the door program's is
  // 1); it goes into the session and decides the local windows.
  int status_line_mode = 0;
};

// The state start-up leaves for the session.
struct DoorStart {
  DoorConfig config;
  CallerRecord caller;
  DoorSession session;
  // Open after the library's four lines, for the program's own lines.
  ConfigFile config_file{""};
};

// The program's arguments joined with blanks, as the command tail.
std::string CommandTailFromArgs(int argc, const char* const* argv);

// Reads the command tail, the configuration file and the drop file and fills
// the session's records. Usage errors and a missing configuration or drop
// file show their message on the console and throw DoorExit; a serial line
// that cannot be opened throws from the LineOpener.
DoorStart DoorOpen(std::string_view command_tail, DoorOpenSeams& seams);

}  // namespace gabblebox::doorio
