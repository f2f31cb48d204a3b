// The status line and the bottom-row writer on the local screen.

#include "doorio/status_line.h"

#include <gtest/gtest.h>

#include "doorio/door_fixture.h"
#include "doorio/door_output.h"
#include "doorio/local_line.h"

namespace gabblebox::doorio {
namespace {

using testing::DoorFixture;

TEST(DoorStatusLine, GoldenRows) {
  DoorFixture f;
  DoorPrint(f.door, "abc", 0);  // every output redraws it
  EXPECT_EQ(f.Row(23),
            "   (2400) JOHN DOE                     ()    (GR)            Timeleft :  45     ");
  EXPECT_EQ(f.Row(24),
            " Lintelcraft 4.0B                 Gabblebox 1.2                    14:00 14:05  ");
  EXPECT_EQ(f.screen.AttributeAt(23, 1), 0x70);   // black on light grey
  EXPECT_EQ(f.screen.AttributeAt(23, 79), 0x70);
  EXPECT_EQ(f.screen.AttributeAt(23, 80), 0x07);  // "up to column 80" stops short of it
  EXPECT_EQ(f.screen.AttributeAt(24, 2), 0x71);   // blue on light grey
  EXPECT_EQ(f.screen.AttributeAt(24, 18), 0x70);
  EXPECT_EQ(f.Sent(), "abc");
  // Back in the main window, cursor where the text left it, and shown.
  EXPECT_EQ(f.screen.CurrentWindow(), platform::kMainWindow);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{1, 4}));
  EXPECT_TRUE(f.screen.CursorVisible());
}

TEST(DoorStatusLine, FlagsNetworkNodeAndSysopKeys) {
  DoorFixture f;
  f.door.config.network = 1;
  f.door.caller.node = 3;
  f.door.caller.printer = -1;
  f.door.caller.page_bell = -1;
  f.door.caller.caller_alarm = -1;
  f.door.caller.graphics = 2;
  f.door.caller.sysop_exit = -1;
  f.door.caller.sysop_next = -1;
  f.door.caller.baud_rate = 1;
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(23),
            " 3 (Local) JOHN DOE                    (PBA) (AVT)           Timeleft :  45     ");
  EXPECT_EQ(f.Row(24).substr(67), "14:00XN14:05 ");
  EXPECT_EQ(f.screen.AttributeAt(23, 1), 0x4E);   // yellow on red
  EXPECT_EQ(f.screen.AttributeAt(24, 73), 0x87);  // blinking light grey on black
  EXPECT_EQ(f.screen.AttributeAt(24, 74), 0x87);
  EXPECT_EQ(f.screen.AttributeAt(24, 75), 0x70);
}

// The redraw is skipped while nothing shown has changed; these are the ways
// the rows can go stale, and each must still be redrawn.
TEST(DoorStatusLine, RedrawsWhateverChangedSinceTheLastDrawing) {
  DoorFixture f;
  DoorStatusLine(f.door);
  const std::string first = f.Row(23);

  f.screen.Locate(platform::kStatusWindow, {23, 5});  // something wrote over the row
  f.screen.Write(platform::kStatusWindow, "XX");
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(23), first);

  f.door.caller.page_bell = -1;  // a toggled flag
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(23).substr(39, 3), "(B)");

  f.clock.Advance(std::chrono::minutes(1));  // the clock and the minutes left move on
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(23).substr(61), "Timeleft :  44     ");
  EXPECT_EQ(f.Row(24).substr(67), "14:00 14:06  ");

  f.door.caller.full_name = "JANE ROE";  // a renamed caller
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(23).substr(10, 8), "JANE ROE");
  EXPECT_EQ(f.screen.CurrentWindow(), platform::kMainWindow);
}

TEST(DoorStatusLine, RowsFollowTheStatusLineModeAndLongTextsAreCut) {
  DoorFixture f;
  f.door.session.status_line_mode = 0;
  f.screen.DefineWindows(false);
  f.door.caller.full_name = std::string(100, 'N');
  DoorStatusLine(f.door);
  EXPECT_EQ(f.Row(24), "   (2400) " + std::string(69, 'N') + " ");
  EXPECT_EQ(f.Row(25).substr(0, 17), " Lintelcraft 4.0B");
  EXPECT_EQ(f.RowTrimmed(23), "");
}

TEST(DoorLocalLine, PiecesOnTheBottomRow) {
  DoorFixture f;
  DoorPrint(f.door, "main", 0);
  DoorLocalLine(f.door, "Hello", false, 14, 1);
  EXPECT_EQ(f.door.session.bottom_line_column, 6);
  DoorLocalLine(f.door, " World", true, 15, 0);
  EXPECT_EQ(f.RowTrimmed(25), "Hello World");
  EXPECT_EQ(f.screen.AttributeAt(25, 1), 0x1E);
  EXPECT_EQ(f.screen.AttributeAt(25, 6), 0x0F);
  EXPECT_EQ(f.screen.AttributeAt(25, 79), 0x0F);  // blanked to the end
  EXPECT_EQ(f.door.session.bottom_line_column, 1);
  EXPECT_EQ(f.Sent(), "main");
  EXPECT_EQ(f.screen.CurrentWindow(), platform::kMainWindow);
  EXPECT_EQ(f.screen.VisibleCursor(), (platform::ScreenPosition{1, 5}));
}

TEST(DoorLocalLine, ATextThatDoesNotFitIsDropped) {
  DoorFixture f;
  f.door.session.bottom_line_column = 90;  // out of range: back to 1
  DoorLocalLine(f.door, std::string(79, 'x'), true, 15, 0);
  EXPECT_EQ(f.RowTrimmed(25), "");
  EXPECT_EQ(f.door.session.bottom_line_column, 1);
  DoorLocalLine(f.door, std::string(78, 'y'), false, 15, 0);
  EXPECT_EQ(f.RowTrimmed(25), std::string(78, 'y'));
  EXPECT_EQ(f.door.session.bottom_line_column, 79);
}

TEST(DoorLocalLine, Centred) {
  DoorFixture f;
  DoorCentre(f.door, "abc");  // column 38
  DoorLocalLine(f.door, "abc", false, 7, 0);
  EXPECT_EQ(f.Row(25).substr(37, 3), "abc");
  EXPECT_EQ(f.door.session.centring_column, 0);
}

}  // namespace
}  // namespace gabblebox::doorio
