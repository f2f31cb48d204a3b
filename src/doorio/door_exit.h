#pragma once
// The library ending the program by itself (usage errors, a missing drop
// file): the message has already been shown on the local console; the
// program's main catches this and exits with the status.

#include "platform/failure.h"

namespace gabblebox::doorio {

class DoorExit : public platform::Failure {
 public:
  DoorExit(int exit_status, const std::string& message)
      : platform::Failure(message), exit_status_(exit_status) {}
  int exit_status() const { return exit_status_; }

 private:
  int exit_status_;
};

// Exit statuses of the library's own ends.
inline constexpr int kExitUsage = 2;         // no or a wrong configuration file name
inline constexpr int kExitMissingFile = 1;   // configuration or drop file not found

}  // namespace gabblebox::doorio
