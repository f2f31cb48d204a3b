// DoorShell: a real command with the screen file, in a local session and on
// the caller's line (a pty), and a caller who has hung up.

#include "doorio/door_shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "doorio/door_fixture.h"
#include "doorio/port_driver.h"
#include "doorio/test_support.h"
#include "platform/files.h"
#include "pty_pair.h"

namespace gabblebox::doorio {
namespace {

using platform::ShellExit;
using testing::ClosedForTest;
using testing::TempDir;

platform::EnvironmentLookup NoEnvironment() {
  return [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
}

// The local terminal as /dev/null, the screen file in a fresh directory.
struct ShellPlace {
  ShellPlace() : null_fd(::open("/dev/null", O_RDWR | O_CLOEXEC)) {
    place.directory = dir.path();
    place.local = {null_fd, null_fd, null_fd};
    place.environment = NoEnvironment();
  }
  ~ShellPlace() { ::close(null_fd); }
  TempDir dir;
  int null_fd;
  DoorShellPlace place;
};

TEST(DoorShell, ALocalSessionRunsTheCommandWithTheScreenSavedAndRestored) {
  testing::DoorFixture f;
  f.MakeLocal();
  ShellPlace local;
  f.screen.Write(platform::kMainWindow, "menu");
  const std::string probe = local.dir.path() + "/ran";
  EXPECT_EQ(DoorShell(f.door, "test -f '" + local.dir.path() +
                                  "/LC40.BSV' && touch '" + probe + "'; exit 3",
                      local.place),
            (ShellExit{ShellExit::How::kExited, 3}));
  EXPECT_TRUE(platform::PathExists(probe));  // the screen file was there
  EXPECT_FALSE(platform::PathExists(local.dir.path() + "/LC40.BSV"));
  EXPECT_EQ(f.RowTrimmed(1), "menu");
  EXPECT_EQ(f.Sent(), "");  // nothing shown to the caller
}

class DoorShellOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    driver_.emplace([slave = pty_.SlavePath()](const std::string&) -> std::optional<std::string> {
      return slave;
    });
    ASSERT_EQ(driver_->Open(1, {2400, 0, 1, 8}), platform::kSerialOk);
    remote_.emplace(driver_->Line());
    f_.door.line = &*remote_;  // the fixture's door on the real line
  }
  std::string ReadMaster() {
    std::string got;
    char buf[256];
    while (::poll(std::array<pollfd, 1>{pollfd{pty_.MasterFd(), POLLIN, 0}}.data(), 1, 2000) > 0) {
      const ssize_t n = ::read(pty_.MasterFd(), buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<std::size_t>(n));
      if (got.find('\n') != std::string::npos) break;
    }
    return got;
  }

  platform::PtyPair pty_;
  std::optional<PortDriver> driver_;
  std::optional<SerialRemoteLine> remote_;
  testing::DoorFixture f_;
};

TEST_F(DoorShellOnPty, TheCommandTalksToTheCallerAndTheLineComesBack) {
  ShellPlace local;
  EXPECT_EQ(DoorShell(f_.door, "printf 'from sz\\n'", local.place), (ShellExit{ShellExit::How::kExited, 0}));
  EXPECT_NE(ReadMaster().find("from sz"), std::string::npos);
  EXPECT_TRUE(driver_->Line().IsOpen());
  EXPECT_EQ(driver_->Line().Settings(), (platform::LineSettings{2400, 0, 1, 8}));
  EXPECT_TRUE(f_.door.Remote());
}

TEST_F(DoorShellOnPty, ACallerWhoHasHungUpIsACarrierLossAndTheCommandDoesNotRun) {
  ShellPlace local;
  pty_.CloseMaster();
  const std::string probe = local.dir.path() + "/ran";
  EXPECT_THROW(DoorShell(f_.door, "touch '" + probe + "'", local.place), ClosedForTest);
  EXPECT_TRUE(f_.door.session.carrier_lost);
  EXPECT_FALSE(platform::PathExists(probe));
  EXPECT_FALSE(platform::PathExists(local.dir.path() + "/LC40.BSV"));
}

}  // namespace
}  // namespace gabblebox::doorio
