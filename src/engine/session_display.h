#pragma once
// The display helpers both programs' session screens share: the "@X" colour
// code of a colour, the shimmer colouring, the cells of a banner line and
// the star field of the exit screen. Pure: they build texts and cells, the
// programs write them.

#include <string>
#include <string_view>
#include <vector>

#include "platform/random.h"

namespace gabblebox::engine {

// Characters of the PC character set the screens use.
inline constexpr char kFrameChar = '\xF0';     // the banner's frame
inline constexpr char kBigStarChar = '\xF9';   // a bright star, and the chat screen's dots
inline constexpr char kSmallStarChar = '\xFA';

// "@X0" and the colour in upper-case hexadecimal without leading zeros:
// colour 8 gives "@X08", colour 15 "@X0F".
std::string ColourCode(int colour);

struct Palette {
  int dark, middle, light;
};
inline constexpr Palette kGreyPalette{8, 7, 15};

// By p mod 6: dark, middle, light, light, middle, dark.
int ShimmerColour(long position, Palette palette);

// One cell of a banner line: a colour and its piece of text.
struct BannerCell {
  int colour;
  std::string text;
};

// A banner line up to its right fill: the left fill, the frame, the text in
// the phase's palette and the frame again. `phase` is the session's banner
// phase and moves on (1 after 5). `next_position` is the shimmer position
// the right fill continues from (it is advanced before each fill cell).
struct Banner {
  std::vector<BannerCell> cells;
  long next_position = 0;
};
Banner BannerCells(std::string_view text, std::string_view fill, int& phase);

// A line of a screen file in the grey shimmer from `offset` + 1 on: each
// character but a blank carries its colour code.
std::string ShimmerText(std::string_view line, long offset);

// The exit screen's star field: 20 rows of 80 cells, each a blank with
// chance 19 in 20, else a star: "@X0F" with chance 2 in 3, else a random
// colour 1..15; character 249 with chance 1 in 7, else 250.
std::vector<std::string> StarFieldRows(platform::Random& random);

}  // namespace gabblebox::engine
