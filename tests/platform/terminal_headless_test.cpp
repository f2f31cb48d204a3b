#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/local_keyboard.h"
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
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  TextScreen screen;
  TerminalRenderer terminal(screen, {slave, slave, "vt100"});
  ASSERT_TRUE(terminal.Active());
  LocalKeyboard keyboard(terminal);
  ASSERT_EQ(write(master, "k", 1), 1);
  pollfd p{keyboard.Fd(), POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 2000), 1);
  EXPECT_EQ(keyboard.ReadKey(), "k");
  close(master);
  EXPECT_EQ(keyboard.ReadKey(), "");
  EXPECT_EQ(keyboard.Fd(), -1);
  terminal.Refresh();  // drawing on a gone terminal is harmless
  close(slave);
}

}  // namespace
}  // namespace gabblebox::platform
