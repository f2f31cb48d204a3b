#pragma once
// What the chat screen needs of the program it runs in: the output calls,
// the keys and the waits. The door program implements it with the door I/O
// library, the console program with its screen and keyboard.

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace gabblebox::chat {

// What one poll of the keyboards brought.
struct KeyPoll {
  std::string caller_key;  // the caller's key; empty when none came
  bool other_key = false;  // a key the program took for itself (the sysop's)
};

class ChatPort {
 public:
  virtual ~ChatPort() = default;

  // Cursor to a screen position (1-based).
  virtual void Locate(int row, int column) = 0;
  // Text at the cursor as it is typed (never read for colour codes), in
  // `colour` on black; the cursor moves on.
  virtual void Type(std::string_view text, int colour) = 0;
  // Blanks the character just left of the cursor, which ends on it, at
  // (row, column).
  virtual void Rubout(int row, int column) = 0;

  // One poll of the keyboards, without waiting.
  virtual KeyPoll NextKey() = 0;
  // Sleeps until a key may have come or the deadline passes.
  virtual void AwaitKeys(platform::MonoTime deadline) = 0;
  // A pause that reads no keys.
  virtual void PauseUntil(platform::MonoTime deadline) = 0;
  // Lines appended to the chat log (when there is one).
  virtual void AppendLog(std::initializer_list<std::string_view> lines) = 0;
};

}  // namespace gabblebox::chat
