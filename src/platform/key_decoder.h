#pragma once
// Turns what the terminal delivers (characters, keys that ncurses already
// decoded, and escape sequences it did not know) into the PC keyboard's keys:
// an ordinary key is one byte of the PC character set, an extended key is the
// byte 0 followed by the PC scan code (F1 = 0,59 ... Up = 0,72). No clock is
// read here: every input carries the time since the previous one, so the
// escape-key timeout is a plain function of its inputs.

#include <chrono>
#include <string>

namespace gabblebox::platform {

// How long an Escape waits for the rest of an Alt key or a key sequence.
inline constexpr std::chrono::milliseconds kEscapeDelay{25};

class KeyDecoder {
 public:
  explicit KeyDecoder(std::chrono::milliseconds escape_delay = kEscapeDelay)
      : escape_delay_(escape_delay) {}

  // A character (Unicode code point) that arrived `elapsed` after the
  // previous input. Returns the PC key bytes it completes: none while an
  // escape sequence is still open, more than one key when an open sequence
  // had to be given up.
  std::string Character(char32_t c, std::chrono::milliseconds elapsed);
  // A key that ncurses decoded (its KEY_ code).
  std::string KeyCode(int code, std::chrono::milliseconds elapsed);
  // Nothing arrived for `elapsed` since the last input: an open Escape
  // becomes the Escape key once the escape delay has passed.
  std::string Idle(std::chrono::milliseconds elapsed);

  // An Escape or a sequence is waiting for its next byte or for the delay.
  bool Pending() const { return !pending_.empty(); }

 private:
  std::string GiveUp();
  std::string Plain(char32_t c);
  std::string Continue(char32_t c);

  std::chrono::milliseconds escape_delay_;
  std::u32string pending_;  // begins with ESC when not empty
};

// The PC key for an ncurses KEY_ code; empty for keys the PC has not.
std::string PcKeyForCursesCode(int code);

}  // namespace gabblebox::platform
