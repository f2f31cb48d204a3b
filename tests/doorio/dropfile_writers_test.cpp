#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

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
  // The display flag the session turned off is written; the fields it left
  // alone keep the padding.
  EXPECT_EQ(out.substr(0, 9), std::string("0 \0\0\0\0\0\0\0", 9));
  EXPECT_EQ(out.substr(40, 12), Pad("P", 12));
  EXPECT_EQ(out[20], '\0');
}

TEST(PcBoard14Writer, FlagsAndRequestsTheSessionLeftAloneKeepTheBoardsBytes) {
  const std::string old = Fixture("pcb14_remote.sys");  // flags "-1", " 0", "-1", " 0"; "N"
  CallerRecord c;
  ReadPcBoard14(old, c);
  c.page_bell = 0;  // F4
  const std::string out = WritePcBoard14(old, c);
  EXPECT_EQ(out.substr(0, 9), "-1 00  0N");
  for (const std::size_t offset : ChangedOffsets(old, out)) {
    EXPECT_TRUE(InFields(offset, {{4, 2}})) << offset;
  }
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

// The board's file with line n's text replaced, its line ends kept.
std::string WithLines(const std::string& old, const std::map<std::size_t, std::string>& changed) {
  std::string out;
  std::size_t n = 1, start = 0;
  while (start < old.size()) {
    std::size_t end = old.find('\n', start);
    end = end == std::string::npos ? old.size() : end + 1;
    std::string line = old.substr(start, end - start);
    const std::size_t text_end = line.find_first_of("\r\n");
    if (const auto it = changed.find(n); it != changed.end()) line.replace(0, text_end, it->second);
    out += line;
    start = end;
    ++n;
  }
  return out;
}

// The write-back changes only the lines of the values the session changed,
// in the file's formats; every other line, its blanks and its line end come
// back as the board wrote them: DOOR.SYS's conference list "1,2,3" (the
// reader's item is "1"), an unpadded city and password, LF line ends.
TEST(TextWriteBack, GivesTheBoardsLinesBackByteForByteButTheChangedOnes) {
  const struct Case {
    DropFileType type;
    const char* fixture;
    std::function<void(CallerRecord&)> change;
    std::map<std::size_t, std::string> changed_lines;
  } cases[] = {
      {DropFileType::kDoorSys, "doorsys_remote.sys",
       [](CallerRecord& c) {
         c.minutes_left = 40;
         c.printer = -1;
         c.full_name = "John Public";  // re-cased at start-up
       },
       {{7, "Y"}, {10, "John Public"}, {18, " 2400 "}, {19, " 40 "}}},
      {DropFileType::kDoorSys, "doorsys_local.sys",  // LF line ends, 32 lines
       [](CallerRecord& c) {
         c.minutes_left = 5;
         c.page_bell = -1;
         c.city = "Salem";
       },
       {{8, "Y"}, {11, Pad("Salem", 24)}, {18, " 300 "}, {19, " 5 "}}},
      {DropFileType::kWildcat, "callinfo_remote.bbs",
       [](CallerRecord& c) {
         c.minutes_left = 33;
         c.full_name = "Jane Roe";
         c.security = 7;
       },
       {{1, "Jane Roe"}, {4, " 7 "}, {5, " 33 "}}},
      {DropFileType::kRbbs, "dorinfo1_remote.def",
       [](CallerRecord& c) {
         c.minutes_left = 12;
         c.city = "Salem, OR";
       },
       {{9, Pad("Salem, OR", 24)}, {12, " 12 "}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fixture);
    const std::string old = Fixture(k.fixture);
    CallerRecord c;
    c.data_bits = 8;
    ReadDropFileBytes(k.type, old, c);
    c.minutes_left = c.minutes_allowed;
    k.change(c);
    const auto out = DropFileBytesToWrite(k.type, old, c);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, WithLines(old, k.changed_lines));
  }
}

TEST(TextWriteBack, ShortFilesGetTheirMissingLinesAndLongOnesKeepEveryLine) {
  // A last line without its line end gets one before the lines added after it.
  CallerRecord c;
  c.full_name = "Al";
  const std::string out = WriteDoorSys("COM1:\n2400", c);
  EXPECT_EQ(out.substr(0, 15), "COM1:\n2400\n 0 \n");
  EXPECT_EQ(SplitLines(out).size(), 31u);
  EXPECT_EQ(SplitLines(out)[9], "Al");
  EXPECT_EQ(out.find('\r'), std::string::npos);

  // CALLINFO.BBS of more than 39 lines: nothing of the board's is dropped,
  // nor what follows its end-of-file mark.
  std::string long_file = Fixture("callinfo_remote.bbs");
  for (int n = 31; n <= 45; ++n) long_file += "LINE" + std::to_string(n) + "\r\n";
  long_file += "\x1a";
  ReadCallInfo(long_file, c);
  EXPECT_EQ(WriteCallInfo(long_file, c), WithLines(long_file, {{5, " 0 "}}));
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
