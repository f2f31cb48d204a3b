// natterport in a local session on the sysop's terminal (tmux): the local
// log-on, the key line on row 25, F4 flipping the bell, the sysop answering
// the page during the dots, F10 breaking in, his typing in the upper window
// and in the chat log, and ESC ending at the exit screen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::ReadFile;
using gabblebox::e2e::Shell;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class LocalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    char dir_template[] = "/tmp/natterport-local-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    gabblebox::testing::CopyBundled(dir_, {"talk.dat", "key.lst", "chat1.asc", "chat2.asc", "local.cfg"});
    std::ofstream(dir_ + "/speeds.dat", std::ios::binary) << gabblebox::testing::kFastSpeeds;
    tmux_ = "tmux -L natterport-local-" + std::to_string(::getpid()) + " -f /dev/null ";
    Shell(tmux_ + "new-session -d -x 80 -y 25 -c " + dir_ + " '" + GABBLEBOX_NATTERPORT +
          " local.cfg LOCAL; echo EXIT=$?; sleep 30'");
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Pane(bool colours = false) { return Shell(tmux_ + "capture-pane -p" + (colours ? " -e" : "")); }
  void Keys(const std::string& keys) { Shell(tmux_ + "send-keys " + keys); }
  // Waits until the screen shows `text`; the screen by then.
  std::string PaneShows(const std::string& text, bool colours = false) {
    std::string pane;
    for (const auto until = Clock::now() + 15s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
      pane = Pane(colours);
      if (pane.find(text) != std::string::npos) break;
    }
    return pane;
  }
  std::string LastRow(const std::string& pane) {
    std::string trimmed = pane.substr(0, pane.find_last_not_of('\n') + 1);
    return trimmed.substr(trimmed.rfind('\n') + 1);
  }

  std::string dir_, tmux_;
};

TEST_F(LocalSession, KeyLineBellBreakInAndTheExitScreen) {
  PaneShows("full complete name?");
  Keys("'Ann Caller' Enter");
  PaneShows("ANSI graphics");
  Keys("y Enter");
  std::string pane = PaneShows("Download Gabblebox");
  EXPECT_NE(LastRow(pane).find(" F4-Toggle page bell:ON           F5-Shell to DOS           F10-Enter Chat:OFF"),
            std::string::npos)
      << pane;
  EXPECT_NE(pane.find("Gabblebox 1.2"), std::string::npos);  // the status line names the program
  Keys("F4");
  pane = PaneShows("page bell:OFF");
  EXPECT_NE(pane.find("6. Download Gabblebox"), std::string::npos);  // still at the menu

  Keys("1");
  PaneShows("Reason:");
  Keys("'a word' Enter");
  PaneShows("Paging sysop");
  Keys("x");  // the sysop answers during the dots
  pane = PaneShows("The sysop has arrived.");
  EXPECT_EQ(pane.find("Please hold"), std::string::npos);
  PaneShows("Ann Caller\xE2\x89\xA1=");  // the caller's banner, with its frame (240 is U+2261)

  Keys("F10");
  PaneShows("Enter Chat:ON");
  pane = Pane(true);
  EXPECT_NE(LastRow(pane).find("\x1b[31mON "), std::string::npos) << pane;  // red on the grey bar
  Keys("'hello from the sysop' Enter");
  pane = PaneShows("hello from the sysop");
  const std::size_t row = std::count(pane.begin(), pane.begin() + static_cast<long>(pane.find("hello from")), '\n') + 1;
  EXPECT_GE(row, 5u);  // in the upper window, rows 5 to 10
  EXPECT_LE(row, 10u);
  Keys("F10");
  PaneShows("Enter Chat:OFF");

  Keys("Escape");
  pane = PaneShows("Gabblebox v 1.2");
  EXPECT_NE(LastRow(pane).find("F10-Enter Chat:OFF"), std::string::npos) << pane;
  // The exit screen stays on the terminal, with the shell's output below it.
  pane = PaneShows("EXIT=0");
  ASSERT_NE(pane.find("EXIT=0"), std::string::npos) << pane;
  EXPECT_LT(pane.find("Gabblebox v 1.2"), pane.find("EXIT=0")) << pane;
  EXPECT_LT(pane.find("F10-Enter Chat:OFF"), pane.find("EXIT=0")) << pane;
  // The log-on's questions, answered at the terminal, are not repeated under it.
  EXPECT_EQ(pane.find("full complete name"), std::string::npos) << pane;
  const std::string log = ReadFile(dir_ + "/chatlog.txt");
  const auto entered = log.find("**** Sysop entered chat with Ann Caller at ");
  const auto line = log.find("\r\nSYSOP: hello from the sysop\r\n");
  const auto left = log.find("**** Sysop left chat with Ann Caller at ");
  EXPECT_LT(entered, line) << log;
  EXPECT_LT(line, left) << log;
  EXPECT_NE(log.find("((((( Ann Caller TERMINATED FROM GABBLEBOX AT "), std::string::npos);
}

}  // namespace
