#pragma once
// The one way a wait sleeps: in poll() on the caller's line and the local
// keyboard (either may be absent) until one has something, the line can take
// more output, or the deadline passes. Nothing here spins: a hung-up fd is
// reported once, and the caller leaves it out of the next wait.

#include <span>

#include "platform/clock.h"

namespace gabblebox::platform {

struct PollFd {
  int fd = -1;              // -1: not polled
  bool want_read = true;
  bool want_write = false;  // only while output is queued, or poll returns at once
  // Results of the last PollWait.
  bool readable = false;
  bool writable = false;
  bool hung_up = false;  // POLLHUP, POLLERR or POLLNVAL: leave this fd out from now on
};

enum class PollEnd { kReady, kDeadline };

// Sleeps until one of the fds is ready or the clock reaches the deadline.
// Interrupted sleeps (EINTR) are resumed with the time that is left. The
// timeout is rounded up to whole milliseconds so that the sleep never ends
// just short of the deadline and turns into a string of zero-length polls.
// kDeadline once poll() has slept the time the clock gave, which keeps a
// clock that does not move (a test's FakeClock) from turning into an endless
// wait. With a deadline already past the fds are still checked once.
PollEnd PollWait(const Clock& clock, std::span<PollFd> fds, MonoTime deadline);

// Sleeps until one of the fds is ready, however long that takes: for a
// thread that has nothing else to wait for (the shell's relay). Interrupted
// sleeps are resumed; false only when poll() itself fails.
bool PollUntilReady(std::span<PollFd> fds);

}  // namespace gabblebox::platform
