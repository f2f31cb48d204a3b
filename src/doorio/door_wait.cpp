#include "doorio/door_wait.h"

#include <array>
#include <chrono>

#include "platform/poll_wait.h"

namespace gabblebox::doorio {

void DoorWaitForKey(Door& door, platform::MonoTime deadline) {
  door.AboutToWait();
  if (door.Remote()) {
    LineWait request;
    request.deadline = deadline;
    request.keyboard_fd = door.keyboard != nullptr ? door.keyboard->Fd() : -1;
    request.until_input = true;
    door.line->Wait(door.clock, request);
    return;
  }
  if (door.keyboard != nullptr) {
    door.keyboard->Wait(door.clock, deadline);
    return;
  }
  // Nobody can type: a plain sleep to the deadline.
  std::array<platform::PollFd, 0> none{};
  platform::PollWait(door.clock, none, deadline);
}

platform::MonoTime NextMinute(const platform::Clock& clock) {
  const platform::WallTime now = clock.Now();
  const double into_minute = now.second + now.hundredths / 100.0;
  const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
      platform::Seconds(60.0 - into_minute));
  return clock.Monotonic() + left;
}

}  // namespace gabblebox::doorio
