#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>

namespace gabblebox::platform {
namespace {

TEST(Random, SameSeedSameSequenceAndRangesHold) {
  Random a(42), b(42);
  std::set<long> wholes;
  for (int i = 0; i < 10000; ++i) {
    const float r = a.Real();
    ASSERT_EQ(r, b.Real());
    ASSERT_GE(r, 0.0f);
    ASSERT_LT(r, 1.0f);
    const long w = a.Whole(3);
    b.Whole(3);
    ASSERT_GE(w, 1);
    ASSERT_LE(w, 3);
    wholes.insert(w);
  }
  EXPECT_EQ(wholes.size(), 3u);
}

TEST(Random, LargeRangesNeverReachTheirBound) {
  // 1 - 2^-24 is the largest real; as a float product with a big n it would round up to n.
  Random r(7);
  for (int i = 0; i < 100000; ++i) ASSERT_LT(r.Below(50'000'000), 50'000'000);
}

TEST(Random, OddsBelowOneAlwaysHappen) {
  Random r(1);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_TRUE(r.Odds(0.5));
    ASSERT_TRUE(r.Odds(1.0));
    ASSERT_TRUE(r.Odds(0.0));
    ASSERT_TRUE(r.Odds(-2.0));
  }
  int hits = 0;
  for (int i = 0; i < 1000; ++i) hits += r.Odds(100000.0);
  EXPECT_LT(hits, 3);
}

}  // namespace
}  // namespace gabblebox::platform
