// The "@" interpreter: what reaches the caller and the local screen for each
// kind of code, and the visible-length measure.

#include "doorio/at_interpreter.h"

#include <gtest/gtest.h>

#include "doorio/door_fixture.h"
#include "doorio/door_output.h"

namespace gabblebox::doorio {
namespace {

using testing::DoorFixture;

struct AtCase {
  const char* text;
  std::string sent;    // bytes for the caller
  std::string shown;   // local row 1, trailing blanks dropped
  std::uint8_t attribute;  // the main window's attribute afterwards
};

TEST(AtInterpreter, CodesSentAndShown) {
  const AtCase cases[] = {
      {"plain", "plain", "plain", 0x07},
      {"@@", "", "", 0x07},
      {"5@6", "5", "5", 0x07},                        // a lone "@" swallows the 6
      {"a@b@c", "ac", "ac", 0x07},                    // "@b@" is an unknown macro
      {"@XYZ@", "\x1b[0;30;40m", "", 0x00},           // non-digits read as 0; last "@" lone
      {"@X0cred", "\x1b[1;31;40mred", "red", 0x0C},
      {"@X0Cred", "\x1b[1;31;40mred", "red", 0x0C},
      {"@XB1", "\x1b[0;34;21m", "", 0xB1},            // capital B is a digit, not blink
      {"@X4E", "\x1b[1;33;41m", "", 0x4E},
      {"@X", "\x1b[0;30;40m", "", 0x00},              // missing digits count as 0
      {"@", "", "", 0x07},
      {"x@user@y", "xy", "xy", 0x07},                 // macro words are upper case
      {"@USER@!", "JOHN DOE!", "JOHN DOE!", 0x07},
      {"@Xb", "", "", 0x87},                          // blink: local only
      {"@Xi", "", "", 0x70},
      {"@X1E@Xi@Xn", "\x1b[1;33;44m", "", 0x1E},
      {"@X1E@Xi", "\x1b[1;33;44m", "", 0xE1},         // inverse of yellow on blue
      {"a\tb", "a\tb", "a        b", 0x07},            // TAB goes to the caller as it is
      {"\xC9\xCD\xBB", "\xC9\xCD\xBB", "\xC9\xCD\xBB", 0x07},  // PC characters unchanged
  };
  for (const AtCase& c : cases) {
    DoorFixture f;
    DoorPrint(f.door, c.text, 0);
    EXPECT_EQ(f.Sent(), c.sent) << c.text;
    EXPECT_EQ(f.RowTrimmed(1), c.shown) << c.text;
    std::uint8_t attribute = 0;
    f.screen.ReadAttribute(platform::kMainWindow, attribute);
    EXPECT_EQ(attribute, c.attribute) << c.text;
  }
}

TEST(AtInterpreter, BlinkAndInverseKeepTheCurrentColours) {
  DoorFixture f;
  DoorPrint(f.door, "@X1E@Xb@Xi", 0);
  EXPECT_EQ(f.door.session.current_foreground, 14);
  EXPECT_EQ(f.door.session.current_background, 1);
}

TEST(AtInterpreter, GraphicsModeZeroSendsNoSequenceButColoursTheScreen) {
  DoorFixture f;
  f.door.caller.graphics = 0;
  DoorPrint(f.door, "@X0Chi@X1E", 1);
  EXPECT_EQ(f.Sent(), "hi\r\n");
  EXPECT_EQ(f.screen.AttributeAt(1, 1), 0x0C);
  EXPECT_EQ(f.door.session.current_foreground, 14);
}

TEST(AtInterpreter, MacroValuesAreShownAndSent) {
  DoorFixture f;
  DoorPrint(f.door, "@X0A@BOARDNAME@ node@NODE@", 0);
  EXPECT_EQ(f.Sent(), "\x1b[1;32;40mThe Night Owl node 1");
  EXPECT_EQ(f.RowTrimmed(1), "The Night Owl node 1");
  EXPECT_EQ(f.screen.AttributeAt(1, 1), 0x0A);
}

TEST(AtInterpreter, LocalSessionShowsButSendsNothing) {
  DoorFixture f;
  f.MakeLocal();
  DoorPrint(f.door, "@X0Chello@BEEP@", 1);
  EXPECT_EQ(f.Sent(), "");
  EXPECT_EQ(f.RowTrimmed(1), "hello");
}

TEST(VisibleText, DropsCodesAndExpandsMacros) {
  DoorFixture f;
  EXPECT_EQ(VisibleText(f.door, "@X0C[@X0EY@X0C]es @@ok @USER@@Xb a@b@c 5@6"),
            "[Y]es ok JOHN DOE ac 5");
  EXPECT_EQ(f.Sent(), "");  // measuring shows nothing
  EXPECT_EQ(f.RowTrimmed(1), "");
}

}  // namespace
}  // namespace gabblebox::doorio
