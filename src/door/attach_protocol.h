#pragma once
// The attach protocol between a running door and `natterport --attach`, over
// the door's Unix socket. Each side first sends the version byte, then
// frames: a type byte, a payload length (two bytes, high byte first) and the
// payload. Every type has a longest payload; a frame of an unknown type, one
// too long, a key frame that ends inside an extended key, or a wrong version
// breaks the stream for good, and the other side is dropped.
//
//   client -> door:  'A' attach (empty)   'Q' query (empty)   'K' keys (PC keys, <= 64 bytes)
//   door -> client:  'S' screen (4000 cell bytes, cursor row, column, shown)
//                    'B' bell (empty)     'N' notice (text)   'T' status (the node's lines)
//                    'R' refused (text)   'E' ended (text)

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace gabblebox::door {

inline constexpr std::uint8_t kAttachVersion = 1;

enum class AttachType : std::uint8_t {
  kAttach = 'A',
  kQuery = 'Q',
  kKeys = 'K',
  kScreen = 'S',
  kBell = 'B',
  kNotice = 'N',
  kStatus = 'T',
  kRefused = 'R',
  kEnded = 'E',
};

// Which side a stream comes from: each sends only its own types.
enum class AttachSide { kClient, kDoor };

inline constexpr std::size_t kMostKeysPayload = 64;
inline constexpr std::size_t kMostTextPayload = 512;
inline constexpr std::size_t kScreenPayload = platform::kScreenImageSize + 3;

struct AttachFrame {
  AttachType type;
  std::string payload;
};

// A frame on the wire.
std::string EncodeFrame(AttachType type, std::string_view payload = {});

// Reads the frames of a stream from `side` as its bytes arrive.
class FrameReader {
 public:
  explicit FrameReader(AttachSide side) : side_(side) {}

  void Feed(std::string_view bytes);
  // The next whole frame; none while one is still arriving or the stream is
  // broken.
  std::optional<AttachFrame> Next();
  bool Broken() const { return broken_; }
  // The stream began with another version byte.
  bool WrongVersion() const { return wrong_version_; }

 private:
  AttachSide side_;
  bool version_seen_ = false;
  bool broken_ = false;
  bool wrong_version_ = false;
  std::string buffer_;
};

// The screen frame's payload: the cells, the cursor and whether it shows.
std::string EncodeScreen(const platform::TextScreen& screen);
// Shows a screen frame's payload on `screen` (made whole by DefineWholeScreen).
void ApplyScreen(std::string_view payload, platform::TextScreen& screen);

// The status frame's payload: what a listing shows of a node.
struct NodeStatus {
  int node = 0;
  std::string caller;
  std::string activity;  // "menu", "paging", ...
  std::string since;     // hh:mm:ss
  bool attached = false; // a sysop is attached now
};
std::string EncodeStatus(const NodeStatus& status);
std::optional<NodeStatus> DecodeStatus(std::string_view payload);

}  // namespace gabblebox::door
