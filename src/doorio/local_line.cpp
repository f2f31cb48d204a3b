#include "doorio/local_line.h"

#include <string>

#include "doorio/door_output.h"

namespace gabblebox::doorio {

void DoorLocalLine(Door& door, std::string_view text, bool end_line, int foreground,
                   int background) {
  platform::TextScreen& screen = door.screen;
  constexpr int w = platform::kStatusWindow;
  constexpr int kBottomRow = platform::kScreenRows;
  platform::ScreenPosition main_cursor;
  screen.ReadCursor(platform::kMainWindow, main_cursor);
  screen.SelectWindow(w);
  int& column = door.session.bottom_line_column;
  if (column < 1 || column > platform::kScreenColumns) column = 1;
  screen.Locate(w, {kBottomRow, column});
  screen.SetColour(w, foreground, background);
  const std::string piece = CentreText(door, w, text);
  if (static_cast<int>(piece.size()) + column < platform::kScreenColumns) {
    screen.Write(w, piece);
    if (end_line) {
      screen.PadToColumn(w, platform::kScreenColumns);
      screen.Locate(w, {kBottomRow, 1});
      column = 1;
    }
  }
  platform::ScreenPosition at;
  screen.ReadCursor(w, at);
  column = at.column;
  screen.SelectWindow(platform::kMainWindow);
  screen.Locate(platform::kMainWindow, main_cursor);
}

}  // namespace gabblebox::doorio
