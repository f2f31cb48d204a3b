// talk inside tmux, as a person at the console uses it: installed in a data
// subdirectory, driven with send-keys through a page and a short chat; the
// screen's glyphs and colours, the replies and the console's chat log; a
// SIGTERM that ends the run in order and gives the terminal back.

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

class Talk : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    char dir_template[] = "/tmp/talk-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    const std::string data = dir_ + "/data";
    std::filesystem::create_directory(data);
    gabblebox::testing::CopyBundled(data, {"talk.dat", "key.lst", "chat1.asc", "chat2.asc", "names.dat"});
    std::ofstream(data + "/speeds.dat", std::ios::binary) << gabblebox::testing::kFastSpeeds;
    tmux_ = "tmux -L talk-e2e-" + std::to_string(::getpid()) + " -f /dev/null ";
    Shell(tmux_ + "new-session -d -x 80 -y 25 -c " + dir_ + " '" + GABBLEBOX_TALK +
          "; echo EXIT=$?; stty -a | grep -o -- \"-*icanon\"; sleep 30'");
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Pane(bool colours = false) { return Shell(tmux_ + "capture-pane -p" + (colours ? " -e" : "")); }
  void Keys(const std::string& keys) { Shell(tmux_ + "send-keys " + keys); }
  std::string PaneShows(const std::string& text, bool colours = false, std::chrono::seconds limit = 15s) {
    std::string pane;
    for (const auto until = Clock::now() + limit; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
      pane = Pane(colours);
      if (pane.find(text) != std::string::npos) break;
    }
    return pane;
  }
  std::string Log() { return ReadFile(dir_ + "/data/chatlog.txt"); }

  std::string dir_, tmux_;
};

TEST_F(Talk, APageAndAShortChat) {
  PaneShows("5. Quit");
  std::string pane = Pane(true);
  EXPECT_NE(pane.find("\x1b[91m1.\x1b[31m Page sysop"), std::string::npos) << pane;  // light red number, red label
  Keys("1");
  PaneShows("Reason:");
  Keys("'want to chat' Enter");
  PaneShows("Please hold");
  pane = PaneShows("The sysop has arrived.");
  pane = PaneShows("Visitor\xE2\x89\xA1=");  // the caller's banner, its frame glyph (240) as U+2261
  EXPECT_NE(pane.find("\xC2\xB7"), std::string::npos);  // the dotted lines' 250 as U+00B7
  Keys("'hello there' Enter");
  pane = PaneShows("hello there");
  ASSERT_NE(pane.find("hello there"), std::string::npos);
  for (const auto until = Clock::now() + 20s; Log().find("USER: hello there\r\n\r\nCOMPUTER: ") == std::string::npos &&
                                              Clock::now() < until;) {
    std::this_thread::sleep_for(50ms);
  }
  Keys("bye Enter");
  pane = PaneShows("EXIT=0", false, 30s);
  ASSERT_NE(pane.find("EXIT=0"), std::string::npos) << pane;
  // The exit screen stays on the terminal, with the shell's output below it.
  EXPECT_LT(pane.find("Gabblebox v 1.2"), pane.find("EXIT=0")) << pane;
  const std::string log = Log();
  EXPECT_NE(log.find("The user's reason for page was:\r\nwant to chat\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\n\r\nUSER: hello there\r\n\r\nCOMPUTER: "), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nUSER: bye\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("((((( USER TERMINATED FROM GABBLEBOX AT "), std::string::npos) << log;
}

TEST_F(Talk, SigtermEndsTheRunInOrderAndGivesTheTerminalBack) {
  PaneShows("5. Quit");
  const std::string shell_pid = Shell(tmux_ + "list-panes -F '#{pane_pid}'");
  Shell("pkill -TERM -P " + shell_pid.substr(0, shell_pid.find('\n')) + " talk");
  const std::string pane = PaneShows("EXIT=0");
  EXPECT_NE(pane.find("EXIT=0"), std::string::npos) << pane;
  EXPECT_NE(PaneShows("EXIT=0\nicanon").find("EXIT=0\nicanon"), std::string::npos) << Pane();  // cooked mode again
  EXPECT_NE(Log().find("((((( USER TERMINATED FROM GABBLEBOX AT "), std::string::npos);
  EXPECT_NE(Log().find(", STOPPED BY A SIGNAL)))))\r\n"), std::string::npos) << Log();
}

}  // namespace
