// The output operations: bytes for the caller and cells on the local screen.

#include "doorio/door_output.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "doorio/colour_sequence.h"
#include "doorio/door_fixture.h"

namespace gabblebox::doorio {
namespace {

using testing::DoorFixture;

TEST(ColourSequence, AnsiCodes) {
  struct Case {
    int f, b;
    const char* sequence;
  };
  const Case cases[] = {
      {12, 0, "\x1b[1;31;40m"},  // light red on black
      {7, 1, "\x1b[0;37;44m"},   // light grey on blue
      {0, 0, "\x1b[0;30;40m"},
      {15, 7, "\x1b[1;37;47m"},
      {6, 3, "\x1b[0;33;46m"},
      {0, 9, "\x1b[0;30;19m"},   // outside 0-7: passed through
  };
  for (const Case& c : cases) EXPECT_EQ(AnsiColourSequence(c.f, c.b), c.sequence) << c.f << "," << c.b;
}

TEST(DoorWrite, ColourTextAndLineEnd) {
  DoorFixture f;
  DoorWrite(f.door, "Hi", false, 1, 12);
  EXPECT_EQ(f.Sent(), "\x1b[1;31;40mHi\r\n");
  EXPECT_EQ(f.RowTrimmed(1), "Hi");
  EXPECT_EQ(f.screen.AttributeAt(1, 2), 0x0C);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{2, 1}));
  EXPECT_EQ(f.door.session.current_foreground, 12);
}

TEST(DoorWrite, KeepColourSendsNoSequence) {
  DoorFixture f;
  DoorWrite(f.door, "@X1Ea", false, 0, 12);
  DoorWrite(f.door, "b", false, 0, kKeepColour);
  EXPECT_EQ(f.Sent(), "\x1b[1;31;40m\x1b[1;33;44mab");
  EXPECT_EQ(f.screen.AttributeAt(1, 2), 0x1E);
  EXPECT_EQ(f.door.session.current_foreground, 14);
}

TEST(DoorWrite, BellRingsLocallyOnlyWithThePageBell) {
  DoorFixture f;
  DoorWrite(f.door, "x", true, 0, kKeepColour);
  EXPECT_EQ(f.Sent(), "x\a");
  EXPECT_EQ(f.screen.BellCount(), 0u);
  f.door.caller.page_bell = -1;
  DoorBell(f.door);
  EXPECT_EQ(f.screen.BellCount(), 1u);
  EXPECT_EQ(f.Sent(), "x\a\a");
}

TEST(DoorWrite, TimeCheckCallsTheWarningsUnlessSuppressed) {
  DoorFixture f;
  std::vector<float> warned;
  f.door.hooks.time_warnings = [&](Door&, float left) { warned.push_back(left); };
  f.door.caller.minutes_left = 0;
  DoorWrite(f.door, "a", false, 0, kKeepColour);
  EXPECT_EQ(f.door.caller.minutes_left, 45);
  f.door.session.time_check_suppression = "N";
  DoorWrite(f.door, "b", false, 0, kKeepColour);
  EXPECT_EQ(f.door.session.time_check_suppression, "Y");
  f.clock.Advance(std::chrono::minutes(40));
  DoorWrite(f.door, "c", false, 0, kKeepColour);
  DoorPrint(f.door, "d", 0);  // no time check
  EXPECT_EQ(warned, (std::vector<float>{45, 5}));
}

TEST(DoorWrite, MainWindowScrollsAboveTheStatusWindow) {
  DoorFixture f;
  for (int i = 1; i <= 23; ++i) DoorWrite(f.door, "L" + std::to_string(i), false, 1, kKeepColour);
  EXPECT_EQ(f.RowTrimmed(1), "L3");
  EXPECT_EQ(f.RowTrimmed(21), "L23");
  EXPECT_EQ(f.RowTrimmed(22), "");
  EXPECT_EQ(f.Row(23).substr(0, 18), "   (2400) JOHN DOE");
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{22, 1}));
}

