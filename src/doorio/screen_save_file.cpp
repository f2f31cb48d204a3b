#include "doorio/screen_save_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/files.h"

namespace gabblebox::doorio {
namespace {

void PutWord(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

std::uint16_t GetWord(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

std::string EncodeMemoryImage(const MemoryImage& image) {
  if (image.bytes.size() > 0xFFFF) throw platform::Failure("memory image longer than 65535 bytes");
  std::string out;
  out.reserve(kMemoryImageHeaderSize + image.bytes.size());
  out.push_back(static_cast<char>(kMemoryImageMarker));
  PutWord(out, image.segment);
  PutWord(out, image.offset);
  PutWord(out, static_cast<std::uint16_t>(image.bytes.size()));
  out += image.bytes;
  return out;
}

std::optional<MemoryImage> DecodeMemoryImage(std::string_view bytes, std::string& failure) {
  if (bytes.size() < kMemoryImageHeaderSize) {
    failure = "shorter than a memory-image header";
    return std::nullopt;
  }
  if (static_cast<unsigned char>(bytes[0]) != kMemoryImageMarker) {
    failure = "not a memory image (no FDh marker)";
    return std::nullopt;
  }
  const std::size_t length = GetWord(bytes, 5);
  if (bytes.size() - kMemoryImageHeaderSize < length) {
    failure = "shorter than the length in its header";
    return std::nullopt;
  }
  return MemoryImage{GetWord(bytes, 1), GetWord(bytes, 3),
                     std::string(bytes.substr(kMemoryImageHeaderSize, length))};
}

std::string ScreenFilePath(const std::string& directory) {
  return directory + "/" + kScreenFileName;
}

void DoorScreenSave(const platform::TextScreen& screen, const std::string& directory,
                    std::uint16_t video_segment) {
  const auto& cells = screen.CellImage();
  MemoryImage image{video_segment, 0, std::string(cells.begin(), cells.end())};
  platform::WriteFileAtomically(ScreenFilePath(directory), EncodeMemoryImage(image));
}

void DoorScreenRestore(platform::TextScreen& screen, const std::string& directory) {
  const std::string path = ScreenFilePath(directory);
  const std::optional<std::string> bytes = platform::ReadWholeFile(path);
  if (!bytes) throw platform::Failure("cannot read the screen file " + path);
  std::string failure;
  const std::optional<MemoryImage> image = DecodeMemoryImage(*bytes, failure);
  if (!image) throw platform::Failure("screen file " + path + ": " + failure);
  // Only the text screen itself is ever written back: whichever of the two
  // video segments the file came from, and nothing past the 4000 bytes.
  if (image->segment != kColourVideoSegment && image->segment != kMonochromeVideoSegment) {
    throw platform::Failure("screen file " + path + ": not an image of the text screen");
  }
  if (image->offset + image->bytes.size() > platform::kScreenImageSize) {
    throw platform::Failure("screen file " + path + ": reaches past the end of the text screen");
  }
  platform::TextScreen::Image cells = screen.CellImage();
  std::memcpy(cells.data() + image->offset, image->bytes.data(), image->bytes.size());
  screen.LoadCellImage(cells);
  if (!platform::RemoveFile(path)) {
    throw platform::Failure("cannot delete the screen file " + path + ": " + std::strerror(errno));
  }
}

}  // namespace gabblebox::doorio
