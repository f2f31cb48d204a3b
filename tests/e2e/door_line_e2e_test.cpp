// The door harness run as a board runs a door: DOOR.SYS naming COM1, COM1
// set to a pty's slave, the test playing the caller on the master side.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "door_e2e_support.h"

namespace {

using gabblebox::e2e::ReadFile;
using gabblebox::e2e::WriteDoorFiles;

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

class DoorOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir_template[] = "/tmp/gabblebox-e2e-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_template), nullptr);
    dir_ = dir_template;
    config_ = WriteDoorFiles(dir_);
    dropfile_ = dir_ + "/DOOR.SYS";
    ASSERT_TRUE(caller_.Ok());
    // The pty's settings as the board left them; the door must put them back.
    ASSERT_EQ(::tcgetattr(caller_.Fd(), &before_), 0);
  }
  void TearDown() override {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }

  void Start(const std::string& device, int pause_seconds, bool prompt = false) {
    int out[2];
    ASSERT_EQ(::pipe2(out, O_CLOEXEC), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      ::dup2(out[1], 1);
      ::dup2(out[1], 2);
      ::setenv("NATTERPORT_COM1", device.c_str(), 1);
      ::setenv("DOOR_HARNESS_PAUSE", std::to_string(pause_seconds).c_str(), 1);
      if (prompt) ::setenv("DOOR_HARNESS_PROMPT", "1", 1);
      ::execl(GABBLEBOX_DOOR_HARNESS, "door_harness", config_.c_str(), "DOORSYS", nullptr);
      ::_exit(127);
    }
    ::close(out[1]);
    output_fd_ = out[0];
  }

  // Reads the caller's side until `text` has come or the time is up.
  std::string CallerReadsUntil(const std::string& text, std::chrono::seconds limit = 15s) {
    return caller_.ReadsUntil(text, limit);
  }

  // The exit status, or nothing when the door has not ended in time.
  std::optional<int> WaitForExit(std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    for (;;) {
      int status = 0;
      const pid_t done = ::waitpid(child_, &status, WNOHANG);
      if (done == child_) {
        child_ = -1;
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        return 128 + WTERMSIG(status);
      }
      if (Clock::now() >= until) return std::nullopt;
      std::this_thread::sleep_for(20ms);
    }
  }

  std::string DoorOutput() {
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(output_fd_, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    ::close(output_fd_);
    return text;
  }

  std::string dir_, dropfile_, config_;
  gabblebox::e2e::CallerPty caller_;
  int output_fd_ = -1;
  pid_t child_ = -1;
  termios before_{};
};

TEST_F(DoorOnPty, ASessionEndsWithTheGoodbyeTheDropFileWrittenBackAndTheLineRestored) {
  const ino_t old_inode = InodeOf(dropfile_);
  Start(caller_.SlavePath(), 1);
  const std::string saw = CallerReadsUntil("Please wait");
  EXPECT_NE(saw.find("Hello "), std::string::npos);
  EXPECT_NE(saw.find("welcome to The Night Owl."), std::string::npos);
  EXPECT_NE(saw.find("Closing Door "), std::string::npos);
  EXPECT_NE(saw.find("Click!"), std::string::npos);
  EXPECT_NE(saw.find("Returning you to The Night Owl "), std::string::npos);
  EXPECT_EQ(WaitForExit(10s), 0);
  EXPECT_NE(InodeOf(dropfile_), old_inode);  // replaced by the write-back
  EXPECT_EQ(ReadFile(dropfile_).substr(0, 5), "COM1:");
  termios after{};
  ASSERT_EQ(::tcgetattr(caller_.Fd(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before_.c_lflag & (ECHO | ICANON));  // raw mode undone
}

TEST_F(DoorOnPty, AHangUpMidSessionIsReportedLocallyAndTheDoorEndsWithinFiveSeconds) {
  const ino_t old_inode = InodeOf(dropfile_);
  Start(caller_.SlavePath(), 60);
  CallerReadsUntil("tick ");
  caller_.HangUp();
  const auto hung_up = Clock::now();
  EXPECT_EQ(WaitForExit(5s), 0);
  EXPECT_LT(Clock::now() - hung_up, 5s);
  const std::string local = DoorOutput();
  EXPECT_NE(local.find("Carrier Dropped..."), std::string::npos) << local;
  EXPECT_NE(local.find("Returning you to The Night Owl"), std::string::npos) << local;
  EXPECT_NE(InodeOf(dropfile_), old_inode);
}

TEST_F(DoorOnPty, SigtermClosesInOrder) {
  const ino_t old_inode = InodeOf(dropfile_);
  Start(caller_.SlavePath(), 60);
  CallerReadsUntil("tick ");
  ASSERT_EQ(::kill(child_, SIGTERM), 0);
  const std::string saw = CallerReadsUntil("Please wait", 10s);
  EXPECT_NE(saw.find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(WaitForExit(10s), 0);
  EXPECT_NE(InodeOf(dropfile_), old_inode);
  termios after{};
  ASSERT_EQ(::tcgetattr(caller_.Fd(), &after), 0);
  EXPECT_EQ(after.c_lflag & (ECHO | ICANON), before_.c_lflag & (ECHO | ICANON));
}

TEST_F(DoorOnPty, ThePromptEchoesTheCallersKeysAndTakesTheLine) {
  Start(caller_.SlavePath(), 0, true);
  CallerReadsUntil("Your name? ");
  ASSERT_TRUE(caller_.Types("Bob\r"));
  const std::string saw = CallerReadsUntil("Please wait");
  const auto prompt = saw.find("Your name? ");
  EXPECT_NE(saw.find("Bob", prompt), std::string::npos);  // echoed as typed
  EXPECT_NE(saw.find("You said: Bob"), std::string::npos);
  EXPECT_EQ(WaitForExit(10s), 0);
}

// A caller who hangs up, or a board that ends the door, while the door waits
// at a prompt: the wait must notice, not sit there until the inactivity limit.
TEST_F(DoorOnPty, AHangUpAtAPromptEndsTheDoorWithinFiveSeconds) {
  const ino_t old_inode = InodeOf(dropfile_);
  Start(caller_.SlavePath(), 0, true);
  CallerReadsUntil("Your name? ");
  caller_.HangUp();
  const auto hung_up = Clock::now();
  EXPECT_EQ(WaitForExit(5s), 0);
  EXPECT_LT(Clock::now() - hung_up, 5s);
  EXPECT_NE(DoorOutput().find("Carrier Dropped..."), std::string::npos);
  EXPECT_NE(InodeOf(dropfile_), old_inode);
}

TEST_F(DoorOnPty, SigtermAtAPromptClosesInOrder) {
  const ino_t old_inode = InodeOf(dropfile_);
  Start(caller_.SlavePath(), 0, true);
  CallerReadsUntil("Your name? ");
  ASSERT_EQ(::kill(child_, SIGTERM), 0);
  EXPECT_NE(CallerReadsUntil("Please wait", 10s).find("Returning you to The Night Owl"), std::string::npos);
  EXPECT_EQ(WaitForExit(10s), 0);
  EXPECT_NE(InodeOf(dropfile_), old_inode);
}

TEST_F(DoorOnPty, APortThatCannotBeOpenedEndsWithStatusOne) {
  const std::string old = ReadFile(dropfile_);
  Start(dir_ + "/no-such-tty", 1);
  EXPECT_EQ(WaitForExit(10s), 1);
  EXPECT_NE(DoorOutput().find("Error -1 opening comm port"), std::string::npos);
  EXPECT_EQ(ReadFile(dropfile_), old);
}

}  // namespace
