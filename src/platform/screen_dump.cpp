#include "platform/screen_dump.h"

#include <algorithm>

#include "platform/cp437.h"

namespace gabblebox::platform {
namespace {

// PC colours 0-7 (black, blue, green, cyan, red, magenta, brown, light grey)
// as ANSI colour numbers.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Sgr(std::uint8_t attribute, AnsiColours colours) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0";
  switch (colours) {
    case AnsiColours::kSixteen:
      sgr += ";" + std::to_string((fg & 8 ? 90 : 30) + kAnsiColour[fg & 7]) + ";" + std::to_string(40 + kAnsiColour[bg]);
      break;
    case AnsiColours::kEight:
      if (fg & 8) sgr += ";1";
      sgr += ";" + std::to_string(30 + kAnsiColour[fg & 7]) + ";" + std::to_string(40 + kAnsiColour[bg]);
      break;
    case AnsiColours::kNone:
      if (fg & 8) sgr += ";1";
      if (bg != 0) sgr += ";7";
      break;
  }
  if (attribute & 0x80) sgr += ";5";
  return sgr + "m";
}

bool Visible(std::uint8_t ch, std::uint8_t attribute) {
  return (ch != ' ' && ch != 0 && ch != 0xFF) || ((attribute >> 4) & 0x07) != 0;
}

}  // namespace

std::string ScreenAsAnsi(const TextScreen& screen, int columns, AnsiColours colours) {
  columns = std::clamp(columns, 0, kScreenColumns);
  const auto row_end = [&](int row) {
    int end = columns;
    while (end > 0 && !Visible(screen.CharAt(row, end), screen.AttributeAt(row, end))) --end;
    return end;
  };
  int last_row = kScreenRows;
  while (last_row > 0 && row_end(last_row) == 0) --last_row;
  std::string out;
  for (int row = 1; row <= last_row; ++row) {
    int shown = -1;  // the attribute the terminal has, -1 none yet on this row
    for (int column = 1, end = row_end(row); column <= end; ++column) {
      const std::uint8_t attribute = screen.AttributeAt(row, column);
      if (attribute != shown) {
        out += Sgr(attribute, colours);
        shown = attribute;
      }
      AppendUtf8(out, Cp437ToUnicode(screen.CharAt(row, column)));
    }
    out += "\x1b[0m\r\n";
  }
  return out;
}

}  // namespace gabblebox::platform
