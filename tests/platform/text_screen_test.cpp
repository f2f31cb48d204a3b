#include "platform/text_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gabblebox::platform {
namespace {

std::string Row(const TextScreen& s, int row) {
  std::string text;
  for (int column = 1; column <= kScreenColumns; ++column) text += static_cast<char>(s.CharAt(row, column));
  const auto end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

TEST(TextAttribute, FollowsThePcRuleWithTheBlinkBit) {
  struct Case { int f, b; int attribute; } cases[] = {
      {7, 0, 0x07}, {12, 0, 0x0C}, {15, 1, 0x1F}, {0, 7, 0x70},
      {16 + 7, 1, 0x97},   // blinking light grey on blue: (f - 16) + 16 * (b + 8)
      {16 + 14, 4, 0xCE},  // blinking yellow on red
      {1, 11, 0xB1},       // a background of 11 as "@XB1" gives: f + 16 * b
      {16 + 1, 15, 0xF1},  // would be 369 by the formula: kept in the byte, still blinking
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextAttribute(c.f, c.b), c.attribute) << c.f << "," << c.b;
  }
}

// Each case writes text into a window whose cursor starts at `from` and
// checks the rows and the cursor afterwards.
struct WriteCase {
  const char* name;
  bool status_line_mode;
  int window;
  ScreenPosition from;
  std::string text;
  bool line_end;
  std::vector<std::pair<int, std::string>> rows;  // row, its text (trailing blanks dropped)
  ScreenPosition cursor;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

class WriteRules : public testing::TestWithParam<WriteCase> {};

TEST_P(WriteRules, CellsAndCursor) {
  const WriteCase& c = GetParam();
  TextScreen screen(c.status_line_mode);
  // Mark rows 1-25 so that scrolling and clearing show which rows moved.
  for (int row = 1; row <= kScreenRows; ++row) {
    const int window = row <= (c.status_line_mode ? 22 : 23) ? kMainWindow : kStatusWindow;
    ASSERT_EQ(screen.Locate(window, {row, 1}), WindowResult::kOk);
    screen.Write(window, "r" + std::to_string(row));
  }
  ASSERT_EQ(screen.Locate(c.window, c.from), WindowResult::kOk);
  ASSERT_EQ(screen.Write(c.window, c.text, c.line_end), WindowResult::kOk);
  for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(screen, row), text) << "row " << row;
  ScreenPosition cursor;
  screen.ReadCursor(c.window, cursor);
  EXPECT_EQ(cursor.row, c.cursor.row);
  EXPECT_EQ(cursor.column, c.cursor.column);
}

const WriteCase kWriteCases[] = {
    {"Plain", true, 1, {3, 4}, "AB", false, {{3, "r3 AB"}}, {3, 6}},
    {"CarriageReturn", true, 1, {3, 4}, "AB\rX", false, {{3, "X3 AB"}}, {3, 2}},
    {"LineFeedKeepsColumn", true, 1, {3, 4}, "A\nB", false, {{3, "r3 A"}, {4, "r4  B"}}, {4, 6}},
    {"LineFeedOnBottomRowScrollsOnlyTheWindow", true, 1, {22, 4}, "Z\n", false,
     {{1, "r2"}, {21, "r22Z"}, {22, ""}, {23, "r23"}, {25, "r25"}}, {22, 5}},
    {"BackspaceMovesWithoutErasing", true, 1, {3, 4}, "AB\b\bC", false, {{3, "r3 CB"}}, {3, 5}},
    {"BackspaceStopsAtTheLeftColumn", true, 1, {3, 2}, "\b\b\bX", false, {{3, "X3"}}, {3, 2}},
    {"BellStoresNothing", true, 1, {3, 4}, "\a", false, {{3, "r3"}}, {3, 4}},
    {"TabMovesEightColumns", true, 1, {3, 4}, "\tX", false, {{3, "r3         X"}}, {3, 13}},
    {"TabPastTheRightColumnGoesToTheNextRow", true, 1, {3, 75}, "\tX", false,
     {{3, "r3"}, {4, "X4"}}, {4, 2}},
    {"FormFeedClearsTheWindowAndHomes", true, 1, {9, 9}, "\fA", false,
     {{1, "A"}, {22, ""}, {23, "r23"}}, {1, 2}},
    {"WrapPastTheRightColumn", true, 1, {3, 79}, "ABC", false,
     {{3, "r3" + std::string(76, ' ') + "AB"}, {4, "C4"}}, {4, 2}},
    {"WrapAtTheBottomRightScrolls", true, 1, {22, 80}, "AB", false,
     {{20, "r21"}, {21, "r22" + std::string(76, ' ') + "A"}, {22, "B"}, {23, "r23"}}, {22, 2}},
    {"LineEndFlagAppendsCrLf", true, 1, {3, 4}, "A", true, {{3, "r3 A"}}, {4, 1}},
    {"StatusWindowScrollsItsOwnRows", true, 2, {25, 1}, "S\n", false,
     {{22, "r22"}, {23, "r24"}, {24, "S25"}, {25, ""}}, {25, 2}},
    {"WithoutStatusLineTheMainWindowHasRow23", false, 1, {23, 1}, "M\n", false,
     {{22, "M23"}, {23, ""}, {24, "r24"}}, {23, 2}},
    {"WithoutStatusLineFormFeedClearsRows24And25", false, 2, {25, 5}, "\f", false,
     {{23, "r23"}, {24, ""}, {25, ""}}, {24, 1}},
};

INSTANTIATE_TEST_SUITE_P(TextScreen, WriteRules, testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextScreen, StoresCharacterAndAttributeAsVideoMemoryDoes) {
  TextScreen screen;
  screen.SetColour(kMainWindow, 14, 1);
  screen.Locate(kMainWindow, {2, 3});
  screen.Write(kMainWindow, "\xC9\xCD");  // box corner and line, stored as bytes
  const auto& image = screen.CellImage();
  const std::size_t at = (1 * 80 + 2) * 2;
  EXPECT_EQ(image[at], 0xC9);
  EXPECT_EQ(image[at + 1], 0x1E);
  EXPECT_EQ(image[at + 2], 0xCD);
  EXPECT_EQ(image[at + 3], 0x1E);
  EXPECT_EQ(image[0], ' ');
  EXPECT_EQ(image[1], 0x07);

  TextScreen copy;
  copy.LoadCellImage(image);
  EXPECT_EQ(copy.CellImage(), image);
}

TEST(TextScreen, ClearAndScrollUseTheWindowsAttribute) {
  TextScreen screen;
  screen.SetColour(kMainWindow, 15, 4);
  screen.Clear(kMainWindow);
  EXPECT_EQ(screen.AttributeAt(1, 1), 0x4F);
  EXPECT_EQ(screen.AttributeAt(22, 80), 0x4F);
  EXPECT_EQ(screen.AttributeAt(23, 1), 0x07);  // the status window is not the main window's
  screen.SetColour(kMainWindow, 0, 2);
  screen.Locate(kMainWindow, {22, 1});
  screen.Write(kMainWindow, "\n");
  EXPECT_EQ(screen.AttributeAt(22, 40), 0x20);
  EXPECT_EQ(screen.AttributeAt(21, 40), 0x4F);
}

TEST(TextScreen, EachWindowKeepsItsOwnCursorAndAttribute) {
  TextScreen screen;
  screen.SetColour(kMainWindow, 14, 0);
  screen.SetColour(kStatusWindow, 0, 7);
  screen.Write(kMainWindow, "main");
  screen.Write(kStatusWindow, "st");
  ScreenPosition main, status;
  screen.ReadCursor(kMainWindow, main);
  screen.ReadCursor(kStatusWindow, status);
  EXPECT_EQ(main, (ScreenPosition{1, 5}));
  EXPECT_EQ(status, (ScreenPosition{23, 3}));
  EXPECT_EQ(screen.AttributeAt(1, 1), 0x0E);
  EXPECT_EQ(screen.AttributeAt(23, 1), 0x70);

  EXPECT_EQ(screen.VisibleCursor(), main);
  screen.SelectWindow(kStatusWindow);
  EXPECT_EQ(screen.VisibleCursor(), status);
}

TEST(TextScreen, LocateClampsToTheWindow) {
  TextScreen screen;
  ScreenPosition p;
  screen.Locate(kMainWindow, {30, 100});
  screen.ReadCursor(kMainWindow, p);
  EXPECT_EQ(p, (ScreenPosition{22, 80}));
  screen.Locate(kStatusWindow, {1, 0});
  screen.ReadCursor(kStatusWindow, p);
  EXPECT_EQ(p, (ScreenPosition{23, 1}));
}

TEST(TextScreen, PadToColumnWritesBlanksUpToTheColumn) {
  TextScreen screen;
  screen.Write(kStatusWindow, "abc");
  screen.SetColour(kStatusWindow, 0, 7);
  screen.PadToColumn(kStatusWindow, 10);
  ScreenPosition p;
  screen.ReadCursor(kStatusWindow, p);
  EXPECT_EQ(p, (ScreenPosition{23, 10}));
  EXPECT_EQ(screen.AttributeAt(23, 9), 0x70);
  EXPECT_EQ(screen.AttributeAt(23, 10), 0x07);
  screen.PadToColumn(kStatusWindow, 5);  // already beyond: nothing
  screen.PadToColumn(kStatusWindow, 80);  // the last column itself is not written
  screen.ReadCursor(kStatusWindow, p);
  EXPECT_EQ(p, (ScreenPosition{23, 80}));
  EXPECT_EQ(screen.AttributeAt(23, 80), 0x07);
}

TEST(TextScreen, BellIsCountedNotStored) {
  TextScreen screen;
  const auto before = screen.CellImage();
  screen.Write(kMainWindow, "\a\a");
  EXPECT_EQ(screen.BellCount(), 2u);
  EXPECT_EQ(screen.CellImage(), before);
}

TEST(TextScreen, InvalidWindowNumbersChangeNothing) {
  TextScreen screen;
  screen.Write(kMainWindow, "x");
  const auto before = screen.CellImage();
  ScreenPosition p{7, 7};
  std::uint8_t attribute = 0x55;
  for (int window : {0, 3, -1}) {
    EXPECT_EQ(screen.SelectWindow(window), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.Locate(window, {5, 5}), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.SetColour(window, 1, 2), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.Write(window, "zz\a"), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.PadToColumn(window, 40), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.Clear(window), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.ReadCursor(window, p), WindowResult::kInvalidWindow);
    EXPECT_EQ(screen.ReadAttribute(window, attribute), WindowResult::kInvalidWindow);
  }
  EXPECT_EQ(screen.CellImage(), before);
  EXPECT_EQ(screen.CurrentWindow(), kMainWindow);
  EXPECT_EQ(screen.BellCount(), 0u);
  EXPECT_EQ(p, (ScreenPosition{7, 7}));
  EXPECT_EQ(attribute, 0x55);
  screen.ReadCursor(kMainWindow, p);
  EXPECT_EQ(p, (ScreenPosition{1, 2}));
}

}  // namespace
}  // namespace gabblebox::platform
