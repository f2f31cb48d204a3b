// talk in virtual time: start-up and its failures, the data-directory
// report, the menu (the blank shortcut, Enter, the status item), the line
// editor, the emergency page, the chat screen's rows and the console's
// conversation differences, the exit screen.

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <string>
#include <utility>

#include "console/console_program.h"
#include "engine/engine_flavour.h"
#include "platform/files.h"
#include "platform/pc_keys.h"
#include "platform/signal_watch.h"
#include "bundled_data.h"
#include "scripted_keyboard.h"
#include "temp_dir.h"

namespace gabblebox::console {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNames = "x\r\nThe Night Owl\r\nSam\r\nSysop\r\nSecret\r\nAnn Caller\r\n100000\r\n-\r\n";

struct ConsoleFixture {
  explicit ConsoleFixture(const std::string& names = kNames, std::uint64_t seed = 5) : random(seed) {
    dir.Write("names.dat", names);
    dir.Write("talk.dat", gabblebox::testing::BundledFile("talk.dat"));
    dir.Write("key.lst", gabblebox::testing::BundledFile("key.lst"));
    dir.Write("speeds.dat", "100\r\n1\r\n1\r\n0\r\n0\r\n0\r\n");
    dir.Write("chat1.asc", "MENU ART\r\n\r\n");
    dir.Write("chat2.asc", "CHAT ART\r\n\r\n");
    MakeProgram(dir.path());
  }
  // Makes the program again over the data directory `data_dir`, watching
  // `signals` when given.
  void MakeProgram(const std::string& data_dir, platform::SignalWatch* signals = nullptr) {
    ConsoleProgramOptions options;
    options.data_dir = data_dir;
    options.signals = signals;
    options.waits.sleep = [this](platform::MonoTime deadline) { clock.AdvanceTo(deadline); };
    program = std::make_unique<ConsoleProgram>(console, clock, random, std::move(options));
  }
  // Keys typed at `seconds` after the start, one by one.
  void Types(double seconds, const std::string& keys) {
    for (char c : keys) Press(seconds, std::string(1, c));
  }
  void Press(double seconds, const std::string& key) {
    keyboard.Press(key, start + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                    std::chrono::duration<double>(seconds)));
  }
  std::string Log() const { return dir.Read("chatlog.txt"); }
  // Runs until the scripted keys are used up and the program waits for more.
  void RunUntilOutOfKeys() {
    keyboard.StopWhenOutOfKeys();
    EXPECT_THROW(program->Run(), gabblebox::testing::OutOfKeys);
  }
  std::string Row(int row) const {
    std::string text;
    for (int column = 1; column <= platform::kScreenColumns; ++column) text += static_cast<char>(screen.CharAt(row, column));
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  bool Shows(const std::string& text) const {
    for (int row = 1; row <= platform::kScreenRows; ++row) {
      if (Row(row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  gabblebox::testing::TempDir dir;
  platform::FakeClock clock{{2026, 3, 7, 14, 5, 9, 0}};
  platform::MonoTime start = clock.Monotonic();
  platform::TextScreen screen{false};
  gabblebox::testing::ScriptedKeyboard keyboard{clock, screen};
  platform::ConsoleScreen console{screen, nullptr, &keyboard};
  platform::Random random;
  std::unique_ptr<ConsoleProgram> program;
};

const std::string kTermination = "((((( USER TERMINATED FROM GABBLEBOX AT ";

TEST(ConsoleStartUp, AnEmptyNamesDatAsksForTheSetUpProgramAndLogsNothing) {
  ConsoleFixture f("");
  EXPECT_EQ(f.program->Run(), 1);
  EXPECT_EQ(f.Row(2), " Run startup.exe first to use Gabblebox.");
  EXPECT_FALSE(platform::PathExists(f.dir.path() + "/chatlog.txt"));
}

// A failure ends at the exit screen; once the log is open, its termination
// entry says what failed.
TEST(ConsoleStartUp, FailuresEndAtTheExitScreenAndTheLogSaysWhy) {
  struct Case {
    const char* what;
    std::string names, file, bytes;
    bool log_open;
  };
  const Case cases[] = {
      {"seven lines", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n", "", "", false},
      {"talk.dat without sections", kNames, "talk.dat", "garbage\r\n", true},
      {"no chat1.asc", kNames, "chat1.asc", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleFixture f(c.names);
    if (c.file == "chat1.asc") std::remove((f.dir.path() + "/chat1.asc").c_str());
    else if (!c.file.empty()) f.dir.Write(c.file, c.bytes);
    EXPECT_EQ(f.program->Run(), 1);
    EXPECT_FALSE(f.program->failure_reason().empty());
    EXPECT_NE(f.Row(10).find("=\xF0Gabblebox v 1.2\xF0="), std::string::npos) << f.Row(10);  // the exit banner
    if (c.log_open) {
      EXPECT_NE(f.Log().find(kTermination + "14:05:09, FAILURE: " + f.program->failure_reason() + ")))))\r\n"),
                std::string::npos)
          << f.Log();
    } else {
      EXPECT_EQ(f.Log().find("TERMINATED"), std::string::npos);
    }
  }
}

TEST(ConsoleEnd, ASignalEndsTheRunWithItsReasonInTheLog) {
  const struct {
    int signal_number;
    const char* reason;
  } cases[] = {{SIGTERM, "STOPPED BY A SIGNAL"}, {SIGINT, "STOPPED BY A SIGNAL"}, {SIGHUP, "HUNG UP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    ConsoleFixture f;
    platform::SignalWatch watch;
    f.MakeProgram(f.dir.path(), &watch);
    platform::SignalWatch::Notify(c.signal_number);  // taken at the menu's first wait
    EXPECT_EQ(f.program->Run(), 0);
    EXPECT_NE(f.Log().find(kTermination + "14:05:09, " + c.reason + ")))))\r\n"), std::string::npos) << f.Log();
    EXPECT_NE(f.Row(10).find("=\xF0Gabblebox v 1.2\xF0="), std::string::npos) << f.Row(10);  // the exit banner
  }
}

TEST(ConsoleStartUp, AnEmptyTalkDatStopsAtOnce) {
  ConsoleFixture f;
  f.dir.Write("talk.dat", "");
  EXPECT_EQ(f.program->Run(), 1);
  EXPECT_EQ(f.Row(2), " Missing TALK.DAT!");
  EXPECT_EQ(f.Log().find("NEW USER"), std::string::npos);
}

TEST(ConsoleStartUp, WithoutADataDirectoryTheReportSaysWhatIsNeeded) {
  ConsoleFixture f;
  f.MakeProgram("");
  EXPECT_EQ(f.program->Run(), 1);
  EXPECT_EQ(f.Row(1), "Subdirectory data not found!");
  EXPECT_EQ(f.Row(3), "chat1.asc");
  EXPECT_EQ(f.Row(8), "talk.loc");
  EXPECT_EQ(f.Row(11), "will automatically create subdirectory data.");
  EXPECT_EQ(f.screen.AttributeAt(1, 1), 0x0E);  // yellow
  EXPECT_EQ(f.screen.AttributeAt(3, 1), 0x0F);  // white
}

TEST(ConsoleMenu, ABlankShowsOnlyTheFirstItemAndQuitEndsNormally) {
  ConsoleFixture f;
  f.Types(0, " ");
  f.Types(1, "65");
  EXPECT_EQ(f.program->Run(), 0);
  const std::string log = f.Log();
  EXPECT_NE(log.find("\r\nUser quit Gabblebox before paging or feedback.\r\n" + kTermination), std::string::npos) << log;
  // The termination entry has no blank before ")))))".
  EXPECT_NE(log.find(":10)))))\r\n"), std::string::npos) << log;  // quit at 14:05:10
}

TEST(ConsoleStartUp, RepliesGetTheNamesOfNamesDat) {
  ConsoleFixture f;
  f.RunUntilOutOfKeys();  // at the menu, after start-up
  const engine::ReplyNames& names = f.program->chat().files().setup.names;
  EXPECT_EQ(names.caller, "Ann");
  EXPECT_EQ(names.board, "The Night Owl");
  EXPECT_EQ(names.sysop, "Sam");
}

TEST(ConsoleMenu, TheBlankShortcutAndEnterRedrawing) {
  ConsoleFixture f;
  f.Types(0, " ");
  f.RunUntilOutOfKeys();
  EXPECT_EQ(f.Row(3), "1. Page sysop");  // after the screen file's two lines
  EXPECT_EQ(f.Row(4), "");
  EXPECT_EQ(f.screen.AttributeAt(3, 1), 0x0C);  // the number in light red
  EXPECT_EQ(f.screen.AttributeAt(3, 4), 0x04);  // the label in red

  ConsoleFixture g;
  g.Types(0, " ");
  g.Types(1, "\r");  // Enter draws the whole menu again
  g.RunUntilOutOfKeys();
  EXPECT_EQ(g.Row(7), "5. Quit");
}

TEST(ConsoleMenu, StatusTwiceWritesTwoLinesAndTwoEntriesWithoutARedraw) {
  ConsoleFixture f;
  f.Types(1, "2");
  f.Types(5, "2");
  f.RunUntilOutOfKeys();
  EXPECT_EQ(f.Row(8), " Sysop is currently...AVAILABLE");
  EXPECT_EQ(f.Row(9), " Sysop is currently...AVAILABLE");
  EXPECT_EQ(f.Row(1), "MENU ART");
  std::string log = f.Log();
  EXPECT_NE(log.find("User checked sysop availability.\r\nUser checked sysop availability.\r\n"), std::string::npos);
}

TEST(ConsoleLineEditor, SixtyOneCharactersMaskingAndNoExtendedKeys) {
  ConsoleFixture f;
  f.Types(1, "1");
  f.Types(2, std::string(70, 'r'));
  f.Press(3, platform::keys::kLeftArrow);  // an arrow adds nothing
  f.Types(3, "\b\r");
  f.RunUntilOutOfKeys();
  EXPECT_NE(f.Log().find("The user's reason for page was:\r\n" + std::string(60, 'r') + "\r\n"), std::string::npos)
      << f.Log();

  ConsoleFixture g;
  g.Types(1, "4");
  g.Types(2, "abc\b\r");
  EXPECT_EQ(g.program->Run(), 0);  // a wrong password ends the run
  EXPECT_NE(g.Log().find("User attempted to emergency page with a password of:\r\n**\r\n" + kTermination),
            std::string::npos)
      << g.Log();
}

TEST(ConsoleEmergency, TheRightPasswordInAnyCaseReachesTheChat) {
  ConsoleFixture f;
  f.Types(1, "4");
  f.Types(2, "sECRET\r");
  f.Types(20, "bye\r");
  EXPECT_EQ(f.program->Run(), 0);
  const std::string log = f.Log();
  EXPECT_NE(log.find("password of:\r\n******\r\n\r\nCOMPUTER: "), std::string::npos) << log;
  EXPECT_EQ(log.find("Secret"), std::string::npos);
  EXPECT_EQ(log.find("reason for page"), std::string::npos);  // no paging line for an emergency
}

// A caller on the chat screen by 10 s at the latest.
struct ChatFixture : ConsoleFixture {
  ChatFixture() {
    Types(1, "1");
    Types(2, "chat\r");
  }
};

TEST(ConsoleChat, RowsHoldSeventyNineCharactersAndLinesAreLogged) {
  ChatFixture f;
  f.Types(15, std::string(79, 'a') + "b");
  f.RunUntilOutOfKeys();
  EXPECT_EQ(f.Row(15), std::string(79, 'a'));
  EXPECT_EQ(f.Row(16), "b");
  EXPECT_EQ(f.program->chat().caller_window().row, 16);

  ChatFixture g;
  g.Types(15, "Hello There\r");
  g.Types(40, "bye\r");
  EXPECT_EQ(g.program->Run(), 0);
  const std::string log = g.Log();
  EXPECT_NE(log.find("\r\n\r\nUSER: Hello There\r\n\r\nCOMPUTER: "), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nUSER: bye\r\n"), std::string::npos);
  EXPECT_NE(log.find(kTermination), std::string::npos);
}

// The caller's rows were cut in the middle of words.
TEST(ConsoleChat, CallerRowsBreakAtTheirLastBlank) {
  ChatFixture f;
  const std::string words = "Well, the quick brown fox jumps over the lazy dog while the sysop is typing when it goes";
  f.Types(15, words + " round");
  f.RunUntilOutOfKeys();
  EXPECT_EQ(f.Row(15), "Well, the quick brown fox jumps over the lazy dog while the sysop is typing");
  EXPECT_EQ(f.Row(16), "when it goes round");
  EXPECT_EQ(f.program->chat().caller_window().row, 16);
  EXPECT_EQ(f.program->chat().caller_window().column, 19);
}

TEST(ConsoleChat, AReplyIsLoggedWhenItsThinkingPauseBeginsEvenWhenDropped) {
  ChatFixture f;
  f.Types(15, "how are you\r");
  f.Types(15.01, "x");  // a key during the thinking pause drops the reply
  f.RunUntilOutOfKeys();
  const std::string log = f.Log();
  const auto line = log.find("USER: how are you\r\n\r\nCOMPUTER: ");
  ASSERT_NE(line, std::string::npos) << log;
  const std::string reply = log.substr(line + 31, log.find("\r\n", line + 31) - line - 31);
  EXPECT_FALSE(f.Shows(reply)) << reply;  // logged, never typed
}

TEST(ConsoleChat, TheLogFileRequestPretendsToSendIt) {
  ChatFixture f;
  f.Types(15, "I wanna download the logfile\r");
  f.Types(40, "bye\r");
  EXPECT_EQ(f.program->Run(), 0);
  const std::string log = f.Log();
  const auto really = log.find("COMPUTER: Really? Ok, hold on...");
  ASSERT_NE(really, std::string::npos) << log;
  EXPECT_LT(really, log.find("COMPUTER: Ok, there you go. Enjoy!"));
  EXPECT_LT(log.find("Enjoy!"), log.find("USER: bye"));  // the chat went on
}

TEST(ConsoleChat, ByeWhileTheComputerTypesEndsTheRun) {
  ChatFixture f;
  const double bye_at = 16.5;  // past the thinking pause, while it types
  f.Types(15, "tell me about the files\r");
  f.Types(bye_at, "bye\r");
  EXPECT_EQ(f.program->Run(), 0);
  EXPECT_NE(f.Log().find(kTermination), std::string::npos);
  // Ended by the pause a bye while it types takes, not after typing the
  // reply out.
  const double ended = std::chrono::duration<double>(f.clock.Monotonic() - f.start).count();
  EXPECT_NEAR(ended, bye_at + engine::EngineFlavour::Console().bye_while_typing_pause.count(), 0.05);
}

TEST(ConsoleExit, TheBannerAndTheStarsOfTheExitScreen) {
  ConsoleFixture f;
  f.Types(1, "5");
  EXPECT_EQ(f.program->Run(), 0);
  // Row 10: the banner with its frame, from column 1 to 77.
  const std::string banner = f.Row(10);
  EXPECT_NE(banner.find("=\xF0Gabblebox v 1.2\xF0="), std::string::npos) << banner;
  EXPECT_EQ(banner.size(), 77u);
  int stars = 0;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      const auto c = f.screen.CharAt(row, column);
      if (c == 0xF9 || c == 0xFA) {
        ++stars;
        EXPECT_LE(row, 23);
      }
    }
  }
  EXPECT_GT(stars, 80);  // 100, less those under the banner or on one cell
  EXPECT_LE(stars, 100);
  EXPECT_EQ(f.screen.BellCount(), 1u);
}

}  // namespace
}  // namespace gabblebox::console
