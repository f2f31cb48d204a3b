#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

TEST(FakeClock, WallTimeRollsOverMidnightWhileMonotonicCountsOn) {
  FakeClock clock({2026, 12, 31, 23, 59, 59, 50});
  const MonoTime start = clock.Monotonic();
  clock.Advance(1500ms);
  const WallTime w = clock.Now();
  EXPECT_EQ(w.year, 2027);
  EXPECT_EQ(w.month, 1);
  EXPECT_EQ(w.day, 1);
  EXPECT_EQ(w.hour, 0);
  EXPECT_EQ(w.second, 1);
  EXPECT_EQ(w.hundredths, 0);
  EXPECT_EQ(clock.Monotonic() - start, 1500ms);
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/gabblebox-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::system(("rm -rf " + dir_).c_str()); }
  std::string dir_;
};

TEST_F(TempDir, AtomicWriteReplacesContentsAndKeepsMode) {
  const std::string path = dir_ + "/DOOR.SYS";
  WriteFileAtomically(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "new contents");
  EXPECT_EQ(ReadWholeFile(path).value(), "new contents");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TempDir, FailedWriteLeavesNothingBehind) {
  EXPECT_THROW(WriteFileAtomically(dir_ + "/missing/DOOR.SYS", "x"), Failure);
  EXPECT_FALSE(PathExists(dir_ + "/missing"));
}

TEST_F(TempDir, ExistenceCountsDirectories) {
  EXPECT_TRUE(PathExists(dir_));
  EXPECT_FALSE(PathExists(dir_ + "/nothing"));
  EXPECT_FALSE(ReadWholeFile(dir_ + "/nothing").has_value());
}

}  // namespace
}  // namespace gabblebox::platform
