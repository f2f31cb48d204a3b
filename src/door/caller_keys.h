#pragma once
// The caller's bytes as keys. A caller's terminal sends its cursor keys as
// escape sequences (ESC [ D, ESC O D, ...); the screens take left and right
// arrow as the PC's extended keys (NUL "K", NUL "M") and drop every other
// sequence whole, so that nothing a caller types can reach the sysop's
// terminal, the chat log or the engine as a control sequence. Control bytes
// other than Enter and Backspace are dropped too; DEL is Backspace, as many
// terminals send it for that key.

#include <string>

#include "platform/clock.h"
#include "platform/pc_keys.h"

namespace gabblebox::door {

// The keys the screens take from the caller.
using platform::keys::kBackspace;
using platform::keys::kEnter;
using platform::keys::kEscape;
using platform::keys::kLeftArrow;
using platform::keys::kRightArrow;

class CallerKeyDecoder {
 public:
  // A terminal sends a sequence's bytes together; a sequence left open this
  // long is given up, so the bytes after it are keys again.
  static constexpr std::chrono::milliseconds kSequenceTimeout{250};

  // One byte from the caller that arrived at `at`; the key it completes, or
  // empty.
  std::string Feed(char byte, platform::MonoTime at);
  std::string Feed(char byte) { return Feed(byte, last_); }
  // Inside an escape sequence.
  bool Pending() const { return state_ != State::kGround; }
  // Forgets a sequence in progress (after a file transfer, say).
  void Reset() { state_ = State::kGround; }

 private:
  enum class State { kGround, kEscape, kSequence };
  State state_ = State::kGround;
  platform::MonoTime last_{};  // when the last byte came
  int length_ = 0;  // parameter bytes of the sequence so far (0, 1, or 2 for more)
};

// A typed key as the screens take it: an ordinary byte (32 and up, Enter,
// Backspace), an arrow, or nothing for everything else (other extended keys
// and control bytes).
bool IsTextKey(const std::string& key);

}  // namespace gabblebox::door
