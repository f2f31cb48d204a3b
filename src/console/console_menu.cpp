// The console's menu and its items, and the line editor they use.

#include <array>

#include "console/console_menu.h"
#include "engine/opening_line.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"
#include "platform/pc_keys.h"

namespace gabblebox::console {

using namespace platform::colours;

namespace {

constexpr std::array<const char*, 5> kLabels = {" Page sysop", " Check sysop chat status", " Feedback to sysop",
                                                " Emergency page", " Quit"};
// The line editor keeps at most this many characters plus one.
constexpr std::size_t kLongestLine = 60;
using platform::keys::kBackspace;
using platform::keys::kEnter;

}  // namespace

chat::NextScreen ConsoleMenu::Show() {
  screen_file_ = {};
  screen_.Clear();
  host_.DrawScreenFile(chat::ChatFiles::PathIn(data_dir_, "chat1.asc"), 15, screen_file_);
  screen_.Locate(screen_file_.next_row, 1);
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    screen_.Colour(kLightRed, std::nullopt);
    screen_.Print(std::to_string(i + 1) + ".", false);
    screen_.Colour(kRed, std::nullopt);
    screen_.Print(kLabels[i], true);
    // A blank typed while the menu is drawn skips the other items.
    if (i == 0 && host_.Key() == " ") break;
  }

  // The key wait; the status item comes back here without a redraw.
  for (;;) {
    screen_.Colour(kYellow, std::nullopt);
    std::string key = host_.Key();
    if (key.empty()) {
      host_.AwaitKey(platform::MonoTime::max());
      continue;
    }
    if (key[0] == kEnter) return chat::NextScreen::kMenu;
    if (key.size() != 1 || key[0] < '1' || key[0] > '5') continue;
    switch (key[0]) {
      case '1':  // page
        screen_.Clear();
        screen_.Colour(kCyan, std::nullopt);
        screen_.Print("", true);
        screen_.Print("Reason: ", false);
        screen_.Colour(kBlue, std::nullopt);
        session_.page_reason = ReadConsoleLine(false);
        screen_.Colour(kMagenta, std::nullopt);
        if (session_.page_reason.empty()) return chat::NextScreen::kMenu;
        screen_.Print("", true);
        screen_.Print(" Paging sysop, please wait.", true);
        AppendLog({"The user's reason for page was:", session_.page_reason});
        PageAndHold();
        return chat::NextScreen::kChat;
      case '2':  // status
        screen_.Colour(kGreen, std::nullopt);
        screen_.Print(" Sysop is currently...", false);
        host_.Pause(0.25);
        screen_.Colour(kWhite, kLightGreen);
        screen_.Print("AVAILABLE", true);
        screen_.Colour(kBlue, kBlack);
        AppendLog({"User checked sysop availability."});
        break;
      case '3': {  // feedback
        screen_.Colour(kLightGreen, std::nullopt);
        screen_.Print(" Title:", false);
        screen_.Colour(kWhite, kBlack);
        std::string title = ReadConsoleLine(false);
        screen_.Colour(std::nullopt, kBlack);
        if (title.empty()) return chat::NextScreen::kMenu;
        session_.page_reason = title;
        session_.came_by_feedback = true;
        AppendLog({"User attempted to give feedback, reason was:", title});
        Arrival();
        return chat::NextScreen::kChat;
      }
      case '4': {  // emergency page
        screen_.Colour(kLightRed, std::nullopt);
        screen_.Print("", true);
        screen_.Print("Enter emergency page password:", false);
        screen_.Colour(kWhite, kBlue);
        const std::string attempt = ReadConsoleLine(true);
        screen_.Colour(std::nullopt, kBlack);
        if (attempt.empty()) return chat::NextScreen::kMenu;
        session_.came_by_emergency = engine::UpperAscii(attempt) == engine::UpperAscii(settings_.emergency_password);
        AppendLog({"User attempted to emergency page with a password of:", std::string(attempt.size(), '*')});
        if (session_.came_by_emergency) {
          PageAndHold();
          return chat::NextScreen::kChat;
        }
        screen_.Print("", true);
        screen_.Colour(kLightGreen, std::nullopt);
        screen_.Print("WRONG!", true);
        screen_.Colour(kBlue, std::nullopt);
        screen_.Print("Returning you to BBS. Sysop has been informed.", true);
        host_.Pause(0.5);
        return chat::NextScreen::kQuit;
      }
      case '5':  // quit
        AppendLog({"User quit Gabblebox before paging or feedback."});
        return chat::NextScreen::kQuit;
    }
  }
}

std::string ConsoleMenu::ReadConsoleLine(bool masked) {
  std::string text;
  for (;;) {
    const std::string key = host_.Key();
    if (key.empty()) {
      host_.AwaitKey(platform::MonoTime::max());
      continue;
    }
    if (key[0] == kEnter) {
      screen_.Print("", true);
      return text;
    }
    if (key[0] == kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      const int column = screen_.Column();
      if (column > 1) {
        screen_.Locate(std::nullopt, column - 1);
        screen_.Print(" ", false);
        screen_.Locate(std::nullopt, column - 1);
      }
      continue;
    }
    // Extended keys (arrows, function keys) and control bytes are not text:
    // their bytes would reach the reason, the title and the chat log.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20) continue;
    if (text.size() > kLongestLine) continue;
    screen_.Print(masked ? std::string_view("*") : std::string_view(key), false);
    text += key;
  }
}

void ConsoleMenu::PageAndHold() {
  for (int dot = 0; dot < 10; ++dot) {
    screen_.Colour(static_cast<int>(random_.Whole(15)), std::nullopt);
    screen_.Print(".", false);
    host_.Pause(0.25);
  }
  screen_.Colour(kYellow, std::nullopt);
  screen_.Print("", true);
  screen_.Print("", true);
  screen_.Print(" Your sysop will be here in a moment. Please hold...", true);
  host_.Pause(1 + 2 * static_cast<double>(random_.Real()));
  Arrival();
}

void ConsoleMenu::Arrival() {
  screen_.Bell();
  screen_.Print("", true);
  screen_.Colour(kLightRed, std::nullopt);
  screen_.Print(" [HOLD] ", false);
  screen_.Colour(kGreen, std::nullopt);
  screen_.Print(" The sysop has arrived.", true);
  host_.Pause(1 + 2 * static_cast<double>(random_.Real()));
}

}  // namespace gabblebox::console
