#pragma once
// The library ending the program by itself: DoorClose at the end of every
// session, usage errors, a missing drop file, a port that cannot be opened.
// Any message has already been shown on the local console; the program's
// main catches this and exits with the status, and writes the detail, when
// there is one, on standard error: the file or device, the reason and what
// to do, for the sysop reading the board's log. Control flow, not a
// Failure: a host's catch of failures never sees it.

#include <string>
#include <utility>

#include "platform/control_flow.h"

namespace gabblebox::doorio {

class DoorExit : public platform::ControlFlow {
 public:
  DoorExit(int exit_status, std::string message, std::string detail = {})
      : exit_status_(exit_status), message_(std::move(message)), detail_(std::move(detail)) {}
  int exit_status() const { return exit_status_; }
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  int exit_status_;
  std::string message_;
  std::string detail_;
};

// Exit statuses of the library's own ends.
inline constexpr int kExitClosed = 0;        // the session ended through DoorClose
inline constexpr int kExitUsage = 1;         // no or a wrong configuration file name
inline constexpr int kExitMissingFile = 1;   // configuration or drop file not found
inline constexpr int kExitPortError = 1;     // the serial port could not be set up or opened
inline constexpr int kExitWriteBackFailed = 1;  // closed, but the drop file could not be written back

}  // namespace gabblebox::doorio
