#include "door/screen_console.h"

namespace gabblebox::door {
namespace {

// A local answer is at most this long (a name, "Y" or "N").
constexpr std::size_t kLongestAnswer = 60;

}  // namespace

void ScreenConsole::Show() {
  if (renderer_ != nullptr) renderer_->Refresh();
}

void ScreenConsole::Clear() {
  screen_.Clear(platform::kMainWindow);
  Show();
}

void ScreenConsole::Write(std::string_view text, int colour, bool line_end) {
  screen_.SelectWindow(platform::kMainWindow);
  screen_.SetColour(platform::kMainWindow, colour, 0);
  screen_.Write(platform::kMainWindow, text, line_end);
  messages_ += text;
  if (line_end) messages_ += '\n';
  Show();
}

std::string ScreenConsole::ReadLine() {
  // A question answered at the terminal is not repeated on standard error:
  // the sysop has seen it and answered it; only messages are kept.
  const auto line_start = messages_.rfind('\n');
  messages_.erase(line_start == std::string::npos ? 0 : line_start + 1);
  std::string answer;
  for (;;) {
    Show();
    if (keyboard_ == nullptr || keyboard_->Fd() < 0) return answer;  // nobody to answer
    const std::string key = keyboard_->ReadKey();
    if (key.empty()) {
      if (signals_ != nullptr && signals_->Pending()) return answer;  // the door is being ended
      keyboard_->Wait(clock_, platform::MonoTime::max(), signals_ != nullptr ? signals_->Fd() : -1);
      continue;
    }
    if (key == "\r") {
      screen_.Write(platform::kMainWindow, "", true);
      return answer;
    }
    if (key == "\b") {
      if (!answer.empty()) {
        answer.pop_back();
        screen_.Write(platform::kMainWindow, "\b \b");
      }
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    if (key.size() != 1 || c < 0x20 || answer.size() >= kLongestAnswer) continue;
    answer += key;
    screen_.Write(platform::kMainWindow, key);
  }
}

}  // namespace gabblebox::door
