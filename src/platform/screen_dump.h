#pragma once
// The local screen as plain terminal text: its rows with their colours as
// ANSI sequences and its glyphs as UTF-8. A program's last screen is written
// so when it ends, to stay on the terminal below the shell's prompt as on
// the console it was made for (curses would take it away with its own
// screen).

#include <string>

#include "platform/text_screen.h"

namespace gabblebox::platform {

// How many colours the terminal shows: none (a background other than black
// as inverse, the intensity bit as bold), eight (bright foregrounds as
// bold), or sixteen.
enum class AnsiColours { kNone, kEight, kSixteen };

// Rows 1 to the last one holding anything visible (a character, or a
// background other than black), each cut at `columns` and at its last
// visible cell, ending with the colours reset and a line end.
std::string ScreenAsAnsi(const TextScreen& screen, int columns, AnsiColours colours);

}  // namespace gabblebox::platform
