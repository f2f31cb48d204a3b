#pragma once
// The console program's screen and keyboard operations: the whole 80x25
// local screen as one window, written at a cursor in a colour that stays in
// force until the next setting, and the keyboard read without waiting. The
// same TextScreen, TerminalRenderer and key decoding as the door's local
// screen; the program calls Show() (through its waits) to draw.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/local_keyboard.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::platform {

class ConsoleScreen {
 public:
  // `renderer` and `keyboard` may be null (no terminal: nothing is drawn and
  // no key comes). The screen becomes one window of 25 rows.
  ConsoleScreen(TextScreen& screen, TerminalRenderer* renderer, LocalKeyboard* keyboard);

  // Clears the screen in the current colours; cursor to row 1, column 1.
  void Clear();
  // Moves the cursor; a part left out keeps its value.
  void Locate(std::optional<int> row, std::optional<int> column);
  // Sets the colours of what follows; a part left out keeps its value.
  // Foreground 16 to 31 are the colours 0 to 15 blinking.
  void Colour(std::optional<int> foreground, std::optional<int> background);
  // The text at the cursor; a text that does not fit in the rest of the row
  // starts at column 1 of the next row, unless the cursor is at column 1
  // already. With a line end the cursor then goes to column 1 of the next
  // row (the screen scrolls at the bottom).
  void Print(std::string_view text, bool line_end);
  // The console bell (character 7).
  void Bell();
  // The next key without waiting: empty, one character, or NUL and the scan
  // code for an extended key.
  std::string Key();
  // The cursor's shape by its scan lines; start after end hides it.
  void Cursor(int start_line, int end_line);
  int Row() const;
  int Column() const;
  int Foreground() const { return foreground_; }
  int Background() const { return background_; }

  // Brings the terminal up to date (every wait calls it before it sleeps).
  void Show();
  // Sleeps until a key may be there, `also_fd` is readable or the deadline
  // passes; without a keyboard it sleeps to the deadline.
  void WaitForKey(const Clock& clock, MonoTime deadline, int also_fd = -1);

 private:
  void ApplyColour();

  TextScreen& screen_;
  TerminalRenderer* renderer_;
  LocalKeyboard* keyboard_;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace gabblebox::platform
