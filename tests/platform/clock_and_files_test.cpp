#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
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

TEST_F(Files, AtomicWriteGivesANewFileItsModeAndReplacesOneWhenTold) {
  const std::string path = dir_ + "/names.dat";
  struct stat st {};
  WriteFileAtomically(path, "secret", 0600);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  WriteFileAtomically(path, "secret", 0600, ExistingMode::kReplace);
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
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

TEST_F(Files, FileInAnyCaseTakesTheExactNameFirstThenAnyCaseNameByName) {
  ASSERT_EQ(mkdir((dir_ + "/Node1").c_str(), 0700), 0);
  temp_.Write("Node1/DOOR.SYS", "upper");
  temp_.Write("GBBOX1_2.ZIP", "zip");
  temp_.Write("Talk.Dat", "mixed");
  temp_.Write("TALK.DAT", "upper");
  temp_.Write("chatlog.txt", "lower");
  temp_.Write("CHATLOG.TXT", "upper");
  const struct {
    std::string asked;
    std::string found;
  } cases[] = {
      {dir_ + "/Node1/DOOR.SYS", dir_ + "/Node1/DOOR.SYS"},
      {dir_ + "/node1/door.sys", dir_ + "/Node1/DOOR.SYS"},  // the directory too
      {dir_ + "//node1/./Door.Sys", dir_ + "/Node1/./DOOR.SYS"},
      {dir_ + "/gbbox1_2.zip", dir_ + "/GBBOX1_2.ZIP"},
      {dir_ + "/chatlog.txt", dir_ + "/chatlog.txt"},        // exact wins over another case
      {dir_ + "/talk.dat", dir_ + "/TALK.DAT"},              // of two, the first in byte order
      {dir_ + "/node1/door32.sys", dir_ + "/node1/door32.sys"},  // nothing: as asked
      {dir_ + "/nothing/DOOR.SYS", dir_ + "/nothing/DOOR.SYS"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileInAnyCase(c.asked), c.found) << c.asked;

  // A relative path stays relative.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_);
  EXPECT_EQ(FileInAnyCase("NODE1/door.sys"), "Node1/DOOR.SYS");
  EXPECT_EQ(FileInAnyCase("./Gbbox1_2.zip"), "./GBBOX1_2.ZIP");
  EXPECT_EQ(CannotReadText("speeds.dat", ENOENT), "cannot read speeds.dat in " + dir_ + ": No such file or directory");
  std::filesystem::current_path(here);
}

TEST_F(Files, ReadFailureKeepsItsReasonForTheMessage) {
  EXPECT_FALSE(ReadWholeFile(dir_ + "/nothing"));
  EXPECT_EQ(CannotReadText(dir_ + "/nothing", errno), "cannot read nothing in " + dir_ + ": No such file or directory");
  EXPECT_FALSE(ReadWholeFile(dir_));
  EXPECT_EQ(CannotReadText(dir_ + "/.", errno), "cannot read . in " + dir_ + ": Is a directory");
}

}  // namespace
}  // namespace gabblebox::platform
