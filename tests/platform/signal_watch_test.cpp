// The signal watch: what each signal asks for, the pipe that wakes a poll,
// SIGPIPE ignored, and the dispositions put back.

#include "platform/signal_watch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <array>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/poll_wait.h"

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

bool FdReadable(int fd) {
  SystemClock clock;
  std::array<PollFd, 1> fds{PollFd{fd}};
  return PollWait(clock, fds, clock.Monotonic()) == PollEnd::kReady && fds[0].readable;
}

TEST(SignalWatch, EachSignalAsksForItsAction) {
  SignalWatch watch;
  EXPECT_FALSE(watch.Pending());
  EXPECT_FALSE(FdReadable(watch.Fd()));

  SignalWatch::Notify(SIGHUP);
  EXPECT_TRUE(watch.Pending());
  EXPECT_TRUE(FdReadable(watch.Fd()));
  EXPECT_EQ(watch.Take(), (PendingSignals{true, false}));
  EXPECT_FALSE(FdReadable(watch.Fd()));  // a poll sleeps again

  SignalWatch::Notify(SIGTERM);
  SignalWatch::Notify(SIGINT);
  SignalWatch::Notify(SIGTERM);
  EXPECT_EQ(watch.Take(), (PendingSignals{false, true}));
  EXPECT_EQ(watch.Take(), (PendingSignals{}));
}

TEST(SignalWatch, RealSignalsReachTheWatchAndSigpipeIsIgnored) {
  SignalWatch watch;
  ASSERT_EQ(::raise(SIGHUP), 0);  // handled: the test process goes on
  ASSERT_EQ(::raise(SIGPIPE), 0);
  EXPECT_TRUE(FdReadable(watch.Fd()));
  EXPECT_EQ(watch.Take(), (PendingSignals{true, false}));
  struct sigaction now {};
  sigaction(SIGPIPE, nullptr, &now);
  EXPECT_EQ(now.sa_handler, SIG_IGN);
}

TEST(SignalWatch, OneAtATimeAndTheOldDispositionsComeBack) {
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    SignalWatch watch;
    EXPECT_THROW(SignalWatch second, Failure);
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  SignalWatch again;  // a new one may be made once the first has gone
  EXPECT_FALSE(again.Pending());
}

}  // namespace
}  // namespace gabblebox::platform
