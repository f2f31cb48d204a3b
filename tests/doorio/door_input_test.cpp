// DoorInput: line and single-key modes, the inactivity deadline, the time
// warnings, the sysop's chat with its word wrap and time credit, and the
// sysop's keys; all in virtual time.

#include "doorio/door_input.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "doorio/door_keys.h"
#include "doorio/sysop_keys.h"
#include "doorio/time_left.h"
#include "doorio/time_warnings.h"
#include "platform/files.h"
#include "platform/pc_keys.h"
#include "doorio/input_fixture.h"
#include "test_support.h"

namespace gabblebox::doorio::testing {
namespace {

using std::chrono::seconds;
namespace keys = platform::keys;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

struct LineCase {
  const char* name;
  std::string typed;
  int max_length;
  std::string expected;
};

TEST(DoorInput, LineAndSingleKeyModes) {
  const std::vector<LineCase> cases = {
      {"a line ends at Enter", "abc\rdef", 0, "abc"},
      {"maximum length 3 ignores the fourth key", "abcd\r", 3, "abc"},
      {"backspace still works at the maximum", "abc\bd\r", 3, "abd"},
      {"backspace on nothing", "\b\bx\r", 0, "x"},
      {"a NUL from the caller is ignored", std::string("a\0b\r", 4), 0, "ab"},
      {"single key", "xy", kInputSingleKey, "x"},
      {"single key: Enter gives an empty text", "\r", kInputSingleKey, ""},
      {"single key: a NUL is skipped", std::string("\0z", 2), kInputSingleKey, "z"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.line.Type(c.typed);
    EXPECT_EQ(DoorInput(f.door, "Name? ", 0, c.max_length, 14), c.expected);
    EXPECT_EQ(f.door.session.last_input, c.expected);
    // Prompt, echo and the one line end.
    EXPECT_NE(f.Sent().find("Name? "), std::string::npos);
    EXPECT_EQ(f.Sent().substr(f.Sent().size() - 2), "\r\n");
    std::string row = "Name? " + c.expected;
    row.erase(row.find_last_not_of(' ') + 1);
    EXPECT_EQ(f.RowTrimmed(1), row);
  }
}

TEST(DoorInput, TheNoLineEndFlagSkipsOneLineEnd) {
  InputFixture f;
  f.door.session.no_line_end = 1;
  f.line.Type("k");
  DoorInput(f.door, "", 0, kInputSingleKey, 14);
  EXPECT_EQ(f.door.session.no_line_end, 0);
  EXPECT_EQ(f.Sent().find("\r\n"), std::string::npos);
}

TEST(DoorInput, TheSysopTypesForTheCaller) {
  InputFixture f;
  f.keyboard.Press("o");
  f.keyboard.Press("k");
  f.keyboard.Press("\r");
  EXPECT_EQ(DoorInput(f.door, "? ", 0, 0, 14), "ok");
  EXPECT_NE(f.Sent().find("ok"), std::string::npos);  // echoed to the caller too
}

TEST(DoorInput, KeyboardInactivityClosesTheDoor) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, std::string>> typing;  // seconds from the start, bytes
    double closes_at;
  };
  const std::vector<Case> cases = {
      {"nothing typed", {}, 300},
      {"a key restarts the deadline", {{200, "a"}}, 500},
      {"a backspace does not", {{200, "a"}, {400, "\b"}}, 500},
      {"an ignored key does not", {{200, "a"}, {400, std::string(1, '\0')}}, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.door.caller.end_minute += 60;  // time enough
    for (const auto& [at, bytes] : c.typing) f.line.TypeAt(f.start + seconds(at), bytes);
    EXPECT_THROW(DoorInput(f.door, "", 0, 0, 14), ClosedForTest);
    EXPECT_EQ(f.closes, 1);
    EXPECT_NEAR(f.Elapsed(), c.closes_at, 1.0);
    EXPECT_NE(f.Sent().find("Sorry, but your keyboard time has expired!\a\r\n"),
              std::string::npos);
  }
}

TEST(DoorTimeLeft, MinutesOfTheDayModulo1440) {
  struct Case {
    const char* name;
    int hour, minute;
    float came_in, allowed, credit;
    float left;
  };
  const std::vector<Case> cases = {
      {"same day", 14, 5, 14 * 60, 45, 0, 40},
      {"the end minute itself", 14, 45, 14 * 60, 45, 0, 0},
      {"one minute past the end", 14, 46, 14 * 60, 45, 0, 1439},
      {"before midnight, the end after it", 23, 58, 23 * 60 + 50, 20, 0, 12},
      {"after midnight", 0, 5, 23 * 60 + 50, 20, 0, 5},
      {"after midnight, the end minute", 0, 10, 23 * 60 + 50, 20, 0, 0},
      {"after midnight, one past the end", 0, 11, 23 * 60 + 50, 20, 0, 1439},
      {"after midnight, with chat time given back", 0, 5, 23 * 60 + 50, 20, 30, 35},
      {"a day or more allowed, same day", 10, 0, 10 * 60, 2000, 0, 2000},
      {"a day or more allowed, after midnight", 0, 0, 10 * 60, 2000, 0, 2000 - 14 * 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CallerRecord caller;
    caller.minutes_allowed = c.allowed;
    caller.chat_credit = c.credit;
    caller.end_minute = c.came_in + c.allowed + c.credit;
    EXPECT_EQ(DoorTimeLeft(caller, {2026, 3, 8, c.hour, c.minute, 30, 0}), c.left);
  }
}

TEST(DoorInput, WarnsAtFiveThreeAndOneMinutesThenClosesAtTimeUp) {
  struct Case {
    const char* name;
    platform::WallTime start;
    float end_minute;
  };
  const std::vector<Case> cases = {
      {"in the afternoon", {2026, 3, 7, 14, 5, 9, 0}, 14 * 60 + 11},  // 6 minutes left
      {"across midnight", {2026, 3, 7, 23, 58, 9, 0}, 24 * 60 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFixture f;
    f.clock.SetNow(c.start);
    f.door.session.inactivity_limit_seconds = 3600;
    f.door.caller.minutes_allowed = 6;
    f.door.caller.end_minute = c.end_minute;
    EXPECT_THROW(DoorInput(f.door, "", 0, 0, 14), ClosedForTest);
    EXPECT_EQ(f.closes, 1);
    EXPECT_EQ(f.door.session.warning_level, 99);
    // Closed in the end minute itself.
    EXPECT_EQ(f.clock.Now().MinuteOfDay(), static_cast<int>(c.end_minute) % 1440);
    const std::string sent = f.Sent();
    const std::vector<std::string> texts = {
        "You have 5 minutes remaining.\a", "You have 3 minutes remaining.\a",
        "You have 1 minute remaining.\a", "Sorry, but your time is up!\a"};
    std::size_t at = 0;
    for (const std::string& text : texts) {
      SCOPED_TRACE(text);
      EXPECT_EQ(Count(sent, text), 1);
      const std::size_t found = sent.find(text);
      ASSERT_NE(found, std::string::npos);
      EXPECT_GT(found, at);  // in this order
      at = found;
    }
    // The wait slept from minute to minute: no pass without a reason.
    EXPECT_LT(f.line.waits, 700u);
  }
}

TEST(DoorInput, TimeWarningsGoOnlyOnceEach) {
  InputFixture f;
  for (float left : {6.f, 5.f, 5.f, 4.f, 3.f, 3.f, 2.f, 1.f, 1.f}) DoorTimeWarnings(f.door, left);
  EXPECT_EQ(Count(f.Sent(), "minutes remaining."), 2);
  EXPECT_EQ(Count(f.Sent(), "You have 1 minute remaining."), 1);
  EXPECT_EQ(f.door.session.warning_level, 1);
  EXPECT_THROW(DoorTimeWarnings(f.door, 0), ClosedForTest);
  DoorTimeWarnings(f.door, 0);  // given once: the close does not come again
  EXPECT_EQ(f.closes, 1);
}

TEST(DoorInput, TheStatusLineFollowsTheClockWhileWaiting) {
  InputFixture f;
  f.line.TypeAt(f.start + seconds(130), "\r");
  DoorInput(f.door, "", 0, 0, 14);
  // 14:05:09 + 130 s: the clock on the second status row reads 14:07.
  EXPECT_NE(f.RowTrimmed(24).find("14:07"), std::string::npos);
}

// ---- The sysop's chat.

TEST(DoorInputChat, StartsInChatAndReturnsAtEscape) {
  InputFixture f;
  f.door.session.last_input = "kept";
  f.line.Type("hi there\r");
  f.keyboard.Press("yo", f.start + seconds(5));
  f.keyboard.Press("\x1b", f.start + seconds(6));
  EXPECT_EQ(DoorInput(f.door, "", kInputStartInChat, 10, 14), "kept");
  const std::string sent = f.Sent();
  EXPECT_NE(sent.find("Sysop started chat at 14:05"), std::string::npos);
  EXPECT_NE(sent.find("Hello, JOHN DOE. This is Sam Sysop. "), std::string::npos);
  EXPECT_NE(sent.find("Sysop ended chat at 14:05"), std::string::npos);
  // The caller's keys in the input colour (light cyan), the sysop's in light green.
  EXPECT_NE(sent.find("\x1b[1;36;40mh"), std::string::npos);
  EXPECT_NE(sent.find("\x1b[1;32;40my"), std::string::npos);
  // The maximum length of 10 does not hold in chat; Enter starts a new row.
  EXPECT_EQ(f.RowTrimmed(4), "Sysop started chat at 14:05");
  EXPECT_EQ(f.RowTrimmed(6), "Hello, JOHN DOE. This is Sam Sysop. hi there");
  EXPECT_EQ(f.RowTrimmed(7), "yo");
}

TEST(DoorInputChat, F10DuringInputChatsThenShowsThePromptAgain) {
  InputFixture f;
  f.line.Type("ab");
  f.keyboard.Press(keys::kF10, f.start + seconds(2));
  f.keyboard.Press("\x1b", f.start + seconds(3));
  f.line.TypeAt(f.start + seconds(4), "c\r");
  EXPECT_EQ(DoorInput(f.door, "Say: ", 0, 0, 14), "abc");
  EXPECT_EQ(Count(f.Sent(), "Say: "), 2);
  EXPECT_NE(f.Sent().find("Say: \x1b[1;36;40mab"), std::string::npos);  // typed text shown again
}

TEST(DoorInputChat, WordWrapMovesTheLastWordToTheNextRow) {
  InputFixture f;
  f.line.Type("\r");  // a fresh row, the greeting gone from the input
  std::string row(70, 'a');
  row += " wrapped";  // the cursor reaches column 79 after the "d"
  f.line.Type(row + "X");
  f.keyboard.Press("\x1b", f.start + seconds(3));
  DoorInput(f.door, "", kInputStartInChat, 0, 14);
  // Find the row of a's on the local screen.
  int a_row = 0;
  for (int r = 1; r <= 22; ++r) {
    if (f.RowTrimmed(r) == std::string(70, 'a')) a_row = r;
  }
  ASSERT_NE(a_row, 0);
  EXPECT_EQ(f.RowTrimmed(a_row + 1), "wrappedX");
  // Erased on the caller's side too: eight times backspace, blank, backspace.
  std::string erase;
  for (int i = 0; i < 8; ++i) erase += "\b \b";
  EXPECT_NE(f.Sent().find(erase + "\r\nwrapped"), std::string::npos);
}

TEST(DoorInputChat, ALineWithoutABlankIsNotWrapped) {
  InputFixture f;
  f.line.Type("\r" + std::string(78, 'x') + "yz");
  f.keyboard.Press("\x1b", f.start + seconds(3));
  DoorInput(f.door, "", kInputStartInChat, 0, 14);
  int x_row = 0;
  for (int r = 1; r <= 22; ++r) {
    if (f.RowTrimmed(r) == std::string(78, 'x') + "yz") x_row = r;
  }
  EXPECT_NE(x_row, 0);
}

TEST(DoorInputChat, ChatTimeIsCreditedAcrossMidnight) {
  InputFixture f;
  f.MakeLocal();
  f.clock.SetNow({2026, 3, 7, 23, 58, 30, 0});
  f.start = f.clock.Monotonic();
  f.door.caller.end_minute = 23 * 60 + 58 + 20;  // 20 minutes left, past midnight
  f.door.session.inactivity_limit_seconds = 600;
  f.keyboard.Press("\x1b", f.start + seconds(5 * 60 + 10));
  DoorInput(f.door, "", kInputStartInChat, 0, 14);
  EXPECT_EQ(f.door.caller.end_minute, 23 * 60 + 58 + 25);
  EXPECT_EQ(f.door.caller.chat_credit, 5);
  EXPECT_NE(f.RowTrimmed(f.door.screen.VisibleCursor().row - 3).find("Sysop ended chat at 00:03"),
            std::string::npos);
  EXPECT_EQ(f.door.session.accepted_characters.size(), 255u);
}

TEST(DoorInputChat, AChatCutShortByTheCloseIsCreditedToo) {
  InputFixture f;
  f.MakeLocal();
  f.door.caller.end_minute += 60;
  // Nobody types: the inactivity limit closes the door in the chat.
  EXPECT_THROW(DoorInput(f.door, "", kInputStartInChat, 0, 14), ClosedForTest);
  EXPECT_EQ(f.door.caller.chat_credit, 5);
}

// A masked prompt with a narrow character set, broken into by a chat of two
// minutes and ten seconds that the sysop ends with Escape; then the answer.
void ChatDuringMaskedInput(InputFixture& f) {
  f.door.session.echo_mask = "*";
  f.door.session.accepted_characters = "0123456789";
  f.keyboard.Press(keys::kF10, f.start + seconds(1));
  f.keyboard.Press("\x1b", f.start + seconds(2 * 60 + 11));
  f.line.TypeAt(f.start + seconds(2 * 60 + 20), "42\r");
}

TEST(DoorInputChat, ALineLostAsTheChatEndsStillGetsTheTimeAndTheSettingsBack) {
  InputFixture whole;
  ChatDuringMaskedInput(whole);
  EXPECT_EQ(DoorInput(whole.door, "PIN: ", 0, 4, 14), "42");
  EXPECT_EQ(whole.door.caller.chat_credit, 2);
  const std::size_t chat_end = whole.Sent().find("Sysop ended chat");
  ASSERT_NE(chat_end, std::string::npos);

  InputFixture cut;
  ChatDuringMaskedInput(cut);
  cut.line.HangUpAfter(chat_end);  // the carrier drops while the chat's end is shown
  EXPECT_THROW(DoorInput(cut.door, "PIN: ", 0, 4, 14), ClosedForTest);
  EXPECT_EQ(cut.door.caller.chat_credit, 2);
  EXPECT_EQ(cut.door.session.echo_mask, "*");
  EXPECT_EQ(cut.door.session.accepted_characters, "0123456789");
}

// ---- The sysop's keys.

TEST(DoorSysopKey, TogglesTheFlagsAndRedrawsTheStatusLine) {
  struct Case {
    std::string key;
    float CallerRecord::*flag;
    float CallerRecord::*cleared;  // or nullptr
    std::string status;            // what the status line then shows
  };
  const std::vector<Case> cases = {
      {keys::kF3, &CallerRecord::printer, nullptr, "(P)"},
      {keys::kF4, &CallerRecord::page_bell, nullptr, "(B)"},
      {keys::kF7, &CallerRecord::caller_alarm, nullptr, "(A)"},
      {keys::kAltX, &CallerRecord::sysop_exit, &CallerRecord::sysop_next, "X"},
      {keys::kAltN, &CallerRecord::sysop_next, &CallerRecord::sysop_exit, "N"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::ScanCodeOf(c.key));
    InputFixture f;
    if (c.cleared) f.door.caller.*c.cleared = -1;
    f.keyboard.Press(c.key);
    f.line.TypeAt(f.start + seconds(1), "\r");
    DoorInput(f.door, "", 0, 0, 14);
    EXPECT_EQ(f.door.caller.*c.flag, -1);
    if (c.cleared) {
      EXPECT_EQ(f.door.caller.*c.cleared, 0);
    }
    EXPECT_NE((f.Row(23) + f.Row(24)).find(c.status), std::string::npos);

    platform::MonoTime deadline{};
    DoorSysopKey(f.door, c.key, deadline);  // and back
    EXPECT_EQ(f.door.caller.*c.flag, 0);
  }
}

TEST(DoorSysopKey, OtherKeysDoNothing) {
  InputFixture f;
  const CallerRecord before = f.door.caller;
  platform::MonoTime deadline{};
  // F1, F2, F6, F9 and F10 (the chat, which is DoorInput's)
  for (int scan : {59, 60, 64, 67, platform::scan::kF10}) DoorSysopKey(f.door, platform::ExtendedKey(scan), deadline);
  EXPECT_EQ(f.door.caller.printer, before.printer);
  EXPECT_EQ(f.Sent(), "");
  EXPECT_EQ(f.closes, 0);
}

TEST(DoorSysopKey, F8SendsTheCallerBackAsAfterACarrierLoss) {
  InputFixture f;
  f.keyboard.Press(keys::kF8);
  EXPECT_THROW(DoorInput(f.door, "", 0, 0, 14), ClosedForTest);
  EXPECT_EQ(f.closes, 1);
  EXPECT_TRUE(f.door.session.carrier_lost);
  EXPECT_TRUE(f.door.Remote());  // still remote, unlike a real carrier loss
  EXPECT_NE(f.Sent().find("\r\n\r\n\r\n\x1b[1;31;40mSysop requested you return to The Night Owl...\a\r\n"),
            std::string::npos);
}

TEST(DoorSysopKey, F5RunsTheSysopsShellAndRestartsTheDeadline) {
  InputFixture f;
  f.MakeLocal();
  TempDir dir;
  const int null_fd = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  // An interactive /bin/sh that reads its commands from /dev/null ends at once.
  f.door.session.sysop_shell_streams = {null_fd, null_fd, null_fd};
  f.door.session.sysop_shell_directory = dir.path();
  f.door.session.sysop_shell_environment = [](const std::string&) { return std::nullopt; };
  f.door.caller.end_minute += 60;
  f.keyboard.Press(keys::kF5, f.start + seconds(200));
  EXPECT_THROW(DoorInput(f.door, "", 0, 0, 14), ClosedForTest);
  ::close(null_fd);
  EXPECT_NEAR(f.Elapsed(), 500, 1.0);  // 300 s from the shell, not from the start
  std::string screen;
  for (int r = 1; r <= 22; ++r) screen += f.RowTrimmed(r) + "\n";
  const auto exited = screen.find("Sysop has exited to DOS, please wait...\n");
  const auto back = screen.find("\n\nThank you for waiting!\n");
  ASSERT_NE(exited, std::string::npos);
  ASSERT_NE(back, std::string::npos);
  EXPECT_LT(exited, back);
  EXPECT_FALSE(platform::PathExists(dir.path() + "/LC40.BSV"));
}

// ---- The single-key reads.

TEST(DoorInkey, TheLocalKeyWinsAndTheResultIsTheLastInput) {
  InputFixture f;
  EXPECT_EQ(DoorInkey(f.door), "");
  f.line.Type("ab");
  EXPECT_EQ(DoorInkey(f.door), "a");
  EXPECT_EQ(DoorRemoteKey(f.door), "b");
  f.line.Type("c");
  f.keyboard.Press(keys::kF3);
  EXPECT_EQ(DoorInkey(f.door), keys::kF3);
  EXPECT_EQ(f.door.session.last_input, keys::kF3);
  EXPECT_EQ(f.line.Waiting(), 0u);  // the caller's byte was read and lost

  f.line.Type("d");
  f.MakeLocal();
  EXPECT_EQ(DoorRemoteKey(f.door), "");
  EXPECT_EQ(DoorInkey(f.door), "");
}

TEST(DoorRemoteKey, ALostCarrierIsFound) {
  InputFixture f;
  f.line.HangUp();
  EXPECT_THROW(DoorRemoteKey(f.door), ClosedForTest);
  EXPECT_TRUE(f.door.session.carrier_lost);
}

}  // namespace
}  // namespace gabblebox::doorio::testing
