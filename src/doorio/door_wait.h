#pragma once
// The one way the door waits for a key: it brings the sysop's terminal up to
// date, then sleeps in poll() on the caller's line and the local keyboard
// (either may be absent) until one of them has something or the deadline
// passes. A door waiting for a key takes no processor time.

#include "doorio/door_context.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// Sleeps until the caller or the sysop may have typed a key, the carrier
// drops or the monotonic deadline passes. It may end early; the caller looks
// for keys and waits again. A lost carrier is left for DoorWaiting to find.
void DoorWaitForKey(Door& door, platform::MonoTime deadline);

// The monotonic time at which the time of day reaches its next whole minute:
// the status line's clock and the time left change there.
platform::MonoTime NextMinute(const platform::Clock& clock);

}  // namespace gabblebox::doorio
