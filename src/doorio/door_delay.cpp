#include "doorio/door_delay.h"

#include <array>
#include <chrono>

#include "doorio/door_line.h"
#include "doorio/door_signals.h"

namespace gabblebox::doorio {

void DoorDelay(Door& door, int seconds) {
  DoorPauseUntil(door, door.clock.Monotonic() + std::chrono::seconds(seconds > 0 ? seconds : 0));
}

bool DoorPauseUntil(Door& door, platform::MonoTime deadline, bool wake_on_local_key) {
  platform::LocalKeyboard* keyboard = wake_on_local_key ? door.keyboard : nullptr;
  for (;;) {
    DoorCheckSignals(door);
    if (door.Remote() && !door.line->Carrier()) DoorCarrierLost(door);
    if (keyboard != nullptr && keyboard->KeyWaiting()) return true;
    if (door.clock.Monotonic() >= deadline) return false;
    door.AboutToWait();
    const int keyboard_fd = keyboard != nullptr ? keyboard->Fd() : -1;
    if (door.Remote()) {
      LineWait request;
      request.deadline = deadline;
      request.keyboard_fd = keyboard_fd;
      request.until_input = false;  // the caller's keys wait in the ring
      request.signal_fd = DoorSignalFd(door);
      if (door.line->Wait(door.clock, request) == LineWaitEnd::kCarrierLost) DoorCarrierLost(door);
    } else if (keyboard != nullptr) {
      keyboard->Wait(door.clock, deadline, DoorSignalFd(door));
    } else {
      std::array<platform::PollFd, 1> fds{platform::PollFd{DoorSignalFd(door)}};
      DoorPoll(door, fds, deadline);
    }
  }
}

}  // namespace gabblebox::doorio
