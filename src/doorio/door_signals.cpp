#include "doorio/door_signals.h"

#include "doorio/door_line.h"
#include "platform/signal_watch.h"

namespace gabblebox::doorio {

int DoorSignalFd(const Door& door) {
  return door.session.signals != nullptr ? door.session.signals->Fd() : -1;
}

void DoorCheckSignals(Door& door) {
  platform::SignalWatch* signals = door.session.signals;
  if (signals == nullptr || !signals->Pending()) return;
  const platform::PendingSignals came = signals->Take();
  if (door.session.closing) {
    if (came.hang_up && door.Remote()) DoorCarrierLost(door);
    return;
  }
  if (came.close || (came.hang_up && !door.Remote())) {
    door.session.close_by_signal = true;
    DoorClose(door, came.close ? CloseReason::kSignal : CloseReason::kHangUpSignal);
  }
  if (came.hang_up) DoorCarrierLost(door);
}

}  // namespace gabblebox::doorio
