#pragma once
// The door's close: the close notice after a carrier loss or the sysop's F8,
// the goodbye texts, the drop file written back, the caller's line given back
// as the door found it, and the end of the program (a DoorExit with status 0
// that unwinds to main).

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// A sysop's terminal is drawn on and still there; headless there is none.
bool DoorHasLocalTerminal(const Door& door);

// Installs the closing steps as the door's close hook, so that DoorClose runs
// them. `local_terminal` says whether a sysop is at the door's screen; the
// first form takes it from the door's devices.
void InstallDoorClose(Door& door);
void InstallDoorClose(Door& door, bool local_terminal);

}  // namespace gabblebox::doorio
