#include <gtest/gtest.h>

#include <cstring>

#include "doorio/caller_report.h"
#include "doorio/dropfile.h"
#include "doorio/dropfile_callinfo.h"
#include "doorio/dropfile_doorsys.h"
#include "doorio/dropfile_dorinfo.h"
#include "doorio/dropfile_pcboard.h"
#include "doorio/test_support.h"
#include "doorio/text_items.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

using testing::Fixture;

std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The caller as a reader sees it, for comparing two reads.
std::string Seen(DropFileType type, std::string_view bytes) {
  CallerRecord c;
  ReadDropFileBytes(type, bytes, c);
  return CallerReport(DoorConfig{}, c);
}

// Offsets of `a` and `b` (same size) whose bytes differ.
std::vector<std::size_t> ChangedOffsets(const std::string& a, const std::string& b) {
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] != b[i]) changed.push_back(i);
  }
  return changed;
}

bool InFields(std::size_t offset, std::initializer_list<std::pair<std::size_t, std::size_t>> fields) {
  for (const auto& [start, length] : fields) {
    if (offset >= start && offset < start + length) return true;
  }
  return false;
}

TEST(PcBoard14Writer, ChangesOnlyFlagsSysopRequestPasswordCreditAndMemorizedMessage) {
  const std::string old = Fixture("pcb14_remote.sys") + "TAIL OF A LONGER FILE";
  CallerRecord c;
  ReadPcBoard14(old, c);
  c.display = 0;
  c.printer = -1;
  c.page_bell = 0;
  c.caller_alarm = -1;
  c.sysop_next = -1;
  c.sysop_exit = -1;  // X wins over N
  c.chat_credit = 5;
  c.password = "NEWPASS";
  c.memorized_message = 0x01020304;
  c.full_name = "SOMEONE ELSE";  // never written back
  c.baud_rate = 300;
  c.graphics = 0;

  const std::string out = WritePcBoard14(old, c);
  ASSERT_EQ(out.size(), old.size());
  EXPECT_EQ(out.substr(128), "TAIL OF A LONGER FILE");
  EXPECT_EQ(out.substr(0, 8), "0 -10 -1");
  EXPECT_EQ(out[8], 'X');
  EXPECT_EQ(out.substr(40, 12), "NEWPASS     ");
  EXPECT_EQ(out[78], 35);  // 30 + 5 minutes
  EXPECT_EQ(out[79], 0);
  EXPECT_EQ(out.substr(121, 4), std::string("\x04\x03\x02\x01", 4));
  for (const std::size_t offset : ChangedOffsets(old, out)) {
    EXPECT_TRUE(InFields(offset, {{0, 9}, {40, 12}, {78, 2}, {121, 4}})) << offset;
  }
  EXPECT_EQ(Seen(DropFileType::kPcb14, out).find("full_name: JOHN Q PUBLIC") != std::string::npos,
            true);
}

TEST(PcBoard14Writer, ShortFileIsPaddedToTheRecordWithNulBytes) {
  CallerRecord c;
  c.password = "P";
  const std::string out = WritePcBoard14("-1", c);
  ASSERT_EQ(out.size(), kPcBoardRecordSize);
  EXPECT_EQ(out.substr(0, 9), "0 0 0 0  ");
  EXPECT_EQ(out[20], '\0');
}

TEST(PcBoard12Writer, WritesTheTimeLeftInSecondsWithTheCredit) {
  const std::string old = Fixture("pcb12_remote.sys");
  CallerRecord c;
  ReadPcBoard12(old, 2, c);
  c.minutes_left = 20;
  c.chat_credit = 3;
  c.sysop_exit = 0;
  c.sysop_next = -1;
  std::string out = WritePcBoard12(old, c);
  EXPECT_EQ(out.substr(8, 2), "N ");
  float seconds;
  std::memcpy(&seconds, out.data() + 76, 4);
  EXPECT_EQ(seconds, 23 * 60);
  for (const std::size_t offset : ChangedOffsets(old, out)) {
    EXPECT_TRUE(InFields(offset, {{0, 10}, {76, 4}})) << offset;
  }

  c.minutes_left = -4;  // time over: no negative time goes back
  c.chat_credit = 0;
  out = WritePcBoard12(old, c);
  std::memcpy(&seconds, out.data() + 76, 4);
  EXPECT_EQ(seconds, 0);
}

TEST(DoorSysWriter, RewritesTheFileInItsOwnFormatsAndKeepsLinesItDoesNotName) {
  CallerRecord c;
  ReadDoorSys(Fixture("doorsys_remote.sys"), c);
  c.minutes_left = 40;
  c.printer = -1;
  const std::vector<std::string> expected = {
      "COM2:", "14400", " 8 ", " 3 ", "Y", "Y", "Y", "Y", "N", "JOHN PUBLIC",
      Pad("Springfield, USA", 24), Pad("555-123-4567", 13), Pad("555-765-4321", 13),
      Pad("SECRET", 12), " 110 ", " 42 ", Pad("01/02/93", 20), " 2400 ", " 40 ", "GR", " 24 ",
      "N", Pad("1", 50), " 2 ", Pad("12/31/99", 10), " 1234 ", Pad("Z", 5), " 5 ", " 7 ",
      " 123456 ", " 500000 "};
  EXPECT_EQ(WriteDoorSys(Fixture("doorsys_remote.sys"), c), JoinCrLf(expected));

  CallerRecord local;
  const std::string old = Fixture("doorsys_local.sys");  // LF line ends, 32 lines
  ReadDoorSys(old, local);
  const auto lines = SplitLines(WriteDoorSys(old, local));
  ASSERT_EQ(lines.size(), 32u);
  EXPECT_EQ(lines[19], "NG");
  EXPECT_EQ(lines[31], "EXTRA LINE 32");
  EXPECT_NE(WriteDoorSys(old, local).find("\r\n"), std::string::npos);
}

