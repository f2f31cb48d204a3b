#pragma once
// The chat screen's lower window (rows 15 to 20), where the caller's typing
// shows: its cursor, the line being typed and the text of each row, kept for
// the redraw after a scroll. Both programs' chat screens use it.

#include <algorithm>
#include <array>
#include <string>

#include "engine/word_wrap.h"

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
  // line's last column - 1) less the last `moved` of them, which go on at
  // the start of the next row (an unfinished word); the cursor goes to the
  // next row, after them. True when that is past the window: the screen then
  // scrolls (Scroll).
  bool BreakRow(std::size_t moved = 0) {
    const std::string on_row = OnRow();
    moved = std::min(moved, on_row.size());
    RowText(row) = on_row.substr(0, on_row.size() - moved);
    ++row;
    column = 1 + static_cast<int>(moved);
    return row > kLastRow;
  }
  // The unfinished word at the end of the cursor's full row: what moves to
  // the next row when the row is broken at its last blank.
  std::string UnfinishedWord() const {
    const std::string on_row = OnRow();
    return on_row.substr(WrapCut(on_row));
  }
  // The characters of the line typed on the cursor's row.
  std::string OnRow() const {
    const std::size_t on_row = std::min(line.size(), static_cast<std::size_t>(std::max(column - 1, 0)));
    return line.substr(line.size() - on_row);
  }
  // The last three rows' texts move to the top three rows; typing goes on
  // at the fourth.
  void Scroll() {
    for (int i = 0; i < 3; ++i) RowText(kFirstRow + i) = RowText(kLastRow - 2 + i);
    row = kLastRow - 2;
  }
};

}  // namespace gabblebox::engine
