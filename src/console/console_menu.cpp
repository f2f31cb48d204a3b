// The console program's menu and its items: paging with a reason, the status
// check, feedback, the emergency page and quit; the screen files and the
// line editor.

#include <array>

#include "console/console_program.h"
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

void ConsoleProgram::ScreenFileLine(const std::string& line) {
  ++shimmer_offset;
  screen.Locate(next_row, 1);
  for (std::size_t k = 1; k <= line.size(); ++k) {
    screen.Colour(engine::ShimmerColour(shimmer_offset + static_cast<long>(k), engine::kGreyPalette), std::nullopt);
    screen.Print(std::string_view(&line[k - 1], 1), false);
  }
  ++next_row;
}

void ConsoleProgram::DrawScreenFile(const std::string& name, int most_lines) {
  for (const std::string& line : chat::ChatFiles::ScreenFileLines(DataPath(name), most_lines)) ScreenFileLine(line);
}

chat::NextScreen ConsoleProgram::Menu() {
  next_row = 1;
  shimmer_offset = 4;
  screen.Clear();
  DrawScreenFile("chat1.asc", 15);
  screen.Locate(next_row, 1);
  for (std::size_t i = 0; i < kLabels.size(); ++i) {
    screen.Colour(kLightRed, std::nullopt);
    screen.Print(std::to_string(i + 1) + ".", false);
    screen.Colour(kRed, std::nullopt);
    screen.Print(kLabels[i], true);
    // A blank typed while the menu is drawn skips the other items.
    if (i == 0 && Key() == " ") break;
  }

  // The key wait; the status item comes back here without a redraw.
  for (;;) {
    screen.Colour(kYellow, std::nullopt);
    std::string key = Key();
    if (key.empty()) {
      AwaitKey(platform::MonoTime::max());
      continue;
    }
    if (key[0] == kEnter) return chat::NextScreen::kMenu;
    if (key.size() != 1 || key[0] < '1' || key[0] > '5') continue;
    switch (key[0]) {
      case '1':  // page
        screen.Clear();
        screen.Colour(kCyan, std::nullopt);
        screen.Print("", true);
        screen.Print("Reason: ", false);
        screen.Colour(kBlue, std::nullopt);
        page_reason = ReadConsoleLine(false);
        screen.Colour(kMagenta, std::nullopt);
        if (page_reason.empty()) return chat::NextScreen::kMenu;
        screen.Print("", true);
        screen.Print(" Paging sysop, please wait.", true);
        AppendLog({"The user's reason for page was:", page_reason});
        PageAndHold();
        return chat::NextScreen::kChat;
      case '2':  // status
        screen.Colour(kGreen, std::nullopt);
        screen.Print(" Sysop is currently...", false);
        Pause(0.25);
        screen.Colour(kWhite, kLightGreen);
        screen.Print("AVAILABLE", true);
        screen.Colour(kBlue, kBlack);
        AppendLog({"User checked sysop availability."});
        break;
      case '3': {  // feedback
        screen.Colour(kLightGreen, std::nullopt);
        screen.Print(" Title:", false);
        screen.Colour(kWhite, kBlack);
        std::string title = ReadConsoleLine(false);
        screen.Colour(std::nullopt, kBlack);
        if (title.empty()) return chat::NextScreen::kMenu;
        page_reason = title;
        came_by_feedback = true;
        AppendLog({"User attempted to give feedback, reason was:", title});
        Arrival();
        return chat::NextScreen::kChat;
      }
      case '4': {  // emergency page
        screen.Colour(kLightRed, std::nullopt);
        screen.Print("", true);
        screen.Print("Enter emergency page password:", false);
        screen.Colour(kWhite, kBlue);
        const std::string attempt = ReadConsoleLine(true);
        screen.Colour(std::nullopt, kBlack);
        if (attempt.empty()) return chat::NextScreen::kMenu;
        came_by_emergency = engine::UpperAscii(attempt) == engine::UpperAscii(settings.emergency_password);
        AppendLog({"User attempted to emergency page with a password of:", std::string(attempt.size(), '*')});
        if (came_by_emergency) {
          PageAndHold();
          return chat::NextScreen::kChat;
        }
        screen.Print("", true);
        screen.Colour(kLightGreen, std::nullopt);
        screen.Print("WRONG!", true);
        screen.Colour(kBlue, std::nullopt);
        screen.Print("Returning you to BBS. Sysop has been informed.", true);
        Pause(0.5);
        return chat::NextScreen::kQuit;
      }
      case '5':  // quit
        AppendLog({"User quit Gabblebox before paging or feedback."});
        return chat::NextScreen::kQuit;
    }
  }
}

std::string ConsoleProgram::ReadConsoleLine(bool masked) {
  std::string text;
  for (;;) {
    const std::string key = Key();
    if (key.empty()) {
      AwaitKey(platform::MonoTime::max());
      continue;
    }
    if (key[0] == kEnter) {
      screen.Print("", true);
      return text;
    }
    if (key[0] == kBackspace) {
      if (text.empty()) continue;
      text.pop_back();
      const int column = screen.Column();
      if (column > 1) {
        screen.Locate(std::nullopt, column - 1);
        screen.Print(" ", false);
        screen.Locate(std::nullopt, column - 1);
      }
      continue;
    }
    // Extended keys (arrows, function keys) and control bytes are not text:
    // their bytes would reach the reason, the title and the chat log.
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) < 0x20) continue;
    if (text.size() > kLongestLine) continue;
    screen.Print(masked ? std::string_view("*") : std::string_view(key), false);
    text += key;
  }
}

void ConsoleProgram::PageAndHold() {
  for (int dot = 0; dot < 10; ++dot) {
    screen.Colour(static_cast<int>(random.Whole(15)), std::nullopt);
    screen.Print(".", false);
    Pause(0.25);
  }
  screen.Colour(kYellow, std::nullopt);
  screen.Print("", true);
  screen.Print("", true);
  screen.Print(" Your sysop will be here in a moment. Please hold...", true);
  Pause(1 + 2 * static_cast<double>(random.Real()));
  Arrival();
}

void ConsoleProgram::Arrival() {
  screen.Bell();
  screen.Print("", true);
  screen.Colour(kLightRed, std::nullopt);
  screen.Print(" [HOLD] ", false);
  screen.Colour(kGreen, std::nullopt);
  screen.Print(" The sysop has arrived.", true);
  Pause(1 + 2 * static_cast<double>(random.Real()));
}

}  // namespace gabblebox::console
