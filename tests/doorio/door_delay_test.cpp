// DoorDelay: whole seconds on the monotonic clock, in poll, with the carrier
// watched on every pass.

#include "doorio/door_delay.h"

#include <gtest/gtest.h>

#include "doorio/door_fixture.h"

namespace gabblebox::doorio {
namespace {

using namespace std::chrono_literals;
using testing::ClosedForTest;
using testing::DoorFixture;

TEST(DoorDelay, WaitsItsSecondsAcrossMidnightAndLeavesKeysWaiting) {
  DoorFixture f;
  f.clock.SetNow({2026, 3, 7, 23, 59, 59, 50});
  f.line.AdvanceOnWait(&f.clock, 100ms);
  f.line.Type("k");
  const auto start = f.clock.Monotonic();
  DoorDelay(f.door, 1);
  EXPECT_EQ(f.clock.Monotonic() - start, 1s);
  EXPECT_EQ(f.clock.Now().day, 8);
  EXPECT_EQ(f.line.Waiting(), 1u);  // the key is the next input's
  EXPECT_LE(f.line.waits, 11u);     // slept in waits, not a loop of checks

  const auto again = f.clock.Monotonic();
  DoorDelay(f.door, 0);
  EXPECT_EQ(f.clock.Monotonic(), again);
}

TEST(DoorDelay, ACarrierLossRunsTheCarrierLossHandling) {
  DoorFixture f;
  constexpr auto kWaitTime = 100ms;
  constexpr int kHangUpWait = 5;
  f.line.AdvanceOnWait(&f.clock, kWaitTime);
  f.line.HangUpOnWait(kHangUpWait);
  const auto start = f.clock.Monotonic();
  EXPECT_THROW(DoorDelay(f.door, 3), ClosedForTest);
  // Ended at the wait that lost the carrier, not after the 3 s delay.
  EXPECT_LE(f.clock.Monotonic() - start, kHangUpWait * kWaitTime);
  EXPECT_EQ(f.closes, 1);
  EXPECT_TRUE(f.door.session.carrier_lost);
  EXPECT_EQ(f.RowTrimmed(2), "Carrier Dropped...");
}

TEST(DoorDelay, ALocalSessionSleepsInTheDoorsPoll) {
  DoorFixture f;
  f.MakeLocal();
  std::vector<platform::MonoTime> deadlines;
  f.door.hooks.poll = [&](Door&, std::span<platform::PollFd> fds, platform::MonoTime deadline) {
    EXPECT_EQ(fds.size(), 1u);
    deadlines.push_back(deadline);
    f.clock.AdvanceTo(deadline);
    return platform::PollEnd::kDeadline;
  };
  const auto start = f.clock.Monotonic();
  DoorDelay(f.door, 2);
  ASSERT_EQ(deadlines.size(), 1u);  // one sleep for the whole delay
  EXPECT_EQ(deadlines[0], start + 2s);
}

}  // namespace
}  // namespace gabblebox::doorio
