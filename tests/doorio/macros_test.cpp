// The macro table at a fixed time, name case, and the door's screen set-up.

#include "doorio/macros.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "doorio/door_fixture.h"
#include "pty_pair.h"

namespace gabblebox::doorio {
namespace {

using testing::DoorFixture;

TEST(ExpandMacro, EveryValueWord) {
  DoorFixture f;
  CallerRecord& c = f.door.caller;
  c.first_name = "jOHN";
  c.bytes_left = 1536000;
  c.download_limit = 2000000;
  c.city = "ANYTOWN, ST";
  c.data_phone = "555-123-4567";
  c.home_phone = "555-765-4321";
  c.downloaded_bytes = 464000;
  c.downloads = 12;
  c.last_date_on = "03-01-2026";
  c.times_on = 42;
  c.security = -5;
  c.uploads = 3;
  const std::string nul(1, '\0');
  const struct {
    const char* word;
    std::string value;
  } cases[] = {
      {"@BYTESLEFT@", " 1536000"},
      {"@BYTELIMIT@", " 2000000"},
      {"@CITY@", "ANYTOWN, ST             "},
      {"@DATAPHONE@", "555-123-4567 "},
      {"@DLBYTES@", " 464000"},
      {"@DLFILES@", " 12"},
      {"@EXPDATE@", std::string(20, '\0')},  // no drop file fills it
      {"@FIRST@", "John"},
      {"@FIRSTU@", "jOHN"},
      {"@HOMEPHONE@", "555-765-4321 "},
      {"@KBLEFT@", " 1500"},
      {"@LASTDATEON@", "03-01-2026          "},
      {"@LASTTIMEON@", std::string(5, '\0')},
      {"@MINLEFT@", " 45"},
      {"@NUMTIMESON@", " 42"},
      {"@SECURITY@", "-5"},
      {"@TIMELEFT@", " 45"},
      {"@UPBYTES@", " 0"},
      {"@UPFILES@", " 3"},
      {"@USER@", "JOHN DOE"},
      {"@BOARDNAME@", "The Night Owl"},
      {"@NODE@", " 1"},
      {"@SYSDATE@", "03-07-2026"},
      {"@SYSTIME@", "14:05"},
      {"@user@", ""},
      {"@NOSUCH@", ""},
      {"@USER", ""},
  };
  for (const auto& m : cases) EXPECT_EQ(ExpandMacro(f.door, m.word), m.value) << m.word;
  EXPECT_EQ(f.Sent(), "");
  EXPECT_EQ(f.door.session.utility_command, "NAME");  // "@FIRST@" went through the utility texts
  EXPECT_EQ(f.door.session.utility_result, "John");
}

TEST(ExpandMacro, ActingWords) {
  DoorFixture f;
  int more = 0, wait = 0;
  f.door.hooks.more_prompt = [&](Door&) { ++more; };
  f.door.hooks.wait_prompt = [&](Door&) { ++wait; };
  for (const char* word : {"@BEEP@", "@CLS@", "@MORE@", "@WAIT@"}) {
    EXPECT_EQ(ExpandMacro(f.door, word), "") << word;
  }
  EXPECT_EQ(f.Sent(), "\a\f");
  EXPECT_EQ(more, 1);
  EXPECT_EQ(wait, 1);
}

TEST(DoorScreenSetUp, WindowsFromTheStatusLineModeAndColourSegmentHeadless) {
  for (int mode : {0, 1}) {
    platform::FakeClock clock;
    platform::TextScreen screen(mode == 0);  // the other layout, to see it replaced
    DoorSession session;
    session.status_line_mode = mode;
    Door door(DoorConfig{}, CallerRecord{}, session, DoorDevices{screen, clock});
    platform::ScreenPosition status;
    screen.ReadCursor(platform::kStatusWindow, status);
    EXPECT_EQ(status.row, mode ? 23 : 24);
    EXPECT_EQ(door.session.video_segment, 0xB800);
    door.AboutToWait();  // headless: nothing to draw
  }
}

// The sysop's terminal stands for the display adapter: one without colours is
// a monochrome screen, whose video memory the screen-save header names B000h.
TEST(DoorScreenSetUp, TerminalWithoutColoursSelectsTheMonochromeSegment) {
  const struct {
    const char* term;
    std::uint16_t segment;
  } cases[] = {{"vt100", 0xB000}, {"xterm", 0xB800}};
  for (const auto& c : cases) {
    platform::PtyPair pty;
    const int terminal = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    {
      platform::FakeClock clock;
      platform::TextScreen screen;
      platform::TerminalRenderer renderer(screen, {terminal, terminal, c.term});
      ASSERT_TRUE(renderer.Active()) << c.term;
      Door door(DoorConfig{}, CallerRecord{}, DoorSession{},
                DoorDevices{screen, clock, nullptr, &renderer});
      EXPECT_EQ(door.session.video_segment, c.segment) << c.term;
    }
    close(terminal);
  }
}

}  // namespace
}  // namespace gabblebox::doorio
