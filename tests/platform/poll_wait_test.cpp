#include "platform/poll_wait.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

struct Pipe {
  int read_end = -1, write_end = -1;
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    read_end = fds[0];
    write_end = fds[1];
  }
  ~Pipe() {
    CloseWriteEnd();
    close(read_end);
  }
  void CloseWriteEnd() {
    if (write_end >= 0) close(write_end);
    write_end = -1;
  }
};

TEST(PollWait, ReturnsOnInputOfEitherFdAndSaysWhichOne) {
  FakeClock clock;
  Pipe line, keyboard;
  ASSERT_EQ(write(keyboard.write_end, "k", 1), 1);
  std::array<PollFd, 2> fds{PollFd{line.read_end}, PollFd{keyboard.read_end}};
  // A far deadline: only the input can end this wait.
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic() + 1h), PollEnd::kReady);
  EXPECT_FALSE(fds[0].readable);
  EXPECT_TRUE(fds[1].readable);
  EXPECT_FALSE(fds[1].hung_up);
}

TEST(PollWait, AbsentFdsAreSkippedAndAPastDeadlineStillChecksOnce) {
  FakeClock clock;
  Pipe line;
  std::array<PollFd, 2> fds{PollFd{-1}, PollFd{line.read_end}};
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic()), PollEnd::kDeadline);
  ASSERT_EQ(write(line.write_end, "x", 1), 1);
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic() - 1s), PollEnd::kReady);
  EXPECT_TRUE(fds[1].readable);
}

TEST(PollWait, WritableOnlyWhenAskedFor) {
  FakeClock clock;
  Pipe out;
  std::array<PollFd, 1> fds{PollFd{out.write_end, false, false}};
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic()), PollEnd::kDeadline);
  fds[0].want_write = true;
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic() + 1h), PollEnd::kReady);
  EXPECT_TRUE(fds[0].writable);
}

TEST(PollWait, AHungUpFdIsReportedAndLeftOutTheNextWaitSleepsToTheDeadline) {
  SystemClock clock;
  Pipe line;
  line.CloseWriteEnd();
  std::array<PollFd, 1> fds{PollFd{line.read_end}};
  EXPECT_EQ(PollWait(clock, fds, clock.Monotonic() + 1h), PollEnd::kReady);
  EXPECT_TRUE(fds[0].hung_up);

  // The caller stops polling the fd: the wait now sleeps until its deadline
  // instead of returning at once over and over.
  fds[0].fd = -1;
  const MonoTime start = clock.Monotonic();
  const MonoTime deadline = start + 30ms;
  EXPECT_EQ(PollWait(clock, fds, deadline), PollEnd::kDeadline);
  EXPECT_GE(clock.Monotonic(), deadline);
  EXPECT_FALSE(fds[0].hung_up);
}

}  // namespace
}  // namespace gabblebox::platform
