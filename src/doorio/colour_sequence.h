#pragma once
// Colours for the caller and the local screen: the ANSI select-graphic-
// rendition sequence of a PC colour pair, and its application to the session.

#include <string>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// "Leave the colour as it is" for DoorWrite and the colour sequence.
inline constexpr int kKeepColour = -5;

// ESC "[" bold ";" foreground ";" background "m" for PC foreground f and
// background b: bold and the colour f - 8 when f is above 7; PC colours 0-7
// map to ANSI 30 34 32 36 31 35 33 37 (backgrounds + 10); a value outside
// 0-7 is passed through as it is (a background of 9 gives 19). Light red on
// black gives ESC[1;31;40m.
std::string AnsiColourSequence(int foreground, int background);

// The colour sequence: for (f, b) sets the current window's colour and the
// session's current colours and returns what the caller is to be sent (empty
// in graphics mode 0). For f = kKeepColour nothing changes and it returns
// empty.
std::string ColourSequence(Door& door, int foreground, int background);

}  // namespace gabblebox::doorio
