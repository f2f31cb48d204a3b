#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/files.h"
#include "temp_dir.h"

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

class Files : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  const std::string dir_ = temp_.path();
};

TEST_F(Files, AtomicWriteReplacesContentsAndKeepsMode) {
  const std::string path = dir_ + "/DOOR.SYS";
  WriteFileAtomically(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  WriteFileAtomically(path, "new contents");
  EXPECT_EQ(ReadWholeFile(path).value(), "new contents");
  struct stat st {};
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(Files, FailedWriteLeavesNothingBehind) {
  EXPECT_THROW(WriteFileAtomically(dir_ + "/missing/DOOR.SYS", "x"), Failure);
  EXPECT_FALSE(PathExists(dir_ + "/missing"));
}

TEST_F(Files, ExistenceCountsDirectories) {
  EXPECT_TRUE(PathExists(dir_));
  EXPECT_FALSE(PathExists(dir_ + "/nothing"));
  EXPECT_FALSE(ReadWholeFile(dir_ + "/nothing").has_value());
}

}  // namespace
}  // namespace gabblebox::platform
