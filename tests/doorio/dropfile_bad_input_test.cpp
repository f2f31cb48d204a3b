#include <gtest/gtest.h>

#include "doorio/caller_report.h"
#include "doorio/dropfile.h"
#include "doorio/text_items.h"
#include "platform/random.h"

namespace gabblebox::doorio {
namespace {

constexpr DropFileType kAllTypes[] = {DropFileType::kPcb14,   DropFileType::kPcb121,
                                      DropFileType::kPcb122,  DropFileType::kDoorSys,
                                      DropFileType::kWildcat, DropFileType::kRbbs};

std::string Garbage(std::uint64_t seed, std::size_t size) {
  platform::Random random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random.Below(256));
  return bytes;
}

// Every reader takes what is there from any bytes, and every writer gives a
// file from them, without reading out of range (the sanitizers watch).
TEST(BadDropFiles, ReadersAndWritersTakeWhatIsThere) {
  const std::string huge_line(200000, 'A');
  const std::vector<std::string> inputs = {
      "",
      "\r\n",
      "X",
      std::string(127, ' '),
      huge_line,
      huge_line + "\r\n" + huge_line + "," + huge_line + "\r\n",
      "\"\r\n\"\r\n,,,\r\n-\r\n1E99999\r\n",
      std::string(4096, '\n'),
      Garbage(1, 128),
      Garbage(2, 4000),
      Garbage(3, 64),
  };
  for (const DropFileType type : kAllTypes) {
    for (const std::string& bytes : inputs) {
      CallerRecord c;
      ReadDropFileBytes(type, bytes, c);
      const auto out = DropFileBytesToWrite(type, bytes, c);
      ASSERT_TRUE(out);
      CallerRecord again;
      ReadDropFileBytes(type, *out, again);
      // Fixed-width fields stay at their width whatever came in.
      EXPECT_EQ(c.city.str().size(), 24u);
      EXPECT_EQ(c.password.str().size(), 12u);
    }
  }
}

TEST(BadDropFiles, MissingLinesReadAsEmptyAndMissingNumbersAsZero) {
  CallerRecord doorsys;
  ReadDropFileBytes(DropFileType::kDoorSys, "COM1:\r\n2400\r\n", doorsys);
  EXPECT_EQ(doorsys.baud_rate, 2400);
  EXPECT_EQ(doorsys.data_bits, 0);
  EXPECT_EQ(doorsys.full_name, "");
  EXPECT_EQ(doorsys.security, 0);
  EXPECT_EQ(doorsys.city.str(), std::string(24, ' '));

  CallerRecord callinfo;
  ReadDropFileBytes(DropFileType::kWildcat, "JOE\r\nfast\r\nTown\r\nhigh\r\n", callinfo);
  EXPECT_EQ(callinfo.baud_rate, 2400);  // "fast" reads as speed code 0
  EXPECT_EQ(callinfo.security, 0);
  EXPECT_EQ(callinfo.port_number, 0);

  // A short write-back still gives the whole layout of the family.
  EXPECT_EQ(SplitLines(*DropFileBytesToWrite(DropFileType::kDoorSys, "COM1:\r\n", doorsys)).size(), 31u);
  EXPECT_EQ(SplitLines(*DropFileBytesToWrite(DropFileType::kWildcat, "", callinfo)).size(), 28u);
  EXPECT_EQ(SplitLines(*DropFileBytesToWrite(DropFileType::kRbbs, "", callinfo)).size(), 12u);
  EXPECT_EQ(DropFileBytesToWrite(DropFileType::kPcb14, "", callinfo)->size(), 128u);
}

TEST(BadDropFiles, PcBoard12TimeLeftThatIsNotANumberGivesNoMinutes) {
  for (const std::uint32_t bits : {0x7fc00000u /* NaN */, 0x7f800000u /* infinity */}) {
    std::string record(128, ' ');
    for (int i = 0; i < 4; ++i) record[76 + i] = static_cast<char>(bits >> (8 * i));
    CallerRecord c;
    ReadDropFileBytes(DropFileType::kPcb121, record, c);
    EXPECT_EQ(c.minutes_allowed, 0) << bits;
  }
}

}  // namespace
}  // namespace gabblebox::doorio
