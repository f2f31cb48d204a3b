#pragma once
// The output path: text for the caller and the local screen at once, with
// colours, line ends, clearing, cursor moves, centring, the bell and
// backspacing.

#include <string>
#include <string_view>

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// The main output call: the colour (foreground 0-15, or kKeepColour) on the
// current background, a pending centring, the time check (the time-warning
// hook), the text through the "@" interpreter, then the bell and `line_ends`
// line ends.
void DoorWrite(Door& door, std::string_view text, bool bell, int line_ends, int colour);

// DoorWrite without colour, bell or time check: the text's own "@X" codes set
// the colours.
void DoorPrint(Door& door, std::string_view text, int line_ends);

// Text typed by someone (the caller, the sysop, the engine) in a colour, as
// DoorWrite would show it but never read for "@" codes: a caller who types
// "@CLS@" sees those five characters, on both screens.
void DoorWriteTyped(Door& door, std::string_view text, int colour);

// `count` times CR LF to both sides; nothing for 0 or less.
void DoorNewLines(Door& door, int count);

// Clears the main window and the caller's screen (a form feed) and redraws
// the status line.
void DoorCls(Door& door);

// ANSI mode only (graphics 1): moves both cursors. Sends the position as
// given, then holds the row to at most 23 and the column to at most 80; the
// local window holds the cursor inside itself.
void DoorLocate(Door& door, int& row, int& column);

// The next DoorWrite, DoorPrint or DoorLocalLine starts its text at the column
// that centres this text's visible part. Shows nothing (macros in it act).
void DoorCentre(Door& door, std::string_view text);

// A bell to the caller, and locally when the page bell is on.
void DoorBell(Door& door);

// Removes the text's last character and erases one character on both
// screens; an empty text is left alone.
void DoorBackspace(Door& door, std::string& text);

// A pending centring column applied to a text: blanks up to that column,
// measured from the window's cursor; the centring column is then spent.
std::string CentreText(Door& door, int window, std::string_view text);

}  // namespace gabblebox::doorio
