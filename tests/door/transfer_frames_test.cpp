// A receiver's frames after a transfer dropped whenever they come; every
// other byte passes, pads ("*") a caller types included.

#include "door/transfer_frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gabblebox::door {
namespace {

using namespace std::chrono_literals;

// The bytes fed together (one millisecond apart), then what the wait's
// expiry gives back.
std::string Pass(const std::string& bytes) {
  TransferFrames frames;
  platform::MonoTime at{};
  std::string out;
  for (char b : bytes) {
    out += frames.Feed(b, at);
    at += 1ms;
  }
  return out + frames.Expire(at + TransferFrames::kGap + 1ms);
}

TEST(TransferFrames, ReceiversHeadersAndCancelsAreDroppedAndEverythingElsePasses) {
  struct Case {
    std::string bytes, keys;
  };
  const std::vector<Case> cases = {
      {"**\x18" "B0100000023be50\r\x8a\x11", ""},              // ZRINIT, as a receiver sends it
      {"**\x18" "B0800000000022d\r\x8a" "5", "5"},             // ZFIN, then a key
      {"*\x18" "A\x01\x02\x18\x43\x04\x05\x06\x07" "3", "3"},  // a binary header, CAN escaping a byte
      {"*\x18" "C123456789" "4", "4"},                          // with a 32-bit CRC
      {"\x18\x18\x18\x18\x18\b\b\b\b\b" "2", "2"},              // a cancelled transfer
      {"**\x18" "B01000000" "xyz", "xyz"},                      // a header broken off: the rest are keys
      {"a*b", "a*b"},                                            // a caller's pads
      {"**great**\r", "**great**\r"},
      {"***", "***"},
      {"*", "*"},                                                // given back when nothing follows
      {"12\r", "12\r"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pass(c.bytes), c.keys) << c.bytes;
}

TEST(TransferFrames, AHeaderArrivesInPiecesAndOneLeftUnfinishedIsOver) {
  TransferFrames frames;
  const platform::MonoTime t0{};
  std::string out;
  for (char b : std::string("**\x18" "B01000")) out += frames.Feed(b, t0);
  for (char b : std::string("00023be50\r\n")) out += frames.Feed(b, t0 + 100ms);  // the next read
  EXPECT_EQ(out, "");
  // A header that stops is over after the gap: a digit after it is a key.
  for (char b : std::string("**\x18" "B01")) out += frames.Feed(b, t0 + 1s);
  EXPECT_EQ(frames.ExpiresAt(), platform::MonoTime::max());  // nothing held: nothing to give back
  EXPECT_EQ(frames.Feed('1', t0 + 1s + 2 * TransferFrames::kGap), "1");
  // Held pads are keys once their time is up, and the wait knows when.
  const platform::MonoTime t1 = t0 + 5s;
  EXPECT_EQ(frames.Feed('*', t1), "");
  EXPECT_EQ(frames.Expire(t1 + TransferFrames::kGap / 2), "");
  EXPECT_GT(frames.ExpiresAt(), t1 + TransferFrames::kGap);
  EXPECT_EQ(frames.Expire(frames.ExpiresAt()), "*");
  EXPECT_EQ(frames.Feed('*', t1 + 3s), "");
  EXPECT_EQ(frames.Feed('x', t1 + 3s + 2 * TransferFrames::kGap), "*x");  // late, and no header
}

}  // namespace
}  // namespace gabblebox::door
