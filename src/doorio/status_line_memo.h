#pragma once
// What the status line was last drawn from and what it left on the screen.
// Every output redraws the status line; when nothing it shows has changed and
// its rows still hold what it drew, the redraw is skipped.

#include <array>
#include <cstdint>
#include <string>

#include "platform/text_screen.h"

namespace gabblebox::doorio {

struct StatusLineMemo {
  bool valid = false;
  std::string inputs;  // every value the two rows show, in a fixed order
  int first_row = 0;
  std::array<std::uint8_t, 2 * platform::kScreenColumns * 2> rows{};  // both rows' cells as drawn
  int end_column = 1;             // where the drawing left the status window's cursor
  std::uint8_t end_attribute = 0;  // and its attribute
};

}  // namespace gabblebox::doorio
