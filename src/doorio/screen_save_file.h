#pragma once
// The screen file "LC40.BSV" that holds the local screen while a shell runs,
// in the memory-image format: one byte FDh, the 16-bit segment and 16-bit
// offset the bytes came from, the 16-bit length, then the bytes, all numbers
// little-endian. The door writes the whole 80x25 cell image (4000 bytes) from
// offset 0 of the video segment, B800h, or B000h on a monochrome screen.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace gabblebox::doorio {

inline constexpr char kScreenFileName[] = "LC40.BSV";
inline constexpr std::uint8_t kMemoryImageMarker = 0xFD;
inline constexpr std::size_t kMemoryImageHeaderSize = 7;
inline constexpr std::uint16_t kColourVideoSegment = 0xB800;
inline constexpr std::uint16_t kMonochromeVideoSegment = 0xB000;

struct MemoryImage {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::string bytes;
  friend bool operator==(const MemoryImage&, const MemoryImage&) = default;
};

// The file's bytes. Failure when the bytes do not fit the 16-bit length.
std::string EncodeMemoryImage(const MemoryImage& image);

// The image, or nothing with the reason in `failure`: a wrong marker, a file
// shorter than its header or than the length it gives. Bytes after the image
// are ignored.
std::optional<MemoryImage> DecodeMemoryImage(std::string_view bytes, std::string& failure);

// directory + "/LC40.BSV".
std::string ScreenFilePath(const std::string& directory);

// Writes the screen's cell image to the screen file in `directory`, replacing
// an older one. Failure when it cannot be written.
void DoorScreenSave(const platform::TextScreen& screen, const std::string& directory,
                    std::uint16_t video_segment);

// Loads the screen file back into the screen cells its header names and
// deletes the file. Failure when the file is missing, is no memory image, or
// names memory outside the screen.
void DoorScreenRestore(platform::TextScreen& screen, const std::string& directory);

}  // namespace gabblebox::doorio
