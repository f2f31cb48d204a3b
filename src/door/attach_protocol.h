#pragma once
// The attach protocol between a running door and the programs that watch it
// (`natterport --attach`, the web gateway), over the door's Unix socket.
// Each side first sends the version byte, then frames: a type byte, a
// payload length (two bytes, high byte first) and the payload. Every type
// has a longest payload; a frame of an unknown type, one too long, a key
// frame that ends inside an extended key, or a wrong version breaks the
// stream for good, and the other side is dropped.
//
// A client first says what it wants, in its first frame:
//   'A' attach: watch and take the keyboard; refused ('R', then closed) while
//       another client holds it. What `natterport --attach` sends.
//   'W' watch: the screen and the status, no keyboard (it may ask for it).
//   'U' status updates only, for a list of the nodes.
//   'Q' query: one status, then the door closes the connection.
// A node takes at most kMostClients watching ('A', 'W') and status ('U')
// clients; past that a client is refused ('R').
// Then, from a watching client ('A' or 'W'):
//   'H' hold: asks for the keyboard; answered 'Y'.
//   'L' let go of the keyboard; answered 'Y' "0". Closing lets go too.
//   'K' keys (PC keys: a byte, or 0 and a scan code; <= 64 bytes). Taken
//       only from the client holding the keyboard; others' are dropped.
// Anything else from a client that has said what it wants breaks its stream.
//
//   door -> client:
//   'S' screen (4000 cell bytes, cursor row, column, shown): to watchers, at
//       once and on every change
//   'B' bell (empty): to watchers
//   'N' notice (text): to the client holding the keyboard, about its keys
//   'T' status (the node's lines, below): to watchers and 'U' clients, at
//       once and on every change; to 'Q' once
//   'Y' keyboard: "1" held by this client, or "0" and why not (may be empty)
//   'R' refused (text), then the door closes the connection
//   'E' ended (text): the door has ended
// With nobody connected the door encodes and sends nothing.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.h"

namespace gabblebox::door {

inline constexpr std::uint8_t kAttachVersion = 2;

enum class AttachType : std::uint8_t {
  kAttach = 'A',
  kWatch = 'W',
  kUpdates = 'U',
  kQuery = 'Q',
  kHold = 'H',
  kLetGo = 'L',
  kKeys = 'K',
  kScreen = 'S',
  kBell = 'B',
  kNotice = 'N',
  kStatus = 'T',
  kRefused = 'R',
  kEnded = 'E',
  kKeyboard = 'Y',
};

// Which side a stream comes from: each sends only its own types.
enum class AttachSide { kClient, kDoor };

inline constexpr std::size_t kMostKeysPayload = 64;
inline constexpr std::size_t kMostTextPayload = 512;
inline constexpr std::size_t kMostStatusPayload = 1024;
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

// The status frame's payload: what a listing shows of a node, one line
// each (cut to kStatusLineLength bytes, line ends made blanks): node, caller,
// activity, since, keyboard held ("1"/"0"), page waiting ("1"/"0"), page
// kind, page reason, watchers.
inline constexpr std::size_t kStatusLineLength = 80;
struct NodeStatus {
  int node = 0;
  std::string caller;
  std::string activity;        // "starting", "menu", "paging", "chat with the engine", ...
  std::string since;           // hh:mm:ss
  bool keyboard_held = false;  // a sysop's client holds the keyboard now
  // The caller paged (or gave feedback, or the emergency password) and no
  // sysop has come into the chat or answered during the dots yet.
  bool page_waiting = false;
  std::string page_kind;       // "page", "feedback", "emergency"; empty: none this session
  std::string page_reason;     // the page's reason or the feedback's title
  int watchers = 0;            // connected watching clients ('A' and 'W')
};
std::string EncodeStatus(const NodeStatus& status);
std::optional<NodeStatus> DecodeStatus(std::string_view payload);

// The keyboard frame's payload: held, or not and why.
std::string EncodeKeyboard(bool held, std::string_view why = {});
struct KeyboardAnswer {
  bool held = false;
  std::string why;
};
std::optional<KeyboardAnswer> DecodeKeyboard(std::string_view payload);

}  // namespace gabblebox::door
