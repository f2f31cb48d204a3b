#pragma once
// DoorDelay: a pause of whole seconds that keeps an eye on the caller.

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Returns after `seconds` on the monotonic clock (so midnight and a change of
// the system clock do not stretch or cut it). Sleeps in poll() on the line and
// the signal fd, and checks the carrier on every pass: a carrier loss runs the
// carrier-loss handling, a signal DoorCheckSignals. 0 or less returns at once
// after one check. Keys are left where they are for the next input.
void DoorDelay(Door& door, int seconds);

}  // namespace gabblebox::doorio
