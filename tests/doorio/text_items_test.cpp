#include <gtest/gtest.h>

#include <vector>

#include "doorio/text_items.h"

namespace gabblebox::doorio {
namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, CrLfLfAndLoneCrEndLinesAndCtrlZEndsTheText) {
  EXPECT_EQ(SplitLines(""), Lines{});
  EXPECT_EQ(SplitLines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("a\nb\n"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("a\rb"), (Lines{"a", "b"}));
  EXPECT_EQ(SplitLines("a\r\n\r\nb"), (Lines{"a", "", "b"}));
  EXPECT_EQ(SplitLines("a\r\nb\x1a" "c\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(LineAt(Lines{"a"}, 2), "");
  EXPECT_EQ(LineAt(Lines{"a"}, 0), "");
}

TEST(Item, TakesTheFirstCommaDelimitedItemOfTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"  JOHN SMITH  ", "JOHN SMITH"},
      {"1,2,3", "1"},
      {"\"SMITH, JOHN\",X", "SMITH, JOHN"},
      {"\"unterminated", "unterminated"},
      {"   ", ""},
      {"", ""},
      {",x", ""},
  };
  for (const auto& [line, item] : cases) EXPECT_EQ(Item(line), item) << line;
}

TEST(NumberValue, ReadsTheLeadingNumberAndGivesZeroForNoNumber) {
  const std::pair<const char*, double> cases[] = {
      {"2400 BAUD,N,8,1", 2400}, {" -1", -1},      {"+12", 12},   {"3.5x", 3.5},
      {".5", 0.5},               {"1E3", 1000},    {"2D2", 200},  {"1E", 1},
      {"abc", 0},                {"", 0},          {"-", 0},      {"1E999", 0},
      {"99999999999999999999", 1e20},
  };
  for (const auto& [text, value] : cases) EXPECT_DOUBLE_EQ(NumberValue(text), value) << text;
}

TEST(FieldClamps, NumbersThatDoNotFitAreClampedNotWrapped) {
  EXPECT_EQ(ToInt16(70000), 32767);
  EXPECT_EQ(ToInt16(-70000), -32768);
  EXPECT_EQ(ToInt16(2.5), 2);  // to the nearest even, as the board's BASIC rounds
  EXPECT_EQ(ToInt16(3.5), 4);
  EXPECT_EQ(ToInt32(1e20), 2147483647);
  EXPECT_EQ(ToReal32(1e300), std::numeric_limits<float>::max());
}

TEST(FormatNumber, LeadingBlankOrMinusAndOneTrailingBlank) {
  EXPECT_EQ(FormatNumber(0), " 0 ");
  EXPECT_EQ(FormatNumber(19200), " 19200 ");
  EXPECT_EQ(FormatNumber(-1), "-1 ");
  EXPECT_EQ(FormatNumber(0.5, 7), " .5 ");
  EXPECT_EQ(FormatNumber(123456789012.0), " 123456789012 ");
  EXPECT_EQ(NumberText(8), " 8");
}

}  // namespace
}  // namespace gabblebox::doorio
