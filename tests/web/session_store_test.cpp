/*
 * Drives SessionStore through its idle hour, log-out, open sockets and session cap. Each test
 * hands the store a fake clock and its own counting token source, so time moves only on Advance
 * and the tokens are predictable. The checks run in sequence on one store, and a successful Use
 * restarts the hour for those after it.
 */
#include "web/session_store.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::web {
namespace {

using namespace std::chrono_literals;

// Tokens 00.., 01.., 02.. in turn, so that tests can tell them apart.
TokenBytes CountingTokens() {
  // The count lives in the lambda, so each source starts at 0; byte values repeat after 256
  // tokens.
  return [n = 0]() mutable { return std::string(32, static_cast<char>(n++)); };
}

TEST(SessionStore, ASessionIsA256BitTokenThatEndsAfterAnHourIdle) {
  platform::FakeClock clock;
  SessionStore store(clock, CountingTokens());
  const std::string token = store.Start();
  EXPECT_EQ(token, std::string(64, '0'));
  EXPECT_TRUE(store.Use(token));
  clock.Advance(59min);
  EXPECT_TRUE(store.Use(token)) << "a use starts the hour again";
  clock.Advance(59min);
  EXPECT_TRUE(store.Use(token));
  // Exactly one hour idle is already too long; 59 minutes is not.
  clock.Advance(1h);
  EXPECT_FALSE(store.Use(token));
  EXPECT_EQ(store.Count(), 0u);
}

TEST(SessionStore, OnlyATokenItGaveOutIsASession) {
  platform::FakeClock clock;
  SessionStore store(clock, CountingTokens());
  const std::string token = store.Start();
  // Never issued, one digit short, one digit long, and last digit changed.
  for (const std::string& other : {std::string(), std::string(64, '1'), token.substr(1), token + "0",
                                  std::string(63, '0') + "1"}) {
    EXPECT_FALSE(store.Use(other)) << other;
  }
  store.End(token);
  EXPECT_FALSE(store.Use(token)) << "logged out";
}

TEST(SessionStore, AnOpenWebSocketKeepsItsSessionAliveAndTheHourStartsAtItsClose) {
  platform::FakeClock clock;
  SessionStore store(clock, CountingTokens());
  const std::string watching = store.Start();
  const std::string idle = store.Start();
  store.SocketOpened(watching);
  // Opened twice, so the first close below still leaves one socket holding the session.
  store.SocketOpened(watching);
  clock.Advance(3h);
  EXPECT_FALSE(store.Use(idle));
  store.SocketClosed(watching);
  clock.Advance(2h);
  EXPECT_TRUE(store.Use(watching)) << "one socket still open";
  store.SocketClosed(watching);
  clock.Advance(59min);
  EXPECT_TRUE(store.Use(watching));
  clock.Advance(1h);
  EXPECT_FALSE(store.Use(watching));
}

TEST(SessionStore, PastTheLimitANewLogInEndsTheSessionUsedLongestAgo) {
  platform::FakeClock clock;
  SessionStore store(clock, CountingTokens());
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < SessionStore::kMaxSessions; ++i) {
    tokens.push_back(store.Start());
    // Gives every session a different last use, so the oldest is unambiguous.
    clock.Advance(1s);
  }
  store.Use(tokens[0]);  // now the newest use; tokens[1] the oldest
  const std::string newest = store.Start();
  EXPECT_EQ(store.Count(), SessionStore::kMaxSessions);
  EXPECT_TRUE(store.Use(tokens[0]));
  EXPECT_FALSE(store.Use(tokens[1]));
  EXPECT_TRUE(store.Use(newest));
}

}  // namespace
}  // namespace gabblebox::web
