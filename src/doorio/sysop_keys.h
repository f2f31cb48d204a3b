#pragma once
// The sysop's function keys during DoorInput: the board flags, the sysop's
// shell, sending the caller back to the board, and the exit and next flags.

#include <string_view>

#include "doorio/door_context.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// A key of the sysop's (platform/pc_keys.h): F3 printer, F4 page bell and F7 caller
// alarm toggle; F5 runs the sysop's shell and restarts the inactivity
// deadline; F8 sends the caller back to the board as after a carrier loss;
// Alt-X and Alt-N toggle sysop-exit and sysop-next, each clearing the other.
// The status line is redrawn after a toggle. Other keys do nothing.
void DoorSysopKey(Door& door, std::string_view key, platform::MonoTime& deadline);

// The sysop's shell: "Sysop has exited to DOS, please wait...", an
// interactive shell on the local terminal with the screen saved and the
// caller's line held, then "Thank you for waiting!".
void DoorSysopShell(Door& door);

// The shell of the sysop's shell without its texts: an interactive shell on
// the local terminal, the screen saved and the caller's line held, so the
// caller never reaches it.
void DoorLocalShell(Door& door);

}  // namespace gabblebox::doorio
