#pragma once
// After a file transfer the caller's terminal program may go on sending its
// receiver's frames for a while: a receiver started late repeats its
// opening header every few seconds, and one that missed the end sends its
// closing header again. Their hex digits would choose menu items. A
// receiver's header starts with one or two pads ("*"), then CAN (ZDLE) and
// the header's format: "B" for hex (14 hex digits, then CR, LF and XON), "A"
// or "C" for binary (7 or 9 bytes, CAN escaping the next). A run of CANs
// (with the backspaces that follow them) is a cancelled transfer. These are
// dropped here whenever they come; every other byte passes as it came.
//
// A pad is held back until the next byte shows whether a header begins (a
// caller may type "*"): it is given back with that byte, or once no byte has
// followed it for kGap.

#include <chrono>
#include <string>

#include "platform/clock.h"

namespace gabblebox::door {

class TransferFrames {
 public:
  // The bytes of one header come together; a header left unfinished this
  // long is over, and pads held this long are keys.
  static constexpr std::chrono::milliseconds kGap{500};

  // One byte from the caller that arrived at `at`: the bytes that are keys
  // (none while a header may be under way; held pads with the byte that
  // showed they began none).
  std::string Feed(char byte, platform::MonoTime at);
  // The pads held back, once nothing has followed them for kGap.
  std::string Expire(platform::MonoTime now);
  // When Expire will give something back; MonoTime::max() when nothing is held.
  platform::MonoTime ExpiresAt() const;
  // Forgets a header in progress and anything held.
  void Reset();

 private:
  enum class State { kGround, kPads, kFormat, kHex, kHexEnd, kBinary, kBinaryEscape, kCancel };
  std::string Ground(char byte, platform::MonoTime at);

  State state_ = State::kGround;
  platform::MonoTime last_{};
  std::string held_;  // pads not yet known to be a header's
  int left_ = 0;      // hex digits, binary bytes or line-end bytes still to drop
};

}  // namespace gabblebox::door
