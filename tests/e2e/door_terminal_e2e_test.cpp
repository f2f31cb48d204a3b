// The door harness on the sysop's terminal (a real terminal emulator, tmux)
// and on a caller's line (a pty) at once: the local screen shows what the
// caller sees with the status line below it, the caller's keys are echoed on
// both sides, and the sysop's F10 and Escape open and close a chat.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A command's standard output.
std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  ::pclose(pipe);
  return out;
}

class DoorOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Shell("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
    char dir_template[] = "/tmp/gabblebox-term-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    std::string doorsys = ReadFile(GABBLEBOX_SOURCE_DIR "/tests/doorio/fixtures/doorsys_remote.sys");
    doorsys.replace(0, 5, "COM1:");
    std::ofstream(dir_ + "/DOOR.SYS", std::ios::binary) << doorsys;
    std::ofstream(dir_ + "/door.cfg", std::ios::binary)
        << dir_ << "/DOOR.SYS\r\nThe Night Owl\r\nPat\r\nSysop\r\n";
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    char name[128];
    ASSERT_EQ(::ptsname_r(master_, name, sizeof name), 0);
    tmux_ = "tmux -L gabblebox-term-" + std::to_string(::getpid()) + " -f /dev/null ";
    const std::string door = std::string(GABBLEBOX_DOOR_HARNESS) + " " + dir_ + "/door.cfg DOORSYS";
    Shell(tmux_ + "new-session -d -x 80 -y 25 -e NATTERPORT_COM1=" + name +
        " -e DOOR_HARNESS_PROMPT=1 -e DOOR_HARNESS_PAUSE=0 '" + door + "; sleep 30'");
  }
  void TearDown() override {
    if (!tmux_.empty()) Shell(tmux_ + "kill-server 2>/dev/null");
    if (master_ >= 0) ::close(master_);
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }

  std::string Pane() { return Shell(tmux_ + "capture-pane -p"); }
  void SysopTypes(const std::string& keys) { Shell(tmux_ + "send-keys " + keys); }
  void CallerTypes(const std::string& text) {
    ASSERT_EQ(::write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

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
  std::string CallerSees(const std::string& text) {
    for (const auto until = Clock::now() + 10s;
         caller_saw_.find(text) == std::string::npos && Clock::now() < until;) {
      pollfd p{master_, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[512];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n > 0) caller_saw_.append(buf, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(10ms);
    }
    return caller_saw_;
  }

  std::string dir_, tmux_, caller_saw_;
  int master_ = -1;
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
  EXPECT_NE(CallerSees("hi").find("hi", caller_saw_.find("This is Pat Sysop.")), std::string::npos);
  SysopTypes("Escape");
  EXPECT_NE(CallerSees("Sysop ended chat at").find("Sysop ended chat at"), std::string::npos);

  CallerTypes("b\r");  // the input typed before the chat is back: "Bo" + "b"
  EXPECT_NE(CallerSees("Please wait").find("You said: Bob"), std::string::npos) << caller_saw_;
}

}  // namespace
