#include "platform/terminal_renderer.h"

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <clocale>
#include <cstring>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen_dump.h"

namespace gabblebox::platform {
namespace {

// PC colour numbers 0-7 (black, blue, green, cyan, red, magenta, brown,
// light grey) as curses colours; the bright ones are these plus 8.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool Utf8Locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

}  // namespace

TerminalRenderer::TerminalRenderer(const TextScreen& screen, TerminalOptions options)
    : screen_(screen) {
  if (!isatty(options.input_fd) || !isatty(options.output_fd)) {
    headless_reason_ = "standard input or output is not a terminal";
    return;
  }
  // The glyphs are drawn as Unicode, which needs a UTF-8 character type.
  // Terminals today are UTF-8 even when no locale is set for the program
  // (as under a board), so the C one is taken then.
  std::setlocale(LC_CTYPE, "");
  if (!Utf8Locale()) std::setlocale(LC_CTYPE, "C.UTF-8");

  const int memory_fd = memfd_create("gabblebox-screen", MFD_CLOEXEC);
  const int in_fd = fcntl(options.input_fd, F_DUPFD_CLOEXEC, 0);
  terminal_fd_ = fcntl(options.output_fd, F_DUPFD_CLOEXEC, 0);
  out_ = memory_fd >= 0 ? fdopen(memory_fd, "w") : nullptr;
  in_ = in_fd >= 0 ? fdopen(in_fd, "r") : nullptr;
  if (out_ != nullptr && in_ != nullptr && terminal_fd_ >= 0) {
    curses_ = newterm(options.term_type.empty() ? nullptr : options.term_type.c_str(), out_, in_);
  }
  if (curses_ == nullptr) {
    headless_reason_ = out_ == nullptr || in_ == nullptr || terminal_fd_ < 0
                           ? "cannot open the terminal"
                           : "unknown terminal type";
    if (out_ != nullptr) std::fclose(out_); else if (memory_fd >= 0) close(memory_fd);
    if (in_ != nullptr) std::fclose(in_); else if (in_fd >= 0) close(in_fd);
    if (terminal_fd_ >= 0) close(terminal_fd_);
    out_ = in_ = nullptr;
    terminal_fd_ = -1;
    return;
  }
  // curses sets the terminal's mode through its output, a memory file here,
  // so the mode is set on the terminal itself.
  mode_ = std::make_unique<TerminalModeGuard>(in_fd);
  mode_->SetRaw();
  input_fd_ = in_fd;
  set_term(curses_);
  raw();  // Ctrl-C, Ctrl-S and the like are keys of the door, as on the PC
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  set_escdelay(static_cast<int>(kEscapeDelay.count()));
  SetUpColours();
  FollowSize();
  Forward();
}

TerminalRenderer::~TerminalRenderer() { Release(true); }

void TerminalRenderer::Stop(const std::string& reason) {
  Release(false);  // not a terminal of the sysop's: nothing is left on it
  headless_reason_ = reason;
}

void TerminalRenderer::Release(bool leave_last_screen) {
  if (!Active()) return;
  set_term(curses_);
  if (!suspended_) {
    endwin();
    Forward();
    // Leaving curses took its screen away with the terminal's alternate
    // screen: the last one is written again on the terminal's own, where it
    // stays above the shell's prompt, as a program's last screen stays on
    // the console.
    if (leave_last_screen && UsesAlternateScreen()) {
      Send(ScreenAsAnsi(screen_, std::min(COLS, kScreenColumns), AnsiColourMode()));
    }
  }
  Forward();
  delscreen(curses_);
  curses_ = nullptr;
  mode_.reset();
  std::fclose(out_);
  std::fclose(in_);
  close(terminal_fd_);
  out_ = in_ = nullptr;
  terminal_fd_ = input_fd_ = -1;
  suspended_ = false;
}

void TerminalRenderer::SetUpColours() {
  if (!has_colors()) {
    monochrome_ = true;
    return;
  }
  start_color();
  colours_ = COLORS >= 16 && COLOR_PAIRS >= 129 ? ColourMode::kSixteen : ColourMode::kEight;
  if (colours_ == ColourMode::kSixteen) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        init_pair(static_cast<short>(1 + fg * 8 + bg),
                  static_cast<short>(kCursesColour[fg & 7] + (fg & 8)), kCursesColour[bg]);
      }
    }
  } else {
    for (int fg = 0; fg < 8; ++fg) {
      for (int bg = 0; bg < 8; ++bg) {
        init_pair(static_cast<short>(1 + fg * 8 + bg), kCursesColour[fg], kCursesColour[bg]);
      }
    }
  }
}