TEST(DoorSysWriter, GraphicsLineIsNeverLeftOut) {
  const struct {
    float graphics;
    const char* data_bits_line;
    const char* expected;
  } cases[] = {{1, "8", "GR"}, {2, "8", "GR"}, {0, "7", "7E"}, {0, "8", "NG"}, {0, "6", "NG"}};
  for (const auto& k : cases) {
    CallerRecord c;
    c.graphics = k.graphics;
    const auto lines = SplitLines(WriteDoorSys(std::string("COM1:\r\n2400\r\n") + k.data_bits_line, c));
    ASSERT_EQ(lines.size(), 31u);
    EXPECT_EQ(lines[19], k.expected) << k.graphics << " " << k.data_bits_line;
  }
}

TEST(CallInfoWriter, RewritesTheFileAndKeepsEveryLineFrom29On) {
  const std::string old = Fixture("callinfo_remote.bbs");
  CallerRecord c;
  ReadCallInfo(old, c);
  c.minutes_left = 33;
  const std::vector<std::string> expected = {
      "JANE ROE", "3", Pad("Dallas, TX", 24), " 50 ", " 33 ", "COLOR", Pad("PASSWD", 12), " 17 ",
      " 1 ", "14:05", "X", Pad("A", 50), " 5 ", " 12345 ", " 2048 ", " 1024 ",
      Pad("214-555-0101", 13), Pad("03/04/93", 20), "NOVICE", Pad("Z", 5), Pad("LINE21", 10),
      " 99 ", " 23 ", " 7 ", " 3 ", " 4 ", " 8", "REMOTE", "COM3", "LINE30"};
  EXPECT_EQ(WriteCallInfo(old, c), JoinCrLf(expected));

  // More than 39 lines: nothing of the board's is dropped.
  std::string long_file = old;
  for (int n = 31; n <= 45; ++n) long_file += "LINE" + std::to_string(n) + "\r\n";
  const auto lines = SplitLines(WriteCallInfo(long_file, c));
  ASSERT_EQ(lines.size(), 45u);
  EXPECT_EQ(lines[44], "LINE45");
}

TEST(DorInfoWriter, RewritesTwelveLinesFromTheFileAndTheRecord) {
  const std::string old = Fixture("dorinfo1_remote.def");
  CallerRecord c;
  ReadDorInfo(old, c);
  c.graphics = 0;  // the file's own graphics line goes back
  c.minutes_left = 12;
  const std::vector<std::string> expected = {
      "GABBLE BOARD", "SYS", "OP", "COM1", "9600 BAUD,N,8,1", " 0 ", "ALICE", "SMITH",
      Pad("Portland, OR", 24), " 1 ", " 30 ", " 12 ", "-1"};
  EXPECT_EQ(WriteDorInfo(old, c), JoinCrLf(expected));
}

// A write-back with the record as read leaves every field a reader sees as
// it was, in every family; only the fields the close changes differ.
TEST(WriteBack, RoundTripKeepsWhatTheReaderSeesAndChangesOnlyTheNamedFields) {
  const std::pair<DropFileType, const char*> files[] = {
      {DropFileType::kPcb14, "pcb14_remote.sys"},     {DropFileType::kPcb14, "pcb14_local.sys"},
      {DropFileType::kPcb122, "pcb12_remote.sys"},    {DropFileType::kPcb121, "pcb12_local.sys"},
      {DropFileType::kDoorSys, "doorsys_remote.sys"}, {DropFileType::kDoorSys, "doorsys_local.sys"},
      {DropFileType::kWildcat, "callinfo_remote.bbs"}, {DropFileType::kWildcat, "callinfo_local.bbs"},
      {DropFileType::kRbbs, "dorinfo1_remote.def"},   {DropFileType::kRbbs, "dorinfo1_local.def"},
  };
  for (const auto& [type, name] : files) {
    const std::string old = Fixture(name);
    CallerRecord c;
    c.data_bits = 8;
    ReadDropFileBytes(type, old, c);
    c.minutes_left = c.minutes_allowed;  // as if no time had passed
    const auto out = DropFileBytesToWrite(type, old, c);
    ASSERT_TRUE(out) << name;
    EXPECT_EQ(Seen(type, *out), Seen(type, old)) << name;
    // Written again, the file is stable.
    EXPECT_EQ(DropFileBytesToWrite(type, *out, c), out) << name;
  }
  CallerRecord c;
  EXPECT_FALSE(DropFileBytesToWrite(DropFileType::kLocal, "", c));
}

TEST(WriteBack, ReplacesTheFileOnDiskAndWritesNothingWithoutAFile) {
  testing::TempDir dir;
  DoorConfig config;
  config.dropfile_type = DropFileType::kDoorSys;
  config.dropfile_path = dir.Write("DOOR.SYS", Fixture("doorsys_remote.sys"));
  CallerRecord c;
  ReadDoorSys(Fixture("doorsys_remote.sys"), c);
  c.page_bell = 0;
  WriteDropFileBack(config, c);
  const auto written = platform::ReadWholeFile(config.dropfile_path);
  ASSERT_TRUE(written);
  EXPECT_EQ(SplitLines(*written)[7], "N");

  config.dropfile_path = dir.path() + "/GONE.SYS";
  WriteDropFileBack(config, c);
  EXPECT_FALSE(platform::PathExists(config.dropfile_path));
  config.dropfile_type = DropFileType::kLocal;
  config.dropfile_path = dir.path() + "/LOCAL.SYS";
  WriteDropFileBack(config, c);
  EXPECT_FALSE(platform::PathExists(config.dropfile_path));
}

}  // namespace
}  // namespace gabblebox::doorio
