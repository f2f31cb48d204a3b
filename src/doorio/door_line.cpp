#include "doorio/door_line.h"

#include <algorithm>
#include <chrono>

#include "doorio/door_signals.h"
#include "doorio/pc_colours.h"

namespace gabblebox::doorio {
namespace {

// Each pass of a wait for room sleeps at most this long before it looks at
// the carrier again.
constexpr std::chrono::seconds kRoomWaitPass{1};

void CheckCarrier(Door& door) {
  if (!door.line->Carrier()) DoorCarrierLost(door);
}

// Waits until `bytes` fit in the output ring.
void WaitForRoom(Door& door, std::size_t bytes) {
  while (door.line->OutputRoom() < bytes) {
    door.AboutToWait();
    LineWait request;
    request.deadline = door.clock.Monotonic() + kRoomWaitPass;
    request.until_input = false;
    request.until_output_room = bytes;
    request.signal_fd = DoorSignalFd(door);
    const LineWaitEnd end = door.line->Wait(door.clock, request);
    if (end == LineWaitEnd::kCarrierLost) DoorCarrierLost(door);
    if (end == LineWaitEnd::kSignal) DoorCheckSignals(door);
    CheckCarrier(door);
  }
}

}  // namespace

void DoorSendRaw(Door& door, std::string_view text) {
  // Every output call passes here, local or not: the place to act on a signal.
  DoorCheckSignals(door);
  if (!door.Remote()) return;
  CheckCarrier(door);
  do {
    const std::string_view piece = text.substr(0, RemoteLine::kOutputSize);
    text.remove_prefix(piece.size());
    WaitForRoom(door, piece.size());
    door.line->Queue(piece);
  } while (!text.empty());
}

void DoorQueueText(Door& door, std::string_view text) {
  if (!door.Remote() || text.empty()) return;
  if (door.line->Queue(text) == 0) return;
  while (!text.empty()) {
    const std::size_t room = door.line->OutputRoom();
    if (room == 0) {
      // Wait for a good part of the ring rather than each byte.
      WaitForRoom(door, std::min(text.size(), RemoteLine::kOutputSize / 2));
      continue;
    }
    const std::string_view piece = text.substr(0, room);
    door.line->Queue(piece);
    text.remove_prefix(piece.size());
  }
}

int DoorCarrier(const Door& door) {
  if (!door.Remote()) return 1;
  return door.line->Carrier() ? 1 : 0;
}

std::size_t DoorWaiting(Door& door) {
  if (!door.Remote()) return 0;
  // The caller's bytes and a hang-up reach the rings only when the line is
  // pumped; a door that polls for keys between its waits must see them too.
  door.line->Pump();
  CheckCarrier(door);
  return door.line->Waiting();
}

void DoorReadByte(Door& door, std::string& text) {
  if (!door.Remote()) return;
  if (door.line->Waiting() == 0) door.line->Pump();
  CheckCarrier(door);
  if (door.line->Waiting() > 0) text = door.line->Read(1);
}

void DoorCarrierLost(Door& door) {
  const int window = door.Window();
  door.screen.SetColour(window, kLightRed, kBlack);
  door.screen.Write(window, "", true);
  door.screen.Write(window, "Carrier Dropped...", true);
  door.session.carrier_lost = true;
  door.caller.baud_rate = 1;
  DoorClose(door, CloseReason::kCarrierLost);
}

}  // namespace gabblebox::doorio
