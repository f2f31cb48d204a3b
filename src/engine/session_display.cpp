#include "engine/session_display.h"

#include <cstdio>

namespace gabblebox::engine {

std::string ColourCode(int colour) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(colour));
  return std::string("@X0") + hex;
}

int ShimmerColour(long position, Palette palette) {
  switch (((position % 6) + 6) % 6) {
    case 0: case 5: return palette.dark;
    case 1: case 4: return palette.middle;
    default: return palette.light;
  }
}

Banner BannerCells(std::string_view text, std::string_view fill, int& phase) {
  Banner banner;
  auto& cells = banner.cells;
  const double left = 40.0 - static_cast<double>(text.size()) / 2.0 - 2.0;
  for (long i = 1; i <= left; ++i) cells.push_back({ShimmerColour(i, kGreyPalette), std::string(fill)});
  if (++phase > 5) phase = 1;
  const Palette phase_palette{phase, phase + 8, 15};
  cells.push_back({7, "="});
  cells.push_back({15, std::string(1, kFrameChar)});
  for (std::size_t i = 1; i <= text.size(); ++i) {
    cells.push_back({ShimmerColour(static_cast<long>(i), phase_palette), std::string(1, text[i - 1])});
  }
  cells.push_back({15, std::string(1, kFrameChar)});
  cells.push_back({7, "="});
  banner.next_position = static_cast<long>(text.size()) + 1;
  return banner;
}

std::string ShimmerText(std::string_view line, long offset) {
  std::string out;
  for (std::size_t k = 1; k <= line.size(); ++k) {
    const char c = line[k - 1];
    if (c != ' ') out += ColourCode(ShimmerColour(offset + static_cast<long>(k), kGreyPalette));
    out += c;
  }
  return out;
}

std::vector<std::string> StarFieldRows(platform::Random& random) {
  constexpr int kRows = 20, kColumns = 80;
  std::vector<std::string> rows(kRows);
  for (std::string& row : rows) {
    for (int column = 0; column < kColumns; ++column) {
      if (random.Whole(20) != 1) {
        row += ' ';
        continue;
      }
      row += random.Below(3) != 1 ? std::string("@X0F") : ColourCode(static_cast<int>(random.Whole(15)));
      row += random.Whole(7) == 1 ? kBigStarChar : kSmallStarChar;
    }
  }
  return rows;
}

}  // namespace gabblebox::engine
