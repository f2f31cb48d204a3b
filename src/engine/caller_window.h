#pragma once
// The chat screen's lower window (rows 15 to 20), where the caller's typing
// shows: its cursor, the line being typed and the text of each row, kept for
// the redraw after a scroll. Both programs' chat screens use it.

#include <algorithm>
#include <array>
#include <string>

namespace gabblebox::engine {

struct CallerWindow {
  static constexpr int kFirstRow = 15;
  static constexpr int kLastRow = 20;
  int row = kFirstRow;
  int column = 1;
  std::string line;  // the line being typed
  std::array<std::string, kLastRow - kFirstRow + 1> rows;  // row texts, for the scroll

  std::string& RowText(int r) { return rows[static_cast<std::size_t>(r - kFirstRow)]; }

  // Ends the cursor's row: its text is the characters typed on it (the
  // line's last column - 1), and the cursor goes to column 1 of the next row.
  // True when that is past the window: the screen then scrolls (Scroll).
  bool BreakRow() {
    const std::size_t on_row = std::min(line.size(), static_cast<std::size_t>(std::max(column - 1, 0)));
    RowText(row) = line.substr(line.size() - on_row);
    ++row;
    column = 1;
    return row > kLastRow;
  }
  // The last three rows' texts move to the top three rows; typing goes on
  // at the fourth.
  void Scroll() {
    for (int i = 0; i < 3; ++i) RowText(kFirstRow + i) = RowText(kLastRow - 2 + i);
    row = kLastRow - 2;
  }
};

}  // namespace gabblebox::engine
