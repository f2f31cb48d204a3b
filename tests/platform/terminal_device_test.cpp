// Which terminal a descriptor reaches, by every name a process has for it.

#include "platform/terminal_device.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "pty_pair.h"

namespace gabblebox::platform {
namespace {

TEST(TerminalDevice, OneTerminalByItsNameByProcAndAsTheControllingTerminal) {
  PtyPair pty, other;
  const int slave = ::open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const int again = ::open(("/proc/self/fd/" + std::to_string(slave)).c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  const int other_slave = ::open(other.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(slave, 0);
  ASSERT_GE(again, 0);
  struct stat st {};
  ASSERT_EQ(::stat(pty.SlavePath().c_str(), &st), 0);
  EXPECT_EQ(TerminalDevice(slave), st.st_rdev);
  EXPECT_TRUE(SameTerminal(slave, again));
  EXPECT_FALSE(SameTerminal(slave, other_slave));
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  EXPECT_FALSE(TerminalDevice(pipe_fds[0]).has_value());
  EXPECT_FALSE(SameTerminal(pipe_fds[0], pipe_fds[1]));  // two non-terminals are not one terminal

  // In a session of its own whose controlling terminal is the pty, /dev/tty
  // is that pty, though fstat() shows another device for it.
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setsid() < 0 || ::ioctl(slave, TIOCSCTTY, 0) != 0) ::_exit(2);
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    struct stat tty_st {}, slave_st {};
    if (tty < 0 || ::fstat(tty, &tty_st) != 0 || ::fstat(slave, &slave_st) != 0) ::_exit(3);
    if (tty_st.st_rdev == slave_st.st_rdev) ::_exit(4);  // the kernel fact the check works around
    ::_exit(SameTerminal(tty, slave) && !SameTerminal(tty, other_slave) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  for (int fd : {slave, again, other_slave, pipe_fds[0], pipe_fds[1]}) ::close(fd);
}

}  // namespace
}  // namespace gabblebox::platform