void TerminalRenderer::DrawCell(int row, int column, std::uint8_t ch, std::uint8_t attribute) {
  const int fg = attribute & 0x0F;
  const int bg = (attribute >> 4) & 0x07;
  attr_t attrs = (attribute & 0x80) ? A_BLINK : A_NORMAL;
  short pair = 0;
  switch (colours_) {
    case ColourMode::kSixteen:
      pair = static_cast<short>(1 + fg * 8 + bg);
      break;
    case ColourMode::kEight:
      pair = static_cast<short>(1 + (fg & 7) * 8 + bg);
      if (fg & 8) attrs |= A_BOLD;
      break;
    case ColourMode::kNone:
      // As a monochrome adapter shows colour attributes: a background
      // other than black is inverse, the intensity bit bright.
      if (bg != 0) attrs |= A_REVERSE;
      if (fg & 8) attrs |= A_BOLD;
      break;
  }
  const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(ch)), L'\0'};
  cchar_t cell;
  setcchar(&cell, glyph, attrs, pair, nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void TerminalRenderer::Refresh() {
  if (!Active() || suspended_) return;
  set_term(curses_);
  FollowSize();
  const int rows = std::min(kScreenRows, LINES);
  const int columns = std::min(kScreenColumns, COLS);
  const auto& image = screen_.CellImage();
  if (repaint_all_ || screen_.Generation() != shown_generation_) {
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < columns; ++c) {
        const std::size_t at = static_cast<std::size_t>(r * kScreenColumns + c) * 2;
        if (!repaint_all_ && image[at] == shown_[at] && image[at + 1] == shown_[at + 1]) continue;
        DrawCell(r, c, image[at], image[at + 1]);
        shown_[at] = image[at];
        shown_[at + 1] = image[at + 1];
      }
    }
    shown_generation_ = screen_.Generation();
  }
  if (repaint_all_) clearok(curscr, TRUE);
  repaint_all_ = false;

  const ScreenPosition cursor = screen_.VisibleCursor();
  const bool on_terminal = cursor.row <= rows && cursor.column <= columns;
  const int want = screen_.CursorVisible() && on_terminal ? 1 : 0;
  if (want != cursor_shown_) {
    curs_set(want);
    cursor_shown_ = want;
  }
  if (on_terminal) wmove(stdscr, cursor.row - 1, cursor.column - 1);
  if (screen_.BellCount() != shown_bells_) {
    beep();  // bells rung since the last redraw sound once
    shown_bells_ = screen_.BellCount();
  }
  wnoutrefresh(stdscr);
  doupdate();
  Forward();
}

void TerminalRenderer::FollowSize() {
  winsize size{};
  if (ioctl(terminal_fd_, TIOCGWINSZ, &size) == 0 && size.ws_row != 0 && size.ws_col != 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resizeterm(size.ws_row, size.ws_col);
    repaint_all_ = true;
  }
  rows_ = LINES;
  columns_ = COLS;
}

bool TerminalRenderer::UsesAlternateScreen() const {
  const char* leave = tigetstr(const_cast<char*>("rmcup"));
  return leave != nullptr && leave != reinterpret_cast<const char*>(-1) && *leave != '\0';
}

AnsiColours TerminalRenderer::AnsiColourMode() const {
  switch (colours_) {
    case ColourMode::kSixteen:
      return AnsiColours::kSixteen;
    case ColourMode::kEight:
      return AnsiColours::kEight;
    case ColourMode::kNone:
      break;
  }
  return AnsiColours::kNone;
}

void TerminalRenderer::Forward() {
  const int memory_fd = fileno(out_);
  const off_t length = lseek(memory_fd, 0, SEEK_CUR);
  if (length <= 0) return;
  pending_.resize(static_cast<std::size_t>(length));
  const ssize_t got = pread(memory_fd, pending_.data(), pending_.size(), 0);
  if (ftruncate(memory_fd, 0) != 0 || lseek(memory_fd, 0, SEEK_SET) != 0 || got <= 0) return;
  pending_.resize(static_cast<std::size_t>(got));
  Send(pending_);
}

void TerminalRenderer::Send(std::string_view bytes) {
  // One write for the whole update; only a terminal that takes less at a
  // time gets the rest in further writes.
  std::size_t done = 0;
  const std::size_t total = bytes.size();
  while (done < total) {
    const ssize_t n = write(terminal_fd_, bytes.data() + done, total - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // the terminal has gone; the screen goes on without it
    }
  }
}

void TerminalRenderer::Invalidate() { repaint_all_ = true; }

void TerminalRenderer::Suspend() {
  if (!Active() || suspended_) return;
  set_term(curses_);
  endwin();
  Forward();
  mode_->Restore();
  suspended_ = true;
}

void TerminalRenderer::Resume() {
  if (!Active() || !suspended_) return;
  suspended_ = false;
  mode_->SetRaw();
  cursor_shown_ = -1;
  Invalidate();
  Refresh();  // the first refresh after endwin takes the terminal back
}

}  // namespace gabblebox::platform
