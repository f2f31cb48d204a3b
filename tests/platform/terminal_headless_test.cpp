#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/local_keyboard.h"
#include "pty_pair.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::platform {
namespace {

// Standard input at end of file and output into a pipe, as when a board runs
// the door without a terminal.
TEST(TerminalHeadless, NoTerminalKeepsTheBufferDrawsNothingAndGivesNoKeys) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const int in = open("/dev/null", O_RDONLY);
  ASSERT_GE(in, 0);
  {
    TextScreen screen;
    TerminalRenderer terminal(screen, {in, out[1], ""});
    LocalKeyboard keyboard(terminal);
    EXPECT_FALSE(terminal.Active());
    EXPECT_FALSE(terminal.HeadlessReason().empty());
    screen.Write(kMainWindow, "hello\a");
    terminal.Refresh();
    terminal.Suspend();
    terminal.Resume();
    EXPECT_EQ(screen.CharAt(1, 1), 'h');
    EXPECT_EQ(keyboard.ReadKey(), "");
    EXPECT_FALSE(keyboard.KeyWaiting());
    EXPECT_EQ(keyboard.Fd(), -1);  // nothing for a wait to poll: end of file is not a key
  }
  close(out[1]);
  char c;
  EXPECT_EQ(read(out[0], &c, 1), 0) << "something was written to a non-terminal";
  close(out[0]);
  close(in);
}

// The terminal goes away (its pty is closed): the keyboard stops offering its
// descriptor, so that a poll-based wait does not wake on the hang-up for ever.
TEST(TerminalHeadless, HungUpTerminalGivesNoKeysAndNoDescriptor) {
  PtyPair pty;
  const int master = pty.MasterFd();
  const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  TextScreen screen;
  TerminalRenderer terminal(screen, {slave, slave, "vt100"});
  ASSERT_TRUE(terminal.Active());
  LocalKeyboard keyboard(terminal);
  ASSERT_EQ(write(master, "k", 1), 1);
  pollfd p{keyboard.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(keyboard.ReadKey(), "k");
  pty.CloseMaster();
  EXPECT_EQ(keyboard.ReadKey(), "");
  EXPECT_EQ(keyboard.Fd(), -1);
  terminal.Refresh();  // drawing on a gone terminal is harmless
  close(slave);
}

// A terminal found to be the caller's line after all is given back at once:
// its mode as it was, no keys, nothing more drawn.
TEST(TerminalHeadless, StoppedTerminalIsGivenBackAndHeadlessFromThen) {
  PtyPair pty;
  const int master = pty.MasterFd();
  const int slave = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);
  TextScreen screen;
  TerminalRenderer terminal(screen, {slave, slave, "vt100"});
  LocalKeyboard keyboard(terminal);
  ASSERT_TRUE(terminal.Active());
  terminal.Stop("the caller's line");
  EXPECT_FALSE(terminal.Active());
  EXPECT_EQ(terminal.HeadlessReason(), "the caller's line");
  EXPECT_EQ(keyboard.Fd(), -1);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  // What curses wrote up to the stop, read until the pty has been quiet a while.
  auto output = [master] {
    std::string seen;
    char buf[4096];
    for (pollfd p{master, POLLIN, 0}; poll(&p, 1, 200) == 1;) {
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      seen.append(buf, static_cast<std::size_t>(n));
    }
    return seen;
  };
  output();
  screen.Write(kMainWindow, "hello");
  terminal.Refresh();
  terminal.Suspend();
  terminal.Resume();
  EXPECT_EQ(output(), "") << "drawn after the stop";
  ASSERT_EQ(write(master, "k", 1), 1);
  EXPECT_EQ(keyboard.ReadKey(), "");
  close(slave);
  pty.CloseMaster();
}

}  // namespace
}  // namespace gabblebox::platform
