#pragma once
// What the chat screen needs of the program it runs in: the output calls,
// the keys and the waits. The door program implements it with the door I/O
// library, the console program with its screen and keyboard. What a program
// may lack (a sysop, a chat log to show) has a default that says so.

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

  // --- The screen's frame, drawn once when the chat begins.
  // The screen cleared for the chat; the banners' colours start at
  // `banner_phase` (0..4).
  virtual void ClearScreen(int banner_phase) = 0;
  // The first `most_lines` lines of a screen file of the data directory.
  virtual void ShowScreenFile(const std::string& name, int most_lines) = 0;
  // A banner across the row: `text` framed, with the shimmering fill.
  virtual void Banner(std::string_view text) = 0;
  // A text as it is in `colour`, with a line end after it when `line_end`.
  virtual void WriteLine(std::string_view text, int colour, bool line_end) = 0;
  virtual void NewLine() = 0;
  // The frame is drawn; the windows are in use from here on.
  virtual void FrameDrawn() {}

  // --- The windows.
  // Cursor to a screen position (1-based).
  virtual void Locate(int row, int column) = 0;
  // Text at the cursor as it is typed (never read for colour codes), in
  // `colour` on black; the cursor moves on.
  virtual void Type(std::string_view text, int colour) = 0;
  // Blanks the character just left of the cursor, which ends on it, at
  // (row, column).
  virtual void Rubout(int row, int column) = 0;

  // --- Keys and waits.
  // One poll of the keyboards, without waiting.
  virtual KeyPoll NextKey() = 0;
  // Sleeps until a key may have come or the deadline passes.
  virtual void AwaitKeys(platform::MonoTime deadline) = 0;
  // A pause that reads no keys.
  virtual void PauseUntil(platform::MonoTime deadline) = 0;

  // --- The chat log and the sysop.
  // Lines appended to the chat log (when there is one).
  virtual void AppendLog(std::initializer_list<std::string_view> lines) = 0;
  // The sysop has broken in; by default there is no sysop to.
  virtual bool SysopInChat() const { return false; }
  // The caller record says the caller is the sysop.
  virtual bool CallerIsSysop() const { return false; }
  // chatlog.txt is there, and shown to the caller; by default it is never
  // shown.
  virtual bool ChatLogExists() const { return false; }
  virtual void ShowChatLog() {}
};

}  // namespace gabblebox::chat