TEST(DoorCentre, PadsTheNextTextOnce) {
  DoorFixture f;
  DoorCentre(f.door, "@X0Chello");  // five visible: column 37
  EXPECT_EQ(f.door.session.centring_column, 37);
  EXPECT_EQ(f.Sent(), "");
  DoorWrite(f.door, "@X0Chello", false, 1, kKeepColour);
  DoorPrint(f.door, "next", 0);
  EXPECT_EQ(f.Sent(), std::string(36, ' ') + "\x1b[1;31;40mhello\r\nnext");
  EXPECT_EQ(f.Row(1).substr(36, 5), "hello");
  EXPECT_EQ(f.RowTrimmed(2), "next");
}

TEST(DoorCentre, MeasuredFromTheCursorAndNeverNegative) {
  DoorFixture f;
  DoorPrint(f.door, std::string(30, '-'), 0);
  DoorCentre(f.door, "ab");  // column 39, the cursor at 31
  DoorPrint(f.door, "ab", 0);
  EXPECT_EQ(f.Row(1).substr(30, 10), "        ab");
  DoorCentre(f.door, std::string(81, 'x'));  // (80 - 81) / 2 rounds down to -1
  EXPECT_EQ(f.door.session.centring_column, -1);
  DoorPrint(f.door, "z", 0);
  EXPECT_EQ(f.Row(1).substr(40, 1), "z");
  EXPECT_EQ(f.door.session.centring_column, 0);
}

TEST(DoorCentre, ClearScreenMacroActsWhileMeasuredAndShown) {
  DoorFixture f;
  DoorPrint(f.door, "old", 0);
  DoorCentre(f.door, "@CLS@x");
  EXPECT_EQ(f.RowTrimmed(1), "");
  DoorPrint(f.door, "@CLS@x", 0);
  const std::string sent = f.Sent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), '\f'), 2);
}

TEST(DoorNewLines, CountTimesCrLf) {
  DoorFixture f;
  DoorNewLines(f.door, 0);
  DoorNewLines(f.door, -1);
  EXPECT_EQ(f.Sent(), "");
  DoorNewLines(f.door, 2);
  EXPECT_EQ(f.Sent(), "\r\n\r\n");
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{3, 1}));
}

TEST(DoorCls, ClearsInTheCurrentColoursAndSendsFormFeed) {
  DoorFixture f;
  DoorWrite(f.door, "text@X17", false, 0, 12);
  DoorCls(f.door);
  EXPECT_EQ(f.Sent(), "\x1b[1;31;40mtext\x1b[0;37;44m\f");
  EXPECT_EQ(f.RowTrimmed(1), "");
  EXPECT_EQ(f.screen.AttributeAt(1, 1), 0x17);
  EXPECT_EQ(f.screen.AttributeAt(22, 80), 0x17);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{1, 1}));
  EXPECT_EQ(f.screen.CharAt(24, 2), 'L');  // status line drawn
}

TEST(DoorLocate, AnsiModeOnly) {
  DoorFixture f;
  int row = 30, column = 100;
  DoorLocate(f.door, row, column);
  EXPECT_EQ(f.Sent(), "\x1b[30;100f");
  EXPECT_EQ(row, 23);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{22, 80}));
  row = 5, column = 10;
  DoorLocate(f.door, row, column);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{5, 10}));
  for (float graphics : {0.0f, 2.0f}) {
    DoorFixture g;
    g.door.caller.graphics = graphics;
    row = 30, column = 100;
    DoorLocate(g.door, row, column);
    EXPECT_EQ(g.Sent(), "");
    EXPECT_EQ(row, 30);
    EXPECT_EQ(g.screen.VisibleCursor(), (platform::ScreenPosition{1, 1}));
  }
}

TEST(DoorBackspace, ErasesOneCharacterOnBothSides) {
  DoorFixture f;
  std::string typed = "ab";
  DoorPrint(f.door, typed, 0);
  DoorBackspace(f.door, typed);
  EXPECT_EQ(typed, "a");
  EXPECT_EQ(f.Sent(), "ab\b \b");
  EXPECT_EQ(f.RowTrimmed(1), "a");
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{1, 2}));
  std::string empty;
  DoorBackspace(f.door, empty);
  EXPECT_EQ(f.Sent(), "ab\b \b");
}

}  // namespace
}  // namespace gabblebox::doorio
