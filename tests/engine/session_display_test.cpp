// The shared display helpers: colour codes, the shimmer, banner cells and
// the star field.

#include "engine/session_display.h"

#include <gtest/gtest.h>

namespace gabblebox::engine {
namespace {

TEST(SessionDisplay, ColourCodesAndTheShimmer) {
  EXPECT_EQ(ColourCode(8), "@X08");
  EXPECT_EQ(ColourCode(15), "@X0F");
  EXPECT_EQ(ColourCode(1), "@X01");
  std::vector<int> run;
  for (long p = 0; p < 7; ++p) run.push_back(ShimmerColour(p, {1, 2, 3}));
  EXPECT_EQ(run, (std::vector<int>{1, 2, 3, 3, 2, 1, 1}));
  EXPECT_EQ(ShimmerText("a b", 0), "@X07a @X0Fb");
}

TEST(SessionDisplay, BannerCellsAndPhases) {
  int phase = 4;
  const Banner ten = BannerCells("0123456789", "-", phase);
  EXPECT_EQ(phase, 5);
  ASSERT_EQ(ten.cells.size(), 33u + 2 + 10 + 2);  // left fill, frame, text, frame
  EXPECT_EQ(ten.cells[32].text, "-");
  EXPECT_EQ(ten.cells[33].text, "=");
  EXPECT_EQ(ten.cells[33].colour, 7);
  EXPECT_EQ(ten.cells[34].text, std::string(1, kFrameChar));
  EXPECT_EQ(ten.cells[35].text, "0");
  EXPECT_EQ(ten.cells[35].colour, 5 + 8);  // position 1 of the phase palette (5, 13, 15)
  EXPECT_EQ(ten.next_position, 11);
  BannerCells("x", "-", phase);
  EXPECT_EQ(phase, 1);  // after 5 comes 1
  EXPECT_EQ(BannerCells("odd", "-", phase).cells.size(), 36u + 2 + 3 + 2);  // 40 - 1.5 - 2 = 36.5
}

TEST(SessionDisplay, StarFieldRowsHoldEightyCellsOfBlanksAndStars) {
  platform::Random random(3);
  const auto rows = StarFieldRows(random);
  ASSERT_EQ(rows.size(), 20u);
  int stars = 0;
  for (const std::string& row : rows) {
    int cells = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (row[i] == '@') {
        i += 3;  // "@X0" and one digit, then the star
        ++i;
        EXPECT_TRUE(row[i] == kBigStarChar || row[i] == kSmallStarChar);
        ++stars;
      }
      ++cells;
    }
    EXPECT_EQ(cells, 80);
  }
  EXPECT_GT(stars, 40);  // about 1 in 20 of 1600
  EXPECT_LT(stars, 130);
}

}  // namespace
}  // namespace gabblebox::engine
