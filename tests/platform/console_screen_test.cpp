// The console operations over the local screen: the whole screen as one
// window, the print's wrap rule, locate and colours with parts left out,
// blinking colours.

#include "platform/console_screen.h"

#include <gtest/gtest.h>

namespace gabblebox::platform {
namespace {

std::string Row(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text += static_cast<char>(screen.CharAt(row, column));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ConsoleScreen, PrintStartsATextThatDoesNotFitOnTheNextRow) {
  struct Case {
    int column;
    std::size_t length;
    ScreenPosition first, after;  // the text's first cell, the cursor after it
  };
  const Case cases[] = {
      {1, 5, {1, 1}, {1, 6}},
      {71, 10, {1, 71}, {2, 1}},   // fits exactly
      {72, 10, {2, 1}, {2, 11}},   // does not fit: starts on the next row
      {1, 85, {1, 1}, {2, 6}},     // at column 1 a long text just wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    TextScreen screen;
    ConsoleScreen console(screen, nullptr, nullptr);
    console.Locate(1, c.column);
    console.Print(std::string(c.length, 'x'), false);
    EXPECT_EQ(screen.CharAt(c.first.row, c.first.column), 'x');
    if (c.first.column > 1) {
      EXPECT_EQ(screen.CharAt(c.first.row, c.first.column - 1), ' ');
    }
    EXPECT_EQ((ScreenPosition{console.Row(), console.Column()}), c.after);
  }
}

TEST(ConsoleScreen, LineEndsLocateAndColoursWithPartsLeftOut) {
  TextScreen screen;
  ConsoleScreen console(screen, nullptr, nullptr);
  console.Print("ab", true);
  EXPECT_EQ(console.Row(), 2);
  EXPECT_EQ(console.Column(), 1);
  console.Locate(25, std::nullopt);  // the whole screen is the window: row 25 too
  EXPECT_EQ(console.Row(), 25);
  EXPECT_EQ(console.Column(), 1);
  console.Locate(std::nullopt, 40);
  EXPECT_EQ(console.Row(), 25);
  console.Colour(20, 1);  // 16-31 blink
  console.Print("z", false);
  EXPECT_EQ(screen.CharAt(25, 40), 'z');
  EXPECT_EQ(screen.AttributeAt(25, 40), 0x80 | 0x10 | 4);
  console.Colour(std::nullopt, 0);
  EXPECT_EQ(console.Foreground(), 20);
  console.Clear();
  EXPECT_EQ(Row(screen, 25), "");
  EXPECT_EQ(console.Row(), 1);
  EXPECT_EQ(console.Key(), "");  // no keyboard: no key
}

}  // namespace
}  // namespace gabblebox::platform
