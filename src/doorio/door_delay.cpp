#include "doorio/door_delay.h"

#include <array>
#include <chrono>

#include "doorio/door_line.h"
#include "doorio/door_signals.h"

namespace gabblebox::doorio {

void DoorDelay(Door& door, int seconds) {
  const platform::MonoTime deadline =
      door.clock.Monotonic() + std::chrono::seconds(seconds > 0 ? seconds : 0);
  for (;;) {
    DoorCheckSignals(door);
    if (door.Remote() && !door.line->Carrier()) DoorCarrierLost(door);
    if (door.clock.Monotonic() >= deadline) return;
    door.AboutToWait();
    if (door.Remote()) {
      LineWait request;
      request.deadline = deadline;
      request.until_input = false;  // the caller's keys wait in the ring
      request.signal_fd = DoorSignalFd(door);
      if (door.line->Wait(door.clock, request) == LineWaitEnd::kCarrierLost) DoorCarrierLost(door);
    } else {
      std::array<platform::PollFd, 1> fds{platform::PollFd{DoorSignalFd(door)}};
      DoorPoll(door, fds, deadline);
    }
  }
}

}  // namespace gabblebox::doorio
