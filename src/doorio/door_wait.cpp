#include "doorio/door_wait.h"

#include <array>
#include <chrono>

#include "doorio/door_signals.h"
#include "platform/poll_wait.h"

namespace gabblebox::doorio {

void DoorWaitForKey(Door& door, platform::MonoTime deadline) {
  DoorCheckSignals(door);
  door.AboutToWait();
  // A signal (hang-up, termination) ends the sleep as a key would, and is
  // acted on at once.
  const int signal_fd = DoorSignalFd(door);
  if (door.Remote()) {
    LineWait request;
    request.deadline = deadline;
    request.keyboard_fd = door.keyboard != nullptr ? door.keyboard->Fd() : -1;
    request.until_input = true;
    request.signal_fd = signal_fd;
    door.line->Wait(door.clock, request);
  } else if (door.keyboard != nullptr) {
    door.keyboard->Wait(door.clock, deadline, signal_fd);
  } else {
    // Nobody can type: a sleep to the deadline, or to a signal.
    std::array<platform::PollFd, 1> fds{platform::PollFd{signal_fd}};
    DoorPoll(door, fds, deadline);
  }
  DoorCheckSignals(door);
}

platform::MonoTime NextMinute(const platform::Clock& clock) {
  const platform::WallTime now = clock.Now();
  const double into_minute = now.second + now.hundredths / 100.0;
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
      platform::Seconds(60.0 - into_minute));
  return clock.Monotonic() + left;
}

}  // namespace gabblebox::doorio
