// A sysop attached to a headless door from another terminal (tmux): the
// listing, the door's screen with its key line, a second attach refused,
// his key answering the page during the dots, F10 and his typing reaching
// the caller and the chat log, F5 refused on the attached screen, the
// detach in the chat leaving it and the engine to answer, the node free again when his
// terminal goes, and the close seen from the attached terminal when the
// caller hangs up.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::CallerPty;
using gabblebox::e2e::Plain;
using gabblebox::e2e::ReadFile;
using gabblebox::e2e::Shell;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class Attach : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    dir_ = gabblebox::e2e::MakeDataDirectory("natterport-attach");
    ASSERT_FALSE(dir_.empty());
    gabblebox::e2e::WriteDoorFiles(dir_);
    std::ofstream(dir_ + "/door.cfg", std::ios::binary | std::ios::app) << "Secret\r\nx\r\n100000\r\n-\r\n";
    run_ = dir_ + "/run";
    // The page command writes its arguments, one per line, then hangs.
    alert_ = dir_ + "/alert.sh";
    std::ofstream(alert_) << "#!/bin/sh\nfor a in \"$@\"; do echo \"[$a]\"; done > " << dir_
                          << "/alerts\nexec sleep 60\n";
    ::chmod(alert_.c_str(), 0755);
    ASSERT_TRUE(caller_.Ok());
    door_.Start(dir_, {"door.cfg"}, [this] {
      ::setenv("NATTERPORT_COM1", caller_.SlavePath().c_str(), 1);
      ::setenv("NATTERPORT_RUN_DIR", run_.c_str(), 1);
      ::setenv("NATTERPORT_PAGE_COMMAND", alert_.c_str(), 1);
      ::setenv("NATTERPORT_WEB_URL", "https://bbs.example.org/sysop/", 1);
      const int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 0);
      ::dup2(null, 1);
    });
    caller_.ReadsUntil("Download Gabblebox");
    tmux_ = "tmux -L natterport-attach-" + std::to_string(::getpid()) + " -f /dev/null ";
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
    Shell("pkill -f " + alert_ + " 2>/dev/null");
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Natterport(const std::string& args) {
    return "NATTERPORT_RUN_DIR=" + run_ + " " + GABBLEBOX_NATTERPORT + " " + args;
  }
  void AttachInTmux(int columns = 80, int rows = 25) {
    Shell(tmux_ + "new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " '" +
          Natterport("--attach 3") + "; echo EXIT=$?; sleep 30'");
  }
  std::string Pane() { return Shell(tmux_ + "capture-pane -p"); }
  void Keys(const std::string& keys) { Shell(tmux_ + "send-keys " + keys); }
  std::string PaneShows(const std::string& text) {
    std::string pane;
    for (const auto until = Clock::now() + 15s; Clock::now() < until; std::this_thread::sleep_for(30ms)) {
      pane = Pane();
      if (pane.find(text) != std::string::npos) break;
    }
    return pane;
  }
  bool LogShows(const std::string& text) const {
    for (const auto until = Clock::now() + 15s; Clock::now() < until; std::this_thread::sleep_for(20ms)) {
      if (ReadFile(dir_ + "/chatlog.txt").find(text) != std::string::npos) return true;
    }
    return false;
  }

  std::string dir_, run_, alert_, tmux_;
  CallerPty caller_;
  gabblebox::e2e::DoorProcess door_;
};

