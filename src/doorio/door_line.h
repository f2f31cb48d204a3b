#pragma once
// The library's carrier-aware operations on the caller's line, and what
// happens when the carrier is lost. In a local session (baud rate 1) there
// is no line: nothing is sent, nothing is received and the carrier counts as
// present.

#include <cstddef>
#include <string>
#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Sends bytes to the caller: checks the carrier, waits while the bytes
// already queued plus the new ones would exceed the output ring, then queues
// them. A text longer than the ring goes in ring-sized pieces, each with its
// wait.
void DoorSendRaw(Door& door, std::string_view text);

// Queues bytes without DoorSendRaw's carrier check or wait, as the "@"
// interpreter's ordinary characters go. What does not fit is not dropped:
// the rest waits for room in the ring (the wait notices a lost carrier).
void DoorQueueText(Door& door, std::string_view text);

// 1 when the carrier is present or the session is local, 0 when it is lost.
int DoorCarrier(const Door& door);

// Received bytes waiting; 0 in local mode. Takes in what the device has
// received by now, then checks the carrier.
std::size_t DoorWaiting(Door& door);

// `text` becomes the next received byte; left as it is when none waits or
// the session is local. Takes in what the device has received when nothing
// waits yet, then checks the carrier.
void DoorReadByte(Door& door, std::string& text);

// The carrier is gone: "Carrier Dropped..." in light red on black on the
// local screen (nothing is sent), the carrier-lost flag set, the session made
// local, then DoorClose. Does not return.
[[noreturn]] void DoorCarrierLost(Door& door);

}  // namespace gabblebox::doorio
