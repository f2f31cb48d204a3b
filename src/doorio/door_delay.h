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

// The same wait up to a monotonic deadline. With `wake_on_local_key` it also
// ends, returning true, as soon as a key of the sysop's is waiting (which is
// left to be read); otherwise it returns false at the deadline.
bool DoorPauseUntil(Door& door, platform::MonoTime deadline, bool wake_on_local_key = false);

}  // namespace gabblebox::doorio
