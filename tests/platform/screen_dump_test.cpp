// The last screen as terminal text: rows to the last visible one, each cut
// at its last visible cell, colours by the terminal's kind, glyphs as UTF-8.

#include "platform/screen_dump.h"

#include <gtest/gtest.h>

namespace gabblebox::platform {
namespace {

TEST(ScreenAsAnsi, RowsColoursAndGlyphsAsTheTerminalShowsThem) {
  TextScreen screen;
  screen.DefineWholeScreen();
  const int w = screen.CurrentWindow();
  screen.Locate(w, {1, 1});
  screen.SetColour(w, 14, 0);  // yellow on black
  screen.Write(w, "Hi \xFA");   // the dotted lines' 250
  screen.Locate(w, {3, 79});
  screen.SetColour(w, 0, 7);   // black on grey: a bar, visible as blanks
  screen.Write(w, "  ");
  struct Case {
    AnsiColours colours;
    int columns;
    std::string expected;
  };
  const std::string blank_row = "\x1b[0m\r\n";
  const Case cases[] = {
      {AnsiColours::kSixteen, 80,
       "\x1b[0;93;40mHi \xC2\xB7\x1b[0m\r\n" + blank_row + "\x1b[0;37;40m" + std::string(78, ' ') +
           "\x1b[0;30;47m  \x1b[0m\r\n"},
      {AnsiColours::kEight, 80,
       "\x1b[0;1;33;40mHi \xC2\xB7\x1b[0m\r\n" + blank_row + "\x1b[0;37;40m" + std::string(78, ' ') +
           "\x1b[0;30;47m  \x1b[0m\r\n"},
      {AnsiColours::kNone, 80,
       "\x1b[0;1mHi \xC2\xB7\x1b[0m\r\n" + blank_row + "\x1b[0m" + std::string(78, ' ') + "\x1b[0;7m  \x1b[0m\r\n"},
      // A narrow terminal: the bar is past its edge, and so no row is left after the first.
      {AnsiColours::kSixteen, 40, "\x1b[0;93;40mHi \xC2\xB7\x1b[0m\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.columns);
    EXPECT_EQ(ScreenAsAnsi(screen, c.columns, c.colours), c.expected);
  }
  EXPECT_EQ(ScreenAsAnsi(TextScreen(), 80, AnsiColours::kSixteen), "");  // an empty screen leaves nothing
}

}  // namespace
}  // namespace gabblebox::platform
