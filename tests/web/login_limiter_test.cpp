/*
 * Exercises the login limiter on a clock the tests move by hand, so a minute passes at once. A try
 * is a pair of calls: MayTry admits it, and Finished must follow with whether the password was
 * right, since a try still being checked takes up one of the five places.
 */
#include "web/login_limiter.h"

#include <gtest/gtest.h>

namespace gabblebox::web {
namespace {

using namespace std::chrono_literals;

void Fail(LoginLimiter& limiter, const std::string& address, int times) {
  for (int i = 0; i < times; ++i) {
    ASSERT_TRUE(limiter.MayTry(address)) << "try " << i + 1;
    limiter.Finished(address, false);
  }
}

TEST(LoginLimiter, FiveWrongPasswordsInAMinuteShutAnAddressOutForAMinute) {
  platform::FakeClock clock;
  LoginLimiter limiter(clock);
  Fail(limiter, "192.0.2.7", 4);
  // The first four failures are 50 seconds old when the fifth comes, so all five fall within one
  // minute.
  clock.Advance(50s);
  Fail(limiter, "192.0.2.7", 1);
  EXPECT_FALSE(limiter.MayTry("192.0.2.7"));
  EXPECT_TRUE(limiter.MayTry("192.0.2.8")) << "another address";
  limiter.Finished("192.0.2.8", true);
  clock.Advance(59s);
  EXPECT_FALSE(limiter.MayTry("192.0.2.7")) << "refusals are not checked and do not count";
  // 59 + 1 seconds make exactly the minute since the fifth failure, and that is already enough to
  // be let in.
  clock.Advance(1s);
  EXPECT_TRUE(limiter.MayTry("192.0.2.7"));
  limiter.Finished("192.0.2.7", false);
  EXPECT_TRUE(limiter.MayTry("192.0.2.7")) << "the minute's failures before are forgotten";
}

TEST(LoginLimiter, FailuresMoreThanAMinuteApartOrBeforeARightPasswordDoNotAddUp) {
  platform::FakeClock clock;
  LoginLimiter limiter(clock);
  Fail(limiter, "a", 4);
  clock.Advance(61s);
  Fail(limiter, "a", 4);
  ASSERT_TRUE(limiter.MayTry("a"));
  limiter.Finished("a", true);
  Fail(limiter, "a", 4);
  EXPECT_TRUE(limiter.MayTry("a"));
}

TEST(LoginLimiter, TriesSentAllAtOnceCountWhileTheirChecksRun) {
  platform::FakeClock clock;
  LoginLimiter limiter(clock);
  for (int i = 0; i < LoginLimiter::kMaxFailures; ++i) EXPECT_TRUE(limiter.MayTry("a"));
  EXPECT_FALSE(limiter.MayTry("a"));
  // Five running checks turn into five failures, so the address stays full throughout.
  for (int i = 0; i < LoginLimiter::kMaxFailures; ++i) limiter.Finished("a", false);
  EXPECT_FALSE(limiter.MayTry("a"));
}

TEST(LoginLimiter, ForgetsAnAddressAMinuteAfterItsLastFailure) {
  platform::FakeClock clock;
  LoginLimiter limiter(clock);
  Fail(limiter, "a", 5);
  Fail(limiter, "b", 1);
  EXPECT_EQ(limiter.Remembered(), 2u);
  clock.Advance(1min);
  EXPECT_EQ(limiter.Remembered(), 0u);
}

}  // namespace
}  // namespace gabblebox::web
