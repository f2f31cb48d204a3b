#include "platform/ring_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace gabblebox::platform {
namespace {

TEST(ByteRing, RefusesWholeWhatDoesNotFitAndWrapsAround) {
  ByteRing<8> ring;
  EXPECT_TRUE(ring.PushAll("abcdef"));
  EXPECT_FALSE(ring.PushAll("xyz"));  // 3 > 2 free: nothing goes in
  EXPECT_EQ(ring.Count(), 6u);
  EXPECT_EQ(ring.Take(4), "abcd");
  EXPECT_TRUE(ring.PushAll("ghijkl"));  // wraps past the end
  EXPECT_EQ(ring.Free(), 0u);
  EXPECT_EQ(ring.BackRun().size(), 0u);
  EXPECT_EQ(ring.Take(100), "efghijkl");
  EXPECT_TRUE(ring.Empty());
}

TEST(ByteRing, RunsCoverTheContiguousPartsOnly) {
  ByteRing<8> ring;
  ring.PushAll("123456");
  ring.Take(5);  // head at 5, one byte queued
  ASSERT_EQ(ring.BackRun().size(), 2u);  // places 6 and 7, then the wrap
  ring.BackRun()[0] = 'a';
  ring.BackRun()[0] = 'b';  // the run moves only on Commit
  ring.Commit(1);
  EXPECT_EQ(std::string(ring.FrontRun().data(), ring.FrontRun().size()), "6b");
  ring.Drop(2);
  EXPECT_TRUE(ring.Empty());
  EXPECT_EQ(ring.BackRun().size(), 1u);  // place 7 up to the end
}

}  // namespace
}  // namespace gabblebox::platform
