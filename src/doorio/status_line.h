#pragma once
// The status line: two rows at the top of the local status window with the
// node, the line speed, the caller, the board flags, the graphics mode, the
// time left, the program, the time entered and the time now. Local only.

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// Redraws the status line; ends with the main window selected and its cursor
// where it was.
void DoorStatusLine(Door& door);

}  // namespace gabblebox::doorio
