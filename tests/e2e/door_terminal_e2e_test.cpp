// The door harness on the sysop's terminal (a real terminal emulator, tmux)
// and on a caller's line (a pty) at once: the local screen shows what the
// caller sees with the status line below it, the caller's keys are echoed on
// both sides, and the sysop's F10 and Escape open and close a chat.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "door_e2e_support.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using gabblebox::e2e::Shell;

class DoorOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    char dir_template[] = "/tmp/gabblebox-term-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    const std::string config = gabblebox::e2e::WriteDoorFiles(dir_);
    ASSERT_TRUE(caller_.Ok());
    tmux_ = "tmux -L gabblebox-term-" + std::to_string(::getpid()) + " -f /dev/null ";
    const std::string door = std::string(GABBLEBOX_DOOR_HARNESS) + " " + config + " DOORSYS";
    Shell(tmux_ + "new-session -d -x 80 -y 25 -e NATTERPORT_COM1=" + caller_.SlavePath() +
        " -e DOOR_HARNESS_PROMPT=1 -e DOOR_HARNESS_PAUSE=0 '" + door + "; sleep 30'");
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
    // The door may still be replacing its drop file as tmux goes: try again.
    for (int i = 0; i < 50 && !dir_.empty(); ++i) {
      std::error_code error;
      std::filesystem::remove_all(dir_, error);
      if (!error) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

  std::string Pane() { return Shell(tmux_ + "capture-pane -p"); }
  void SysopTypes(const std::string& keys) { Shell(tmux_ + "send-keys " + keys); }
  void CallerTypes(const std::string& text) { ASSERT_TRUE(caller_.Types(text)); }

  // Waits until the sysop's screen shows `text`; what it shows by then.
  std::string PaneShows(const std::string& text) {
    std::string pane;
    for (const auto until = Clock::now() + 10s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
      pane = Pane();
      if (pane.find(text) != std::string::npos) break;
    }
    return pane;
  }
  // Reads the caller's side until `text` has come (or ten seconds have passed).
  std::string CallerSees(const std::string& text) { return caller_.ReadsUntil(text, 10s); }

  std::string dir_, tmux_;
  gabblebox::e2e::CallerPty caller_;
};

TEST_F(DoorOnTerminal, TheSysopSeesTheSessionAndCanBreakInWithAChat) {
  std::string pane = PaneShows("Your name?");  // the pane drops trailing blanks
  ASSERT_NE(pane.find("Your name?"), std::string::npos) << pane;
  EXPECT_NE(pane.find("Harness 1.0"), std::string::npos) << pane;  // the status line
  CallerSees("Your name? ");

  CallerTypes("Bo");
  EXPECT_NE(PaneShows("Your name? Bo").find("Your name? Bo"), std::string::npos);

  SysopTypes("F10");
  EXPECT_NE(CallerSees("Sysop started chat at").find("Sysop started chat at"), std::string::npos);
  EXPECT_NE(PaneShows("This is Pat Sysop.").find("This is Pat Sysop."), std::string::npos);
  SysopTypes("-l hi");
  EXPECT_NE(CallerSees("hi").find("hi", caller_.Saw().find("This is Pat Sysop.")), std::string::npos);
  SysopTypes("Escape");
  EXPECT_NE(CallerSees("Sysop ended chat at").find("Sysop ended chat at"), std::string::npos);

  CallerTypes("b\r");  // the input typed before the chat is back: "Bo" + "b"
  EXPECT_NE(CallerSees("Please wait").find("You said: Bob"), std::string::npos) << caller_.Saw();
}

}  // namespace