TEST_F(Attach, TheSysopBreaksInFromAnotherTerminalAndLeavesTheEngineToIt) {
  const std::string listing = Shell(Natterport("--attach"));
  EXPECT_NE(listing.find("   3  John Public"), std::string::npos) << listing;
  EXPECT_NE(listing.find("menu"), std::string::npos) << listing;

  AttachInTmux();
  EXPECT_NE(PaneShows("Ctrl-] detaches").find("Attached to node 3: Ctrl-] detaches."), std::string::npos) << Pane();
  std::string pane = PaneShows("F10-Enter Chat:OFF");
  EXPECT_NE(pane.find("6. Download Gabblebox"), std::string::npos) << pane;  // the menu the caller sees
  EXPECT_NE(pane.find("Gabblebox 1.2"), std::string::npos) << pane;         // the status line
  EXPECT_NE(Shell(Natterport("--attach 3 2>&1")).find("A sysop is already attached to node 3."), std::string::npos);

  caller_.Types("1");
  caller_.ReadsUntil("Reason: ");
  caller_.Types("need \"help\" $(touch pwned)\r");
  const std::size_t paging = caller_.ReadsUntil("Paging sysop").size();
  Keys("x");  // the sysop answers during the dots
  const std::string saw = caller_.ReadsUntil("The sysop has arrived.", 20s, paging);
  EXPECT_EQ(saw.find("Please hold", paging), std::string::npos);
  caller_.ReadsUntil("\x1b[22;1f", 10s);  // the chat screen is drawn
  EXPECT_EQ(ReadFile(dir_ + "/alerts"),
            "[3]\n[page]\n[John Public]\n[need \"help\" $(touch pwned)]\n[https://bbs.example.org/sysop/node/3]\n");

  Keys("F10");
  PaneShows("Enter Chat:ON");
  ASSERT_TRUE(LogShows("**** Sysop entered chat with John Public at "));
  const std::size_t before = caller_.Saw().size();
  Keys("'hello from afar' Enter");
  ASSERT_TRUE(LogShows("\r\nSYSOP: hello from afar\r\n"));
  EXPECT_NE(Plain(caller_.ReadsUntil("\x1b[6;1f", 10s, before).substr(before)).find("hello from afar"),
            std::string::npos);

  Keys("F5");  // no shell from here: a notice on this screen only
  EXPECT_NE(PaneShows("the node's own terminal").find("F5: the shell runs only on the node's own terminal."),
            std::string::npos);
  // He detaches while in the chat: he leaves it as F10 would, and the
  // engine takes the caller again.
  Keys("C-]");
  EXPECT_NE(PaneShows("EXIT=").find("natterport: detached from node 3; the door goes on.\nEXIT=0"),
            std::string::npos)
      << Pane();
  EXPECT_TRUE(LogShows("\r\nSYSOP: hello from afar\r\n**** Sysop left chat with John Public at "));

  caller_.Types("how are you\r");
  EXPECT_TRUE(LogShows("John Public: how are you\r\nCOMPUTER: "));
  EXPECT_NE(Shell(Natterport("--attach")).find("chat with the engine"), std::string::npos);
  caller_.HangUp();
  EXPECT_EQ(door_.WaitForExit(10s), 0) << door_.Errors();
  EXPECT_FALSE(std::filesystem::exists(run_ + "/natterport-node3.sock"));
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/pwned"));
}

TEST_F(Attach, ASysopWhoseTerminalGoesCanAttachAgain) {
  AttachInTmux();
  PaneShows("F10-Enter Chat:OFF");
  Shell(tmux_ + "kill-server");  // his terminal is gone (a dropped connection)
  std::string listing;
  for (const auto until = Clock::now() + 10s; Clock::now() < until; std::this_thread::sleep_for(50ms)) {
    listing = Shell(Natterport("--attach"));
    if (listing.find("menu") != std::string::npos && listing.find(" no\n") != std::string::npos) break;
  }
  EXPECT_NE(listing.find(" no\n"), std::string::npos) << listing;
  AttachInTmux();
  EXPECT_NE(PaneShows("F10-Enter Chat:OFF").find("6. Download Gabblebox"), std::string::npos);
}

// The key line was cropped without a word on a terminal smaller than the
// door's screen.
TEST_F(Attach, ASmallTerminalIsToldWhatOfTheScreenItCutsOff) {
  AttachInTmux(60, 20);
  std::string pane = PaneShows("cut off.");
  // The notice on the terminal's last rows, broken at blanks.
  std::string text;
  for (const char c : pane) {
    if (c == '\n' || c == ' ') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  EXPECT_NE(text.find("Attached to node 3: Ctrl-] detaches. This terminal is 60x20, the door's screen 80x25: rows "
                      "21-25 (the key line among them) and columns 61-80 cut off."),
            std::string::npos)
      << pane;
}

TEST_F(Attach, TheAttachedSysopSeesTheDoorEndWhenTheCallerHangsUp) {
  AttachInTmux();
  PaneShows("F10-Enter Chat:OFF");
  caller_.HangUp();
  EXPECT_NE(PaneShows("EXIT=").find("natterport: The door on node 3 has ended.\nEXIT=0"), std::string::npos)
      << Pane();
  EXPECT_EQ(door_.WaitForExit(10s), 0) << door_.Errors();
  EXPECT_FALSE(std::filesystem::exists(run_ + "/natterport-node3.sock"));
}

}  // namespace
