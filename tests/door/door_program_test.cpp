// The door program in virtual time: start-up and its failures, the exit
// screen, the caller menu and its items, the line editor, paging and the
// emergency page, and the chat screen with the caller's window and the
// sysop's keys.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>

#include "door/program_fixture.h"
#include "engine/word_wrap.h"
#include "doorio/door_close.h"
#include "doorio/dropfile_door32.h"
#include "platform/files.h"
#include "platform/pc_keys.h"
#include "plain_text.h"

namespace gabblebox::door {
namespace {

using gabblebox::testing::Plain;
using testing::ProgramFixture;

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The entries of the chat log after its header and session-start lines.
std::string Entries(const std::string& log) {
  const std::string start = "GABBLEBOX *****\r\n\r\n";
  const auto at = log.find(start);
  return at == std::string::npos ? log : log.substr(at + start.size());
}

// The sysop's key line on row 25 of the local screen.
std::string KeyLine(const std::string& bell, const std::string& chat) {
  return " F4-Toggle page bell:" + bell + std::string(bell == "ON" ? 11 : 10, ' ') + "F5-Shell to DOS" +
         std::string(11, ' ') + "F10-Enter Chat:" + chat;
}

// The exit screen's banner row, which stars may share.
bool BannerOnRow10(const ProgramFixture& f) { return f.Row(10).find("=\xF0Gabblebox v 1.2\xF0=") != std::string::npos; }

std::string Termination(const std::string& name = "John Doe") {
  return "((((( " + name + " TERMINATED FROM GABBLEBOX AT ";
}

TEST(DoorStartUp, NoProgramLinesAsksForTheSetUpProgram) {
  ProgramFixture f("");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(f.RowTrimmed(2), " Run startup.exe first to use Gabblebox.");
  EXPECT_EQ(f.Log(), "");  // nothing opened yet
}

TEST(DoorStartUp, FailuresEndAtTheExitScreenWithTheReason) {
  struct Case {
    const char* what;
    std::string program_lines;
    std::string file, bytes;  // written over the fixture's file ("" name: none)
    std::string reason;       // part of the failure's reason
  };
  const std::vector<Case> cases = {
      {"two program lines", "Secret\r\nx\r\n", "", "", "door configuration file"},
      {"no speeds.dat", testing::kProgramLines, "speeds.dat", "", "speeds.dat"},
      {"talk.dat without sections", testing::kProgramLines, "talk.dat", "garbage\r\n", "talk.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f(c.program_lines);
    if (c.file == "speeds.dat") std::remove((f.dir.path() + "/speeds.dat").c_str());
    else if (!c.file.empty()) f.dir.Write(c.file, c.bytes);
    EXPECT_EQ(f.Run(), "closed");
    EXPECT_NE(f.program->failure_reason().find(c.reason), std::string::npos) << f.program->failure_reason();
    EXPECT_TRUE(BannerOnRow10(f)) << f.Row(10);  // the exit screen's banner
    EXPECT_EQ(f.RowTrimmed(25), KeyLine("ON", "OFF"));
    EXPECT_EQ(f.Sent().find("Page sysop"), std::string::npos);
  }
}

TEST(DoorStartUp, EmptyTalkDatStopsAtOnceWithoutTheClose) {
  ProgramFixture f;
  f.dir.Write("talk.dat", "");
  EXPECT_EQ(f.Run(), "exit 1");
  EXPECT_EQ(f.closes, 0);
  // One line end after the message and none before it.
  EXPECT_EQ(Plain(f.Sent()), " Missing TALK.DAT!\r\n");
  // The chat log was opened before: header only, no session-start entry.
  EXPECT_NE(f.Log().find("Gabblebox Chatlog"), std::string::npos);
  EXPECT_EQ(f.Log().find("NEW USER"), std::string::npos);
}

TEST(DoorStartUp, AChatLogThatCannotBeOpenedEndsTheSession) {
  ProgramFixture f;
  ::mkdir((f.dir.path() + "/chatlog.txt").c_str(), 0755);  // a directory where the log should be
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(f.program->failure_reason().find("chatlog.txt"), std::string::npos);
  EXPECT_TRUE(BannerOnRow10(f)) << f.Row(10);
}

TEST(DoorStartUp, ChatLogHeaderAndSessionStartThenMenu) {
  ProgramFixture f;
  f.CallerTypes(1, "5");
  EXPECT_EQ(f.Run(), "closed");
  const std::string log = f.Log();
  const std::string indent(34, ' ');
  EXPECT_EQ(log.substr(0, log.find("\r\n\r\n") + 2),
            indent + "Gabblebox Chatlog\r\n" + indent + "By Pemberwick\r\n \r\n");
  EXPECT_NE(log.find("\r\n ***** NEW USER ENTERED ON 03-07-2026 AT 14:05:09 GABBLEBOX *****\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(f.Sent().find("@X"), std::string::npos);  // the menu's colour codes are interpreted
  EXPECT_NE(Plain(f.Sent()).find("6. Download Gabblebox"), std::string::npos);
}

TEST(DoorStartUp, TheNameReCasedAtStartUpIsTheCallerRecordsFullName) {
  ProgramFixture f;
  f.door.caller.full_name = " MARY O'BRIEN ";
  f.CallerTypes(1, "5");
  EXPECT_EQ(f.Run(), "closed");
  // The record the close writes back holds the re-cased name.
  EXPECT_EQ(f.door.caller.full_name, "Mary O'Brien");
  EXPECT_NE(f.Log().find(Termination("Mary O'Brien")), std::string::npos);
}

TEST(DoorMenu, IgnoresOtherKeysAndF4TogglesTheBellInPlace) {
  ProgramFixture f;
  f.CallerTypes(1, "07x\x1b[A");
  f.SysopPresses(2, platform::keys::kF4);
  f.CallerTypes(3, "5");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(f.door.caller.page_bell, 0);
  // Quit straight from the menu: the termination entry, nothing else.
  EXPECT_EQ(Entries(f.Log()).rfind(Termination(), 0), 0u) << f.Log();
  EXPECT_EQ(Count(Plain(f.Sent()), "1. Page sysop"), 1);  // the menu was not drawn again
  EXPECT_EQ(f.RowTrimmed(25), KeyLine("OFF", "OFF"));
}

TEST(DoorMenu, TheCallersTimeLimitHoldsAtTheMenu) {
  ProgramFixture f;
  f.door.caller.end_minute = 14 * 60 + 7;  // two minutes left at 14:05
  EXPECT_EQ(f.Run(), "closed");
  // Below the menu's seven rows: the warning, then the end.
  EXPECT_EQ(f.RowTrimmed(9), "You have 1 minute remaining.");
  EXPECT_EQ(f.RowTrimmed(12), "Sorry, but your time is up!");
  // The end comes when the caller's time runs out, counted from the start at 14:05:09.
  EXPECT_NEAR(f.Elapsed(), f.door.caller.end_minute * 60.0 - (14 * 3600 + 5 * 60 + 9), 1);
}

// The keyboard inactivity limit (300 seconds) holds at the menu and the
// prompts, restarted by a key of either side, and ends in the library's close.
TEST(DoorMenu, TheKeyboardInactivityLimitHoldsAtTheMenuAndThePrompts) {
  const struct {
    const char* what;
    std::vector<std::pair<double, std::string>> caller_types, sysop_presses;
    double closes_after;  // seconds
    int row;              // the notice's own row: below the menu, on the empty reason line or under the typed one
  } cases[] = {
      {"nobody at the menu", {}, {}, 300, 8},
      {"a caller's key at the menu", {{100, "x"}}, {}, 400, 8},
      {"a sysop's key at the menu", {}, {{250, platform::keys::kF4}}, 550, 8},
      {"the page reason", {{1, "1"}}, {}, 301, 3},
      {"typing the reason", {{1, "1"}, {200, "a"}}, {}, 500, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    for (const auto& [at, bytes] : c.caller_types) f.CallerTypes(at, bytes);
    for (const auto& [at, key] : c.sysop_presses) f.SysopPresses(at, key);
    EXPECT_EQ(f.Run(), "closed");
    EXPECT_EQ(f.RowTrimmed(c.row), "Sorry, but your keyboard time has expired!") << f.Row(c.row - 1);
    EXPECT_NEAR(f.Elapsed(), c.closes_after, 2);
  }
}

// The last line of the chat log.
std::string LastLine(const std::string& log) {
  const auto end = log.size() >= 2 ? log.size() - 2 : 0;
  const auto start = log.rfind("\r\n", end == 0 ? 0 : end - 1);
  return log.substr(start == std::string::npos ? 0 : start + 2, end - (start == std::string::npos ? 0 : start + 2));
}

// However the session ends, the log says so last: the ordinary end with the
// time alone, any other with its reason after it.
TEST(DoorEnds, EveryEndWritesTheTerminationEntryWithItsReason) {
  const struct {
    const char* what;
    std::function<void(ProgramFixture&)> set_up;
    std::string reason;  // "" for the ordinary end
  } cases[] = {
      {"the caller quits", [](ProgramFixture& f) { f.CallerTypes(1, "5"); }, ""},
      {"the caller hangs up at the menu", [](ProgramFixture& f) { f.line.HangUpOnWait(3); }, "CARRIER LOST"},
      {"the caller's time runs out", [](ProgramFixture& f) { f.door.caller.end_minute = 14 * 60 + 6; }, "TIME IS UP"},
      {"nobody types", [](ProgramFixture&) {}, "KEYBOARD TIME EXPIRED"},
      {"a screen file is missing", [](ProgramFixture& f) { std::remove((f.dir.path() + "/chat1.asc").c_str()); },
       "FAILURE: cannot read "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    c.set_up(f);
    EXPECT_EQ(f.Run(), "closed");
    const std::string last = LastLine(f.Log());
    EXPECT_EQ(last.rfind(Termination(), 0), 0u) << last;
    EXPECT_EQ(last.substr(last.size() - 6), " )))))");
    EXPECT_EQ(Count(f.Log(), "TERMINATED FROM GABBLEBOX"), 1);
    if (c.reason.empty()) {
      EXPECT_EQ(last.size(), Termination().size() + 8 + 6) << last;  // hh:mm:ss and " )))))"
    } else {
      EXPECT_EQ(last.find(", " + c.reason), Termination().size() + 8) << last;
    }
  }
}

// The caller hangs up during the goodbye on a node the sysop watches: the
// library's close notice from inside the close is answered as every other
// call's is, and the door then closes in order (it once ended the program
// with "close notice" as its failure and the drop file not written back).
TEST(DoorEnds, AHangUpDuringTheGoodbyeStillClosesInOrder) {
  ProgramFixture f;
  f.keyboard.SitsUntil(platform::MonoTime::max());
  doorio::InstallDoorClose(f.door, /*local_terminal=*/true);
  bool armed = false;
  f.door.hooks.close = [&f, &armed, close = f.door.hooks.close](doorio::Door& d) {
    if (!armed) f.line.HangUpOnWait(1);  // inside the goodbye's first dot
    armed = true;
    close(d);
  };
  f.CallerTypes(1, "5");
  EXPECT_EQ(f.Run(), "exit 0");
  EXPECT_EQ(f.RowTrimmed(13), "Carrier drop handling is being done now.");
  EXPECT_EQ(Count(f.Log(), "TERMINATED FROM GABBLEBOX"), 1);
  EXPECT_EQ(f.program->failure_reason(), "");
}

TEST(DoorMenu, ASysopDigitChoosesForTheCaller) {
  ProgramFixture f;
  f.SysopPresses(1, "5");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(f.Log().find(Termination()), std::string::npos);
}

TEST(DoorMenu, ABlankTypedBeforeTheExitScreenSkipsTheBanner) {
  ProgramFixture f;
  f.CallerTypes(1, "5 ");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_FALSE(f.ScreenShows("Gabblebox v 1.2"));
}

TEST(DoorMenu, StatusCheckIsAlwaysAvailable) {
  ProgramFixture f;
  f.CallerTypes(1, "2");
  f.CallerTypes(5, "5");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(Entries(f.Log()).rfind("John Doe checked sysop availability.\r\n", 0), 0u) << f.Log();
  EXPECT_EQ(Count(Plain(f.Sent()), "1. Page sysop"), 2);

  // The answer, below the menu, before the menu comes back.
  ProgramFixture shown;
  shown.CallerTypes(1, "2");
  shown.StopAt(2);
  EXPECT_EQ(shown.Run(), "stopped");
  EXPECT_EQ(shown.RowTrimmed(8), " Sysop is currently...AVAILABLE");
}

TEST(DoorMenu, DownloadWithoutItsFilesLeavesNoFileBehind) {
  struct Case {
    bool batch_file;
    const char* message;
  };
  for (const Case& c : {Case{false, "MISSING FILE UPLOAD.BAT!"}, Case{true, "MISSING FILE GBBOX1_2.ZIP!"}}) {
    SCOPED_TRACE(c.message);
    ProgramFixture f;
    if (c.batch_file) f.dir.Write("upload.bat", "sz gbbox1_2.zip\n");
    f.CallerTypes(1, "6");
    f.CallerTypes(2, "x");  // any key
    f.CallerTypes(3, "5");
    EXPECT_EQ(f.Run(), "closed");
    EXPECT_NE(f.Sent().find(c.message), std::string::npos);
    EXPECT_NE(f.Sent().find("Notify the sysop, or check the file area for Gbbox1_2.zip."), std::string::npos);
    EXPECT_EQ(f.dir.Read("upload.bat").empty(), !c.batch_file);
    EXPECT_FALSE(platform::PathExists(f.dir.path() + "/gbbox1_2.zip"));
    EXPECT_EQ(Count(Plain(f.Sent()), "1. Page sysop"), 2);
  }
}

// Archives unpacked on DOS or by a board keep their capitals.
TEST(DoorMenu, DownloadFindsItsFilesInCapitals) {
  ProgramFixture f;
  f.dir.Write("UPLOAD.BAT", "printf '%s' \"$1\" > \"$(dirname \"$0\")/sent\"\n");
  f.dir.Write("GBBOX1_2.ZIP", "PK");
  f.CallerTypes(1, "6");
  f.CallerTypes(10, "5");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(Plain(f.Sent()).find("MISSING FILE"), std::string::npos);
  EXPECT_EQ(f.dir.Read("sent"), f.dir.path() + "/GBBOX1_2.ZIP");
}

TEST(DoorMenu, TheTransfersLastFramesAreNoMenuChoice) {
  ProgramFixture f;
  f.dir.Write("upload.bat", "exit 0\n");
  f.dir.Write("gbbox1_2.zip", "PK");
  f.CallerTypes(1, "6");
  // A Zmodem receiver's closing header right after the transfer: its hex
  // digits hold a 2 (the status check) and a 6 (the download again).
  f.CallerTypes(1.2, "**\x18" "B0800000000022d\r\x8a\x11OO");
  f.CallerTypes(10, "5");
  EXPECT_EQ(f.Run(), "closed");
  const std::string sent = Plain(f.Sent());
  EXPECT_EQ(sent.find("Sysop is currently"), std::string::npos);
  EXPECT_EQ(Count(sent, "Via Zmodem."), 1);
  EXPECT_NE(f.Log().find(Termination()), std::string::npos);
}

// A receiver started late repeats its opening header long after the quiet
// time that follows the transfer; a cancel and a header in two pieces come
// too. None of their digits (1, 2, 3 among them) chooses at the menu; the
// caller's own keys still do, a "*" in his reason included.
TEST(DoorMenu, AReceiversLateFramesAreNoMenuChoice) {
  ProgramFixture f;
  f.dir.Write("upload.bat", "exit 0\n");
  f.dir.Write("gbbox1_2.zip", "PK");
  f.CallerTypes(1, "6");
  const std::string zrinit = "**\x18" "B0100000023be50\r\x8a\x11";
  f.CallerTypes(6, zrinit);
  f.CallerTypes(16, zrinit);
  f.CallerTypes(26, "**\x18" "B0100");
  f.CallerTypes(26.05, "000023be50\r\x8a\x11");
  f.CallerTypes(30, "\x18\x18\x18\x18\x18\x18\x18\x18\b\b\b\b\b\b\b\b");
  f.CallerTypes(40, "1");
  f.CallerTypes(41, "a*b\r");
  EXPECT_EQ(f.Run(), "closed");
  const std::string sent = Plain(f.Sent());
  EXPECT_EQ(sent.find("Sysop is currently"), std::string::npos);
  EXPECT_EQ(Count(sent, "Via Zmodem."), 1);
  EXPECT_EQ(Count(sent, "Reason: "), 1);
  EXPECT_NE(f.Log().find("John Doe's reason for page was:\r\na*b\r\n"), std::string::npos) << f.Log();
}

TEST(DoorLineEditor, LimitsArrowsAndWhatIsNeverTaken) {
  // 70 letters: 61 are kept. Then the arrows: left is a backspace, right a
  // blank; other sequences and control bytes are dropped.
  ProgramFixture f;
  f.CallerTypes(1, "1");
  f.CallerTypes(2, std::string(70, 'a'));
  f.CallerTypes(3, "\x1b[D\x1b[D\x1b[C" "b\x1b[A\x1b[1;5D\x07\x1b" "c\x7f" "d\r");
  f.CallerTypes(4, "\r");  // an empty line at "Reason:" would return to the menu; the page goes on
  EXPECT_EQ(f.Run(), "closed");
  // 61 a's, two taken back, a blank; "b" is the 61st character, so "c" is
  // ignored; DEL takes "b" back and "d" is the 61st.
  const std::string reason = std::string(59, 'a') + " d";
  EXPECT_NE(f.Log().find("John Doe's reason for page was:\r\n" + reason + "\r\n"), std::string::npos) << f.Log();
}

TEST(DoorPaging, ReasonDotsHoldAndArrivalThenTheChat) {
  ProgramFixture f;
  f.CallerTypes(1, "1");
  f.CallerTypes(2, "need help\r");
  EXPECT_EQ(f.Run(), "closed");  // a silent caller: the idle prompts end the chat
  const std::string sent = f.Sent();
  const auto paging = sent.find(" Paging sysop, please wait.");
  const auto hold = sent.find(" Your sysop will be here in a moment. Please hold...");
  const auto arrived = sent.find(" The sysop has arrived.");
  ASSERT_NE(paging, std::string::npos);
  EXPECT_LT(paging, hold);
  EXPECT_LT(hold, arrived);
  EXPECT_EQ(f.screen.BellCount(), 10u + 1u);  // one per dot with the bell on, and the exit screen's
  EXPECT_NE(f.Log().find("John Doe's reason for page was:\r\nneed help\r\nCOMPUTER: "), std::string::npos);

  // The chat screen's three name lines: the sysop's, the board's, the caller's.
  ProgramFixture chat;
  chat.CallerTypes(1, "1");
  chat.CallerTypes(2, "need help\r");
  chat.StopAt(14);
  EXPECT_EQ(chat.Run(), "stopped");
  const auto name_line = [](int before, const std::string& name, int after) {
    return std::string(before, '-') + "=\xF0" + name + "\xF0=" + std::string(after, '-');
  };
  EXPECT_EQ(chat.RowTrimmed(4), name_line(33, "Sam Sysop", 31));
  EXPECT_EQ(chat.RowTrimmed(11), name_line(31, "The Night Owl", 29));
  EXPECT_EQ(chat.RowTrimmed(14), name_line(34, "John Doe", 31));
}

// DOOR32.SYS has no page-bell field: the node rings for the page.
TEST(DoorPaging, ANodeStartedFromDoor32SysRingsForThePage) {
  ProgramFixture f;
  f.door.caller.page_bell = 0;
  doorio::ReadDoor32("2\n0\n115200\nTestBoard 1.0\n17\nJohn Doe\njd\n30\n546\n1\n2\n", f.door.caller);
  f.CallerTypes(1, "1");
  f.CallerTypes(2, "need help\r");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(f.screen.BellCount(), 10u + 1u);
  EXPECT_NE(f.Sent().find(" The sysop has arrived."), std::string::npos);
}

// The sysop answered the page with a key and typed on, but nothing he typed
// reached the chat until F10, and nothing told him so.
TEST(DoorKeyLine, ASysopWhoAnsweredThePageSeesF10BlinkUntilHeEntersTheChat) {
  struct Case {
    const char* what;
    bool answers;       // a sysop key during the dots
    double f10_at;      // 0: no F10
    std::string state;  // columns 76-78
    bool blinks;        // columns 61-78
  };
  const Case cases[] = {
      {"answered, not in the chat", true, 0, "OFF", true},
      {"answered, then in the chat", true, 20, "ON", false},
      {"answered, in the chat and out again", true, 20.5, "OFF", false},
      {"not answered", false, 0, "OFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.CallerTypes(1, "1");
    f.CallerTypes(2, "hi\r");
    if (c.answers) f.SysopPresses(2.5, "x");
    if (c.f10_at > 0) f.SysopPresses(20, platform::keys::kF10);
    if (c.f10_at > 20) f.SysopPresses(c.f10_at, platform::keys::kF10);
    f.StopAt(22);
    EXPECT_EQ(f.Run(), "stopped");
    EXPECT_EQ(f.RowTrimmed(25), KeyLine("ON", c.state));
    for (int column = 61; column <= 78; ++column) {
      EXPECT_EQ((f.screen.AttributeAt(25, column) & 0x80) != 0, c.blinks) << column;
    }
    EXPECT_EQ(f.Sent().find("F10-Enter"), std::string::npos);  // the sysop's screen only
  }
}

// What a watcher's node list shows of a page: it waits from the page (or the
// feedback, or the right emergency password) until a sysop answers during
// the dots or breaks into the chat, through the chat with the engine.
TEST(DoorStatus, APageWaitsUntilASysopAnswersOrBreaksIn) {
  struct Case {
    const char* what;
    std::string choice, typed;
    double answer_at, f10_at, stop_at;  // 0: no key
    std::string activity;
    bool waiting;
    std::string kind, reason;
  };
  const Case cases[] = {
      {"no page", "", "", 0, 0, 3, "menu", false, "", ""},
      {"during the dots", "1", "need help\r", 0, 0, 3, "paging", true, "page", "need help"},
      {"unanswered, with the engine", "1", "need help\r", 0, 0, 22, "chat with the engine", true, "page",
       "need help"},
      {"answered during the dots", "1", "need help\r", 2.5, 0, 22, "chat with the engine", false, "page",
       "need help"},
      {"broken into with F10", "1", "need help\r", 0, 20, 22, "sysop in the chat", false, "page", "need help"},
      {"feedback", "3", "my title\r", 0, 0, 22, "chat with the engine", true, "feedback", "my title"},
      {"the emergency password", "4", "secret\r", 0, 0, 3, "paging", true, "emergency", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    if (!c.choice.empty()) f.CallerTypes(1, c.choice);
    if (!c.typed.empty()) f.CallerTypes(2, c.typed);
    if (c.answer_at > 0) f.SysopPresses(c.answer_at, "x");
    if (c.f10_at > 0) f.SysopPresses(c.f10_at, platform::keys::kF10);
    f.StopAt(c.stop_at);
    EXPECT_EQ(f.Run(), "stopped");
    const NodeStatus status = f.program->Status(4);
    EXPECT_EQ(status.node, 4);
    EXPECT_EQ(status.caller, "John Doe");
    EXPECT_EQ(status.activity, c.activity);
    EXPECT_EQ(status.page_waiting, c.waiting);
    EXPECT_EQ(status.page_kind, c.kind);
    EXPECT_EQ(status.page_reason, c.reason);
  }
}

TEST(DoorPaging, ASysopKeyDuringTheDotsAnswersAtOnce) {
  ProgramFixture f;
  f.door.caller.page_bell = 0;
  f.CallerTypes(1, "1");
  f.CallerTypes(2, "hi\r");
  f.SysopPresses(2.5, "x");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(f.Sent().find("Please hold"), std::string::npos);
  EXPECT_NE(f.Sent().find(" The sysop has arrived."), std::string::npos);
  EXPECT_EQ(f.screen.BellCount(), 0u);  // the bell is off: silent dots, and no exit-screen beep
}

TEST(DoorEmergency, WrongPasswordIsLoggedMaskedAndEnds) {
  ProgramFixture f;
  f.CallerTypes(1, "4");
  f.CallerTypes(2, "abc\r");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(f.Sent().find("WRONG!"), std::string::npos);
  EXPECT_NE(f.Sent().find("Returning you to BBS. Sysop has been informed."), std::string::npos);
  EXPECT_EQ(f.Sent().find("abc"), std::string::npos);  // echoed as asterisks
  EXPECT_EQ(Entries(f.Log()).rfind("John Doe attempted to emergency page with a password of:\r\n***\r\n(((((", 0), 0u)
      << f.Log();
}

TEST(DoorEmergency, RightPasswordInAnyCasePagesWithAnEmptyReason) {
  ProgramFixture f;
  f.CallerTypes(1, "4");
  f.CallerTypes(2, "sECRET\r");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_EQ(f.Sent().find("WRONG!"), std::string::npos);
  EXPECT_NE(f.Log().find("password of:\r\n******\r\nJohn Doe's reason for page was:\r\n\r\n"), std::string::npos)
      << f.Log();
  EXPECT_EQ(f.Log().find("Secret"), std::string::npos);
}

TEST(DoorFeedback, OpensWithAFeedbackLine) {
  ProgramFixture f;
  f.CallerTypes(1, "3");
  f.CallerTypes(2, "my title\r");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(f.Log().find("John Doe attempted to give feedback, reason was:\r\nmy title\r\n"), std::string::npos);
  const std::string log = f.Log();
  EXPECT_TRUE(log.find("COMPUTER: Don't bother with the feedback, I'm right here.") != std::string::npos ||
              log.find("COMPUTER: Tell me all about 'my title' now.") != std::string::npos ||
              log.find("COMPUTER: Forget the feedback, just tell me now.") != std::string::npos)
      << log;
  EXPECT_EQ(f.Sent().find("Paging sysop"), std::string::npos);
}

// A caller who has paged and is on the chat screen by 12 s at the latest.
struct ChatFixture : ProgramFixture {
  ChatFixture() {
    CallerTypes(1, "1");
    CallerTypes(2, "chat\r");
  }
};

TEST(DoorChat, CallerLinesAreLoggedAsTypedAndAnswered) {
  ChatFixture f;
  f.CallerTypes(20, "Hello There\r");
  f.CallerTypes(40, "bye\r");
  EXPECT_EQ(f.Run(), "closed");
  const std::string log = f.Log();
  const auto hello = log.find("\r\n\r\nJohn Doe: Hello There\r\nCOMPUTER: ");
  const auto bye = log.find("\r\nJohn Doe: bye\r\n");
  ASSERT_NE(hello, std::string::npos) << log;
  EXPECT_LT(hello, bye);
  EXPECT_NE(log.find(Termination(), bye), std::string::npos);
}

TEST(DoorChat, CallerRowsWrapAtColumn79AndScrollAfterRow20) {
  ChatFixture f;
  // 78 characters fill row 15; the 79th goes on at row 16, where backspaces
  // stop at column 1. Then six lines carry the window past row 20.
  f.CallerTypes(20, std::string(78, 'a') + "b\b\b\b\r");
  std::string lines;
  for (char c = '1'; c <= '6'; ++c) lines += std::string("line ") + c + "\r";
  f.CallerTypes(21, lines);
  f.SysopPresses(30, "\x1b");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(f.Log().find("John Doe: " + std::string(78, 'a') + "\r\n"), std::string::npos) << f.Log();
  // Rows 15-20: the a's, an empty row, lines 1-4; line 4's Enter scrolled
  // rows 18-20 up to 15-17, and lines 5 and 6 went on at rows 18 and 19.
  CallerWindow& w = f.program->chat().caller_window();
  EXPECT_EQ(w.RowText(15), "line 2");
  EXPECT_EQ(w.RowText(17), "line 4");
  EXPECT_EQ(w.RowText(18), "line 5");
  EXPECT_EQ(w.RowText(19), "line 6");
  EXPECT_EQ(w.row, 20);
  EXPECT_EQ(w.column, 1);
}

TEST(DoorChat, F10TwiceLogsTheSysopsEntryHisLineAndHisLeaving) {
  ChatFixture f;
  f.SysopPresses(15, platform::keys::kF10);
  for (const char* key : {"h", "i", "\r"}) f.SysopPresses(16, key);
  f.CallerTypes(18, "who is this\r");  // logged, not answered
  f.SysopPresses(20, platform::keys::kF10);
  f.SysopPresses(21, "\x1b");
  EXPECT_EQ(f.Run(), "closed");
  const std::string log = f.Log();
  const auto entered = log.find("**** Sysop entered chat with John Doe at 14:05:");
  const auto sysop = log.find("\r\nSYSOP: hi\r\n");
  const auto caller = log.find("\r\nJohn Doe: who is this\r\n");
  const auto left = log.find("**** Sysop left chat with John Doe at 14:05:");
  ASSERT_NE(entered, std::string::npos) << log;
  EXPECT_LT(entered, sysop);
  EXPECT_LT(sysop, caller);
  EXPECT_LT(caller, left);
  EXPECT_EQ(log.substr(entered, left - entered).find("COMPUTER:"), std::string::npos) << log;
  EXPECT_NE(Plain(f.Sent()).find("hi"), std::string::npos);  // the caller sees the sysop's typing
}

TEST(DoorChat, LocalKeysAreTheCallersUntilTheSysopBreaksIn) {
  ProgramFixture f;
  f.MakeLocal();
  f.SysopPresses(1, "1");
  for (const char* key : {"c", "h", "a", "t", "\r"}) f.SysopPresses(2, key);
  for (const char* key : {"y", "o", "\r"}) f.SysopPresses(15, key);
  f.SysopPresses(20, platform::keys::kF10);
  for (const char* key : {"h", "e", "y", "\r"}) f.SysopPresses(21, key);
  f.SysopPresses(25, "\x1b");
  EXPECT_EQ(f.Run(), "closed");
  const std::string log = f.Log();
  EXPECT_NE(log.find("John Doe: yo\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("SYSOP: hey\r\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("John Doe: hey"), std::string::npos);
}

TEST(DoorChat, TheCallersTextIsNeverReadForCodes) {
  ChatFixture f;
  f.CallerTypes(20, "@CLS@ @X4F\r");
  f.SysopPresses(30, "\x1b");
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_NE(Plain(f.Sent()).find("@CLS@ @X4F"), std::string::npos);
  EXPECT_NE(f.Log().find("John Doe: @CLS@ @X4F\r\n"), std::string::npos);
}

TEST(DoorChat, RepliesGetTheCallersBoardsAndSysopsNames) {
  ChatFixture f;
  f.door.config.sysop_first_name = "PAT";
  f.SysopPresses(10, "\x1b");
  EXPECT_EQ(f.Run(), "closed");
  const engine::ReplyNames& names = f.program->chat().files().setup.names;
  EXPECT_EQ(names.caller, "John");
  EXPECT_EQ(names.board, "The Night Owl");
  EXPECT_EQ(names.sysop, "Pat");
}

// The sysop's Backspace erased at the cursor where the caller's typing left
// it: "qz" stayed and the caller's "vw" became "v".
TEST(DoorChat, TheSysopsBackspaceErasesInTheUpperWindow) {
  ChatFixture f;
  f.SysopPresses(20, platform::keys::kF10);
  for (const char* key : {"q", "z"}) f.SysopPresses(21, key);
  f.CallerTypes(22, "vw");
  f.SysopPresses(23, "\b");
  f.SysopPresses(24, "\r");
  f.StopAt(25);
  EXPECT_EQ(f.Run(), "stopped");
  const int row = f.program->chat().files().state->upper.row - 1;
  EXPECT_EQ(f.RowTrimmed(row), "q");
  EXPECT_EQ(f.RowTrimmed(15), "vw");
  const auto entries = f.LogEntries();
  ASSERT_GE(entries.size(), 2u);
  EXPECT_EQ(entries.back(), "SYSOP: q");
  EXPECT_EQ(entries[entries.size() - 2].rfind("**** Sysop entered chat with John Doe at ", 0), 0u);
}

// The engine's half-typed row went on with the sysop's typing and was
// logged as his ("SYSOP: Whichj file? THe list is under F at Good idea").
TEST(DoorChat, F10WhileTheEngineTypesEndsItsRowThere) {
  ChatFixture f;
  f.dir.Write("speeds.dat", "5\r\n1\r\n1\r\n0\r\n0\r\n0\r\n");  // slow: the opening is still being typed
  f.SysopPresses(14, platform::keys::kF10);
  for (const char* key : {"h", "i", "\r"}) f.SysopPresses(15, key);
  f.StopAt(16);
  EXPECT_EQ(f.Run(), "stopped");
  const std::string reply = f.program->chat().files().state->reply;  // the opening line, interrupted
  const auto entries = f.LogEntries();
  const auto entered = std::find_if(entries.begin(), entries.end(),
                                    [](const std::string& e) { return e.rfind("**** Sysop entered", 0) == 0; });
  ASSERT_NE(entered, entries.end());
  ASSERT_NE(entered, entries.begin());
  const std::string computer = *(entered - 1);
  ASSERT_EQ(computer.rfind("COMPUTER: ", 0), 0u) << computer;
  const std::string typed = computer.substr(10);
  EXPECT_FALSE(typed.empty());
  EXPECT_LT(typed.size(), reply.size());
  EXPECT_EQ(reply.rfind(typed, 0), 0u) << reply;
  ASSERT_NE(entered + 1, entries.end());
  EXPECT_EQ(*(entered + 1), "SYSOP: hi");
  EXPECT_EQ(entered + 2, entries.end());  // the engine typed nothing more
  // On the screen: the computer's row as far as it got, the sysop's below it.
  EXPECT_EQ(f.RowTrimmed(5), typed);
  EXPECT_EQ(f.RowTrimmed(6), "hi");
}

// A sysop who went while broken in left the caller with nobody: the
// engine stayed silent and the listing said "sysop in the chat".
TEST(DoorChat, TheSysopWhoGoesLeavesTheChatAndTheEngineAnswersAgain) {
  ChatFixture f;
  f.keyboard.SitsUntil(f.start + std::chrono::seconds(25));  // then his terminal closes
  f.SysopPresses(15, platform::keys::kF10);
  for (const char* key : {"h", "i", "\r"}) f.SysopPresses(16, key);
  f.CallerTypes(30, "are you still there?\r");
  f.StopAt(50);
  EXPECT_EQ(f.Run(), "stopped");
  EXPECT_FALSE(f.program->session().sysop_in_chat);
  EXPECT_EQ(f.program->activity().now, Activity::kChatEngine);
  const auto entries = f.LogEntries();
  const auto left = std::find_if(entries.begin(), entries.end(),
                                 [](const std::string& e) { return e.rfind("**** Sysop left chat", 0) == 0; });
  ASSERT_NE(left, entries.end());
  EXPECT_EQ(*left, "**** Sysop left chat with John Doe at 14:05:34 ****");
  EXPECT_EQ(*(left - 1), "SYSOP: hi");
  const auto line = std::find(left, entries.end(), "John Doe: are you still there?");
  ASSERT_NE(line, entries.end());
  ASSERT_NE(line + 1, entries.end());
  EXPECT_EQ((line + 1)->rfind("COMPUTER: ", 0), 0u);  // answered
  EXPECT_GT((line + 1)->size(), 10u);
}

// The rows were cleared with 81 blanks, the last of which wrapped onto the
// banner under the upper window and took its first character.
TEST(DoorChat, ScrollingWindowsLeaveTheRowsAroundThemAsDrawn) {
  ChatFixture before;
  before.StopAt(14);
  EXPECT_EQ(before.Run(), "stopped");
  ChatFixture after;
  after.SysopPresses(14, platform::keys::kF10);
  for (int i = 0; i < 7; ++i) after.SysopPresses(15, "\r");
  std::string lines;
  for (int i = 0; i < 7; ++i) lines += "line\r";
  after.CallerTypes(16, lines);
  after.StopAt(20);
  EXPECT_EQ(after.Run(), "stopped");
  // Both windows have scrolled: seven rows ended in each.
  ASSERT_EQ(after.program->chat().caller_window().row, 19);
  ASSERT_EQ(after.program->chat().files().state->upper.row, 10);
  for (const int row : {4, 11, 12, 13, 14, 21, 22}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(after.Row(row), before.Row(row));
  }
  EXPECT_NE(before.RowTrimmed(11), "");
}

// "...typing w" / "hen it goes...": the caller's rows were cut in the
// middle of words.
TEST(DoorChat, CallerRowsBreakAtTheirLastBlank) {
  ChatFixture f;
  const std::string words = "Well, the quick brown fox jumps over the lazy dog while the sysop is typing when it goes";
  f.CallerTypes(20, words + " round");
  f.StopAt(30);
  EXPECT_EQ(f.Run(), "stopped");
  EXPECT_EQ(f.RowTrimmed(15), "Well, the quick brown fox jumps over the lazy dog while the sysop is typing");
  EXPECT_EQ(f.RowTrimmed(16), "when it goes round");
  CallerWindow& w = f.program->chat().caller_window();
  EXPECT_EQ(w.line, words + " round");  // one line, going on
  EXPECT_EQ(w.RowText(15), "Well, the quick brown fox jumps over the lazy dog while the sysop is typing ");
  EXPECT_EQ(w.row, 16);
  EXPECT_EQ(w.column, 19);
}

// "Hello?ve 1 minute remaining.": a warning written during the chat landed
// in a window, and the engine's next characters went on from wherever it
// left the cursor, in its colour.
TEST(DoorChat, ATimeWarningKeepsOffTheWindows) {
  ChatFixture f;
  f.door.caller.end_minute = 14 * 60 + 7;  // the 1-minute warning at 14:06:00 (51 s), in the chat
  f.CallerTypes(30, "hello there\r");
  f.CallerTypes(48, "how are you doing today my friend\r");  // answered while the minute turns
  f.StopAt(51.5);
  EXPECT_EQ(f.Run(), "stopped");
  ASSERT_EQ(f.door.session.warning_level, 1);
  EXPECT_EQ(f.RowTrimmed(21), "You have 1 minute remaining.");
  EXPECT_NE(f.Sent().find("\x1b[21;1f"), std::string::npos);  // on the caller's screen there too
  // The windows hold what was typed in them and nothing else, in their colours.
  engine::UpperWindow& upper = f.program->chat().files().state->upper;
  for (int row = engine::UpperWindow::kFirstRow; row <= engine::UpperWindow::kLastRow; ++row) {
    SCOPED_TRACE(row);
    const std::string text = row < upper.row    ? std::string(engine::LoggedRow(upper.RowText(row)))
                             : row == upper.row ? upper.current
                                                : "";
    EXPECT_EQ(f.RowTrimmed(row), text);
    for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
      if (f.screen.CharAt(row, column) != ' ') {
        EXPECT_EQ(f.screen.AttributeAt(row, column), 0x09) << column;
      }
    }
  }
  CallerWindow& w = f.program->chat().caller_window();
  for (int row = CallerWindow::kFirstRow; row <= CallerWindow::kLastRow; ++row) {
    EXPECT_EQ(f.RowTrimmed(row), row < w.row ? w.RowText(row) : "") << row;
  }
}

TEST(DoorChat, TheSysopsRowsBreakAtTheirLastBlankAndStayHis) {
  ChatFixture f;
  f.SysopPresses(14, platform::keys::kF10);
  const std::string words = "Well, the quick brown fox jumps over the lazy dog while the sysop is typing when it goes";
  for (const char c : words + " round") f.SysopPresses(15, std::string(1, c));
  f.StopAt(16);
  EXPECT_EQ(f.Run(), "stopped");
  const int row = f.program->chat().files().state->upper.row;
  EXPECT_EQ(f.RowTrimmed(row - 1), "Well, the quick brown fox jumps over the lazy dog while the sysop is typing");
  EXPECT_EQ(f.RowTrimmed(row), "when it goes round");
  EXPECT_EQ(f.LogEntries().back(), "SYSOP: Well, the quick brown fox jumps over the lazy dog while the sysop is typing");
  EXPECT_EQ(f.program->chat().files().state->upper.voice, engine::UpperWindow::Voice::kSysop);  // the word went on as his
}

TEST(DoorChat, ASilentCallerIsPromptedAndTheChatEnds) {
  ChatFixture f;
  EXPECT_EQ(f.Run(), "closed");
  EXPECT_GE(Count(f.Log(), "COMPUTER: "), 5);  // the opening line and the prompts
  EXPECT_NE(f.Log().find(Termination()), std::string::npos);
}

}  // namespace
}  // namespace gabblebox::door

namespace gabblebox::door {
namespace {

TEST(DoorKeyLine, ShowsTheBellAndTheChatStateOnRow25) {
  struct Case {
    float bell;
    bool in_chat;
    std::string row;
    std::uint8_t state_attribute;  // of columns 76-78
  };
  const std::string shell = "          F5-Shell to DOS           F10-Enter Chat:";
  for (const Case& c : {Case{0, false, " F4-Toggle page bell:OFF" + shell + "OFF", 0x70},
                        Case{-1, true, " F4-Toggle page bell:ON " + shell + "ON", 0x74}}) {
    testing::ProgramFixture f;
    f.door.caller.page_bell = c.bell;
    DrawKeyLine(f.door, {.sysop_in_chat = c.in_chat});
    DrawKeyLine(f.door, {.sysop_in_chat = c.in_chat});  // a redraw draws the same bar
    EXPECT_EQ(f.RowTrimmed(25), c.row);
    EXPECT_EQ(f.screen.AttributeAt(25, 2), 0x70);  // black on grey
    EXPECT_EQ(f.screen.AttributeAt(25, 76), c.state_attribute);
    EXPECT_EQ(f.Sent(), "");  // nothing of it reaches the caller
  }
}

}  // namespace
}  // namespace gabblebox::door
