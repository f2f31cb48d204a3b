#pragma once
// The sysop's function keys during DoorInput: the board flags, the sysop's
// shell, sending the caller back to the board, and the exit and next flags.

#include <string_view>

#include "doorio/door_context.h"
#include "platform/clock.h"

namespace gabblebox::doorio {

// The PC's extended key codes (the byte after NUL) of the sysop's keys.
inline constexpr char kKeyF3 = 61;
inline constexpr char kKeyF4 = 62;
inline constexpr char kKeyF5 = 63;
inline constexpr char kKeyF7 = 65;
inline constexpr char kKeyF8 = 66;
inline constexpr char kKeyF10 = 68;
inline constexpr char kKeyAltX = 45;
inline constexpr char kKeyAltN = 49;

// An extended key (NUL and its code): F3 printer, F4 page bell and F7 caller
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
