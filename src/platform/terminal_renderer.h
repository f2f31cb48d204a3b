#pragma once
// Draws the local TextScreen on the terminal the program runs in, through
// ncurses. This object owns the terminal: it sets it up, restores it when it
// goes (leaving the last screen on it, above the shell's prompt), and is the
// only place that holds curses state. curses writes its
// output into a memory file, and each Refresh passes what it wrote to the
// terminal in one write: curses itself flushes many times per update. Without a terminal
// (standard input or output not a tty, or an unknown terminal type) it stays
// headless: the TextScreen is kept as ever and nothing is drawn.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "platform/screen_dump.h"
#include "platform/terminal_mode.h"
#include "platform/text_screen.h"

struct screen;  // ncurses' SCREEN

namespace gabblebox::platform {

struct TerminalOptions {
  int input_fd = 0;
  int output_fd = 1;
  // Terminal type; empty means $TERM.
  std::string term_type;
};

class TerminalRenderer {
 public:
  explicit TerminalRenderer(const TextScreen& screen, TerminalOptions options = {});
  ~TerminalRenderer();
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  // A terminal is being drawn on.
  bool Active() const { return curses_ != nullptr; }
  // Why the renderer is headless, for the sysop's log; empty when active.
  const std::string& HeadlessReason() const { return headless_reason_; }
  // The terminal shows no colours: the screen is a monochrome one, whose
  // video memory sits at B000h instead of B800h.
  bool Monochrome() const { return monochrome_; }
  std::uint16_t VideoSegment() const { return monochrome_ ? 0xB000 : 0xB800; }

  // Brings the terminal up to date with the screen: the cells changed since
  // the last call, the cursor, and the bell when one was rung. Call it before
  // waiting, or at most every few milliseconds; not once per character.
  void Refresh();
  // The next Refresh repaints the whole terminal (after a resize, or when
  // something else has written on it).
  void Invalidate();

  // Around a shell: gives the terminal back in its ordinary mode, then takes
  // it again and repaints.
  void Suspend();
  void Resume();
  bool Suspended() const { return suspended_; }
  // Gives the terminal back as the destructor does and draws nothing more:
  // the renderer is headless from now on, for `reason`.
  void Stop(const std::string& reason);

  // The terminal's size as last seen (it is followed at every Refresh);
  // 0 when headless.
  int Rows() const { return Active() ? rows_ : 0; }
  int Columns() const { return Active() ? columns_ : 0; }

  // For the keyboard, which reads through the same curses screen.
  int InputFd() const { return Active() ? input_fd_ : -1; }
  ::screen* CursesScreen() const { return curses_; }

 private:
  enum class ColourMode { kNone, kEight, kSixteen };
  void SetUpColours();
  void DrawCell(int row, int column, std::uint8_t ch, std::uint8_t attribute);
  // Follows the terminal's size (curses cannot ask a memory file for it).
  void FollowSize();
  // Sends what curses has written since the last call to the terminal.
  void Forward();
  // Gives the terminal back; `leave_last_screen`: with the last screen
  // written on it.
  void Release(bool leave_last_screen);
  // Bytes to the terminal, all of them unless it has gone.
  void Send(std::string_view bytes);
  // The terminal has a screen of its own that curses draws on, and leaves.
  bool UsesAlternateScreen() const;
  AnsiColours AnsiColourMode() const;

  const TextScreen& screen_;
  ::screen* curses_ = nullptr;
  std::FILE* out_ = nullptr;  // the memory file curses writes to
  std::FILE* in_ = nullptr;
  int input_fd_ = -1;
  int terminal_fd_ = -1;  // where the output really goes
  std::unique_ptr<TerminalModeGuard> mode_;
  std::string pending_;
  std::string headless_reason_;
  bool monochrome_ = false;
  ColourMode colours_ = ColourMode::kNone;
  bool suspended_ = false;
  bool repaint_all_ = true;
  TextScreen::Image shown_{};
  std::uint64_t shown_generation_ = 0;
  std::uint64_t shown_bells_ = 0;
  int cursor_shown_ = -1;  // curs_set state last set, -1 before the first
  int rows_ = 0, columns_ = 0;
};

}  // namespace gabblebox::platform
