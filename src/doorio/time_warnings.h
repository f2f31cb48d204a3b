#pragma once
// The caller's time limit: warnings at 5, 3 and 1 minutes left, and the end
// of the session when the time is up.

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Warns once as the minutes left reach exactly 5, 3 and 1; at 0 (or less)
// says "Sorry, but your time is up!" and closes the door. The warning's own
// DoorWrite skips its time check.
void DoorTimeWarnings(Door& door, float minutes_left);
// DoorTimeWarnings would write something now: a warning, or the time up.
bool DoorTimeWarningDue(const Door& door, float minutes_left);

// The minutes left now (DoorTimeLeft on the door's clock), kept in the
// caller record.
float DoorMinutesLeft(Door& door);

}  // namespace gabblebox::doorio
