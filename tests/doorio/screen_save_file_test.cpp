#include "doorio/screen_save_file.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "doorio/test_support.h"
#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

using testing::TempDir;

std::string Header(std::uint16_t segment, std::uint16_t offset, std::uint16_t length) {
  return EncodeMemoryImage({segment, offset, std::string(length, 'x')}).substr(0, kMemoryImageHeaderSize);
}

TEST(MemoryImage, HeaderIsLittleEndianAndRoundTrips) {
  const MemoryImage image{0xB800, 0x0102, std::string("\x00\x07\xFF", 3)};
  const std::string bytes = EncodeMemoryImage(image);
  EXPECT_EQ(bytes, std::string("\xFD\x00\xB8\x02\x01\x03\x00\x00\x07\xFF", 10));
  std::string failure;
  EXPECT_EQ(DecodeMemoryImage(bytes, failure), image);
  // Something after the image (an end-of-file byte) does not spoil it.
  EXPECT_EQ(DecodeMemoryImage(bytes + "\x1A", failure), image);
}

TEST(MemoryImage, BadFilesAreRefusedWithAReason) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* failure;
  };
  const std::vector<Case> cases = {
      {"empty", "", "shorter than a memory-image header"},
      {"header cut short", Header(0xB800, 0, 4000).substr(0, 6), "shorter than a memory-image header"},
      {"wrong marker", "\xFE" + Header(0xB800, 0, 2).substr(1) + "ab", "not a memory image (no FDh marker)"},
      {"bytes cut short", Header(0xB800, 0, 4000) + std::string(3999, 'a'), "shorter than the length in its header"},
      {"length FFFFh, no bytes", Header(0xB800, 0, 0xFFFF), "shorter than the length in its header"},
  };
  for (const Case& c : cases) {
    std::string failure;
    EXPECT_EQ(DecodeMemoryImage(c.bytes, failure), std::nullopt) << c.what;
    EXPECT_EQ(failure, c.failure) << c.what;
  }
}

platform::TextScreen Scribbled() {
  platform::TextScreen screen;
  screen.SetColour(platform::kMainWindow, 14, 1);
  screen.Write(platform::kMainWindow, "Sysop shell test", true);
  screen.Write(platform::kStatusWindow, "status");
  return screen;
}

TEST(ScreenFile, SaveThenRestoreGivesBackTheCellsAndRemovesTheFile) {
  TempDir dir;
  platform::TextScreen screen = Scribbled();
  const platform::TextScreen::Image before = screen.CellImage();
  DoorScreenSave(screen, dir.path(), kMonochromeVideoSegment);

  const auto bytes = platform::ReadWholeFile(dir.path() + "/LC40.BSV");
  ASSERT_TRUE(bytes);
  std::string failure;
  const auto image = DecodeMemoryImage(*bytes, failure);
  ASSERT_TRUE(image) << failure;
  EXPECT_EQ(image->segment, kMonochromeVideoSegment);
  EXPECT_EQ(image->offset, 0);
  EXPECT_EQ(image->bytes, std::string(before.begin(), before.end()));

  screen.Clear(platform::kMainWindow);
  DoorScreenRestore(screen, dir.path());
  EXPECT_EQ(screen.CellImage(), before);
  EXPECT_FALSE(platform::PathExists(dir.path() + "/LC40.BSV"));
}

TEST(ScreenFile, SaveReplacesAnOlderFile) {
  TempDir dir;
  dir.Write("LC40.BSV", "stale");
  platform::TextScreen screen = Scribbled();
  DoorScreenSave(screen, dir.path(), kColourVideoSegment);
  platform::TextScreen other;
  DoorScreenRestore(other, dir.path());
  EXPECT_EQ(other.CellImage(), screen.CellImage());
}

TEST(ScreenFile, RestoreWritesOnlyTheCellsTheHeaderNames) {
  TempDir dir;
  dir.Write("LC40.BSV", EncodeMemoryImage({kColourVideoSegment, 160, "A\x1E"}));
  platform::TextScreen screen;
  DoorScreenRestore(screen, dir.path());
  EXPECT_EQ(screen.CharAt(2, 1), 'A');
  EXPECT_EQ(screen.AttributeAt(2, 1), 0x1E);
  EXPECT_EQ(screen.CharAt(1, 1), ' ');
}

TEST(ScreenFile, RestoreRefusesWhatIsNoScreenImage) {
  const std::vector<std::pair<const char*, std::string>> files = {
      {"not a memory image", "stale"},
      {"another segment", EncodeMemoryImage({0xA000, 0, "ab"})},
      {"past the screen's end", EncodeMemoryImage({kColourVideoSegment, 3999, "ab"})},
  };
  for (const auto& [what, bytes] : files) {
    TempDir dir;
    dir.Write("LC40.BSV", bytes);
    platform::TextScreen screen = Scribbled();
    const platform::TextScreen::Image before = screen.CellImage();
    EXPECT_THROW(DoorScreenRestore(screen, dir.path()), platform::Failure) << what;
    EXPECT_EQ(screen.CellImage(), before) << what;
  }
  TempDir empty;
  platform::TextScreen screen;
  EXPECT_THROW(DoorScreenRestore(screen, empty.path()), platform::Failure);
}

}  // namespace
}  // namespace gabblebox::doorio
