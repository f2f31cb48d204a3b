#include "doorio/screen_saved_shell.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doorio/test_support.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

using platform::ShellExit;
using testing::TempDir;

platform::EnvironmentLookup NoEnvironment() {
  return [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
}

// A headless renderer and the "local terminal" as /dev/null, the screen file
// in a fresh directory.
struct LocalSide {
  LocalSide()
      : null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC)),
        renderer(screen, {null_fd, null_fd, ""}),
        surroundings{screen, renderer, dir.path(), kColourVideoSegment,
                     {null_fd, null_fd, null_fd}, NoEnvironment()} {
    screen.Write(platform::kMainWindow, "before the shell");
  }
  ~LocalSide() { ::close(null_fd); }
  std::string ScreenFile() const { return dir.path() + "/LC40.BSV"; }

  TempDir dir;
  platform::TextScreen screen;
  int null_fd;
  platform::TerminalRenderer renderer;
  ShellSurroundings surroundings;
};

TEST(ScreenSavedShell, TheScreenFileIsThereWhileTheCommandRunsAndGoneAfter) {
  LocalSide local;
  // The command finds the file and puts a two-byte image of its own in it,
  // which the restore then loads: proof that the screen comes from the file.
  const std::string command = "cd '" + local.dir.path() +
                              "' && test -f LC40.BSV && printf '\\375\\000\\270\\000\\000\\002\\000A\\036' > LC40.BSV";
  EXPECT_EQ(RunShellWithScreenSaved(command, local.surroundings, nullptr), (ShellExit{ShellExit::How::kExited, 0}));
  EXPECT_FALSE(platform::PathExists(local.ScreenFile()));
  EXPECT_EQ(local.screen.CharAt(1, 1), 'A');
  EXPECT_EQ(local.screen.AttributeAt(1, 1), 0x1E);
  EXPECT_EQ(local.screen.CharAt(1, 2), 'e');  // the rest as it was saved

  // A second shell, and one whose command fails, leave nothing behind either.
  EXPECT_EQ(RunShellWithScreenSaved("exit 5", local.surroundings, nullptr), (ShellExit{ShellExit::How::kExited, 5}));
  EXPECT_FALSE(platform::PathExists(local.ScreenFile()));
  EXPECT_EQ(local.screen.CharAt(1, 1), 'A');
}

// Records the steps and what was on disk at each; hands out a pipe as the
// caller's line.
class RecordingSteps final : public ShellLineSteps {
 public:
  RecordingSteps(std::string screen_file, bool fail) : screen_file_(std::move(screen_file)), fail_(fail) {
    EXPECT_EQ(::pipe2(caller_, O_CLOEXEC), 0);
  }
  ~RecordingSteps() override {
    for (int fd : caller_) ::close(fd);
  }
  int SetAside() override {
    steps.push_back(platform::PathExists(screen_file_) ? "set aside, file there" : "set aside, no file");
    if (fail_) throw platform::Failure("no line");
    return caller_[1];
  }
  void TakeBack() override { steps.push_back("taken back"); }
  std::string CallerReceived() {
    ::close(caller_[1]);
    caller_[1] = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    char buffer[256];
    const ssize_t n = ::read(caller_[0], buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "";
  }

  std::vector<std::string> steps;

 private:
  std::string screen_file_;
  bool fail_;
  int caller_[2] = {-1, -1};
};

TEST(ScreenSavedShell, LineStepsSurroundTheCommandAndGiveItTheCallersLine) {
  LocalSide local;
  RecordingSteps steps(local.ScreenFile(), false);
  int error_pipe[2];
  ASSERT_EQ(::pipe2(error_pipe, O_CLOEXEC), 0);
  local.surroundings.local.error_fd = error_pipe[1];
  EXPECT_EQ(RunShellWithScreenSaved("echo to the caller; echo to the sysop >&2", local.surroundings, &steps),
            (ShellExit{ShellExit::How::kExited, 0}));
  EXPECT_EQ(steps.steps, (std::vector<std::string>{"set aside, file there", "taken back"}));
  EXPECT_EQ(steps.CallerReceived(), "to the caller\n");
  ::close(error_pipe[1]);
  char buffer[64] = {};
  EXPECT_GT(::read(error_pipe[0], buffer, sizeof buffer - 1), 0);
  EXPECT_STREQ(buffer, "to the sysop\n");
  ::close(error_pipe[0]);
}

TEST(ScreenSavedShell, AFailedLineStepLeavesNoScreenFileAndTheScreenIntact) {
  LocalSide local;
  const platform::TextScreen::Image before = local.screen.CellImage();
  RecordingSteps steps(local.ScreenFile(), true);
  EXPECT_THROW(RunShellWithScreenSaved("true", local.surroundings, &steps), platform::Failure);
  EXPECT_EQ(steps.steps, (std::vector<std::string>{"set aside, file there"}));  // nothing to take back
  EXPECT_FALSE(platform::PathExists(local.ScreenFile()));
  EXPECT_EQ(local.screen.CellImage(), before);
}

// The caller's end of a pty.
std::string ReadFromCaller(int master, std::size_t at_least) {
  std::string out;
  for (int tries = 0; out.size() < at_least && tries < 50; ++tries) {
    pollfd p{master, POLLIN, 0};
    ::poll(&p, 1, 100);
    char buffer[256];
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

TEST(ScreenSavedShell, TheDoorsShellClosesTheLineRunsOnItAndReopensIt) {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(master, 0);
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  char name[128];
  ASSERT_EQ(::ptsname_r(master, name, sizeof name), 0);

  platform::SystemClock clock;
  platform::SerialLine line;
  const platform::LineSettings settings{19200, 0, 1, 8};
  ASSERT_EQ(line.Open(name, settings), platform::kSerialOk);
  ASSERT_EQ(line.Send("Starting the transfer\r\n"), platform::kSerialOk);

  LocalSide local;
  LineClosedForShell steps(line, clock);
  EXPECT_EQ(RunShellWithScreenSaved("test -t 0 && test -t 1 && printf 'from sz\\n'", local.surroundings, &steps),
            (ShellExit{ShellExit::How::kExited, 0}));
  // The device has its own settings back meanwhile: its LF becomes CR LF.
  EXPECT_EQ(ReadFromCaller(master, 32), "Starting the transfer\r\nfrom sz\r\n");
  EXPECT_TRUE(line.IsOpen());
  EXPECT_EQ(line.Settings(), settings);
  EXPECT_FALSE(platform::PathExists(local.ScreenFile()));

  // And the line works again after it.
  ASSERT_EQ(line.Send("back\r\n"), platform::kSerialOk);
  EXPECT_EQ(ReadFromCaller(master, 6), "back\r\n");
  line.Close();
  ::close(master);
}

TEST(ScreenSavedShell, TheSysopsShellHoldsTheLineAndRunsLocally) {
  LocalSide local;
  platform::SerialLine line;  // never opened: holding it is all that is asked
  LineHeldForShell steps(line);
  EXPECT_EQ(RunShellWithScreenSaved("exit 0", local.surroundings, &steps), (ShellExit{ShellExit::How::kExited, 0}));
  EXPECT_FALSE(line.Held());
}

}  // namespace
}  // namespace gabblebox::doorio
