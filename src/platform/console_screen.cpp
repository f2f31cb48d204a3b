#include "platform/console_screen.h"

#include <array>

#include "platform/poll_wait.h"

namespace gabblebox::platform {

ConsoleScreen::ConsoleScreen(TextScreen& screen, TerminalRenderer* renderer, LocalKeyboard* keyboard)
    : screen_(screen), renderer_(renderer), keyboard_(keyboard) {
  screen_.DefineWholeScreen();
  ApplyColour();
}

void ConsoleScreen::ApplyColour() { screen_.SetColour(kMainWindow, foreground_, background_); }

void ConsoleScreen::Clear() { screen_.Clear(kMainWindow); }

void ConsoleScreen::Locate(std::optional<int> row, std::optional<int> column) {
  screen_.Locate(kMainWindow, {row.value_or(Row()), column.value_or(Column())});
}

void ConsoleScreen::Colour(std::optional<int> foreground, std::optional<int> background) {
  foreground_ = foreground.value_or(foreground_);
  background_ = background.value_or(background_);
  ApplyColour();
}

void ConsoleScreen::Print(std::string_view text, bool line_end) {
  const int room = kScreenColumns - Column() + 1;
  if (Column() > 1 && static_cast<int>(text.size()) > room) screen_.Write(kMainWindow, "", true);
  screen_.Write(kMainWindow, text);
  if (line_end) screen_.Write(kMainWindow, "", true);
}

void ConsoleScreen::Bell() { screen_.RingBell(); }

std::string ConsoleScreen::Key() { return keyboard_ != nullptr ? keyboard_->ReadKey() : std::string(); }

void ConsoleScreen::Cursor(int start_line, int end_line) { screen_.SetCursorVisible(start_line <= end_line); }

int ConsoleScreen::Row() const {
  ScreenPosition p;
  screen_.ReadCursor(kMainWindow, p);
  return p.row;
}

int ConsoleScreen::Column() const {
  ScreenPosition p;
  screen_.ReadCursor(kMainWindow, p);
  return p.column;
}

void ConsoleScreen::Show() {
  if (renderer_ != nullptr) renderer_->Refresh();
}

void ConsoleScreen::WaitForKey(const Clock& clock, MonoTime deadline, int also_fd) {
  Show();
  if (keyboard_ != nullptr) {
    keyboard_->Wait(clock, deadline, also_fd);
    return;
  }
  std::array<PollFd, 1> fds{PollFd{also_fd}};
  PollWait(clock, fds, deadline);
}

}  // namespace gabblebox::platform
