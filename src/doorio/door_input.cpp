#include "doorio/door_input.h"

#include <algorithm>
#include <chrono>

#include "doorio/colour_sequence.h"
#include "doorio/door_keys.h"
#include "doorio/door_line.h"
#include "doorio/door_output.h"
#include "doorio/door_wait.h"
#include "doorio/pc_colours.h"
#include "doorio/status_line.h"
#include "doorio/sysop_keys.h"
#include "doorio/time_left.h"
#include "doorio/time_warnings.h"
#include "platform/pc_keys.h"

namespace gabblebox::doorio {
namespace {

// The time warnings are looked at while fewer minutes than this are left.
constexpr float kWarningsBelow = 7;
// In chat a row is broken when the cursor reaches this column.
constexpr int kWrapColumn = 79;
constexpr int kSysopChatColour = kLightGreen;

platform::MonoTime After(const platform::Clock& clock, float seconds) {
  return clock.Monotonic() +
         std::chrono::duration_cast<std::chrono::nanoseconds>(platform::Seconds(seconds));
}

// One DoorInput call; the sysop's chat exists only inside it.
class InputRun {
 public:
  InputRun(Door& door, std::string_view prompt, int line_ends, int max_length, int prompt_colour)
      : door_(door),
        s_(door.session),
        prompt_(prompt),
        line_ends_(line_ends),
        max_length_(max_length),
        prompt_colour_(prompt_colour) {}
  // A session closed or a close notice raised in the middle of a chat still
  // gets the chat time back and the input settings as they were.
  ~InputRun() {
    if (chat_) LeaveChat();
  }
  InputRun(const InputRun&) = delete;
  InputRun& operator=(const InputRun&) = delete;

  std::string Run();

 private:
  void RestartDeadline() { deadline_ = After(door_.clock, s_.inactivity_limit_seconds); }
  void Show();
  void RedrawStatusWhenChanged();
  void StartChat();
  void LeaveChat() noexcept;
  // Ends the chat; true when DoorInput is to return.
  bool EndChat();
  void WordWrap();
  void Echo(const std::string& key);
  void EraseCharacters(int count);

  Door& door_;
  DoorSession& s_;
  std::string_view prompt_;
  int line_ends_;
  int max_length_;
  int prompt_colour_;
  platform::MonoTime deadline_{};

  bool chat_ = false;
  platform::MonoTime chat_start_{};
  std::string saved_input_;
  std::string saved_accepted_;
  std::string saved_mask_;
  int saved_max_length_ = 0;

  std::string shown_clock_;
  float shown_left_ = 0;
};

std::string InputRun::Run() {
  RestartDeadline();
  std::string& last = s_.last_input;
  if (line_ends_ == kInputStartInChat) {
    StartChat();
  } else {
    last.clear();
    Show();
  }
  shown_clock_ = ClockText(door_.clock.Now());
  shown_left_ = DoorMinutesLeft(door_);

  for (;;) {
    const float left = DoorMinutesLeft(door_);
    if (left < kWarningsBelow) DoorTimeWarnings(door_, left);
    if (door_.clock.Monotonic() >= deadline_) DoorKeyboardTimeExpired(door_);
    if (chat_) {
      platform::ScreenPosition cursor;
      door_.screen.ReadCursor(platform::kMainWindow, cursor);
      if (cursor.column == kWrapColumn) WordWrap();
    }
    RedrawStatusWhenChanged();

    std::string key = DoorLocalKey(door_);
    const bool from_caller = key.empty();
    if (!from_caller) {
      if (platform::IsExtendedKey(key)) {
        if (!chat_ && key == platform::keys::kF10) {
          StartChat();
        } else {
          DoorSysopKey(door_, key, deadline_);
        }
        continue;
      }
      if (chat_ && key == "\x1b") {
        if (EndChat()) return last;
        continue;
      }
    } else {
      key = DoorRemoteKey(door_);
      if (key.empty()) {
        DoorWaitForKey(door_, std::min(deadline_, NextMinute(door_.clock)));
        continue;
      }
    }

    if (key == "\r") {
      if (!chat_) break;
      last.clear();
      DoorNewLines(door_, 1);
      continue;
    }
    if (key == "\b") {
      DoorBackspace(door_, last);
      continue;
    }
    if (s_.accepted_characters.find(key[0]) == std::string::npos) continue;
    if (max_length_ == kInputSingleKey) {
      last = key;
      Echo(key);
      break;
    }
    if (max_length_ > 0 && last.size() >= static_cast<std::size_t>(max_length_)) continue;
    last += key;
    if (chat_) {
      const int colour = from_caller ? static_cast<int>(s_.input_colour) : kSysopChatColour;
      DoorSendRaw(door_, ColourSequence(door_, colour, static_cast<int>(s_.current_background)));
    }
    RestartDeadline();
    Echo(s_.echo_mask.empty() ? key : s_.echo_mask);
  }

  if (s_.no_line_end == 0) {
    DoorNewLines(door_, 1);
  } else {
    s_.no_line_end = 0;
  }
  return last;
}

void InputRun::Echo(const std::string& text) {
  door_.screen.Write(door_.Window(), text);
  DoorSendRaw(door_, text);
}

void InputRun::Show() {
  DoorWrite(door_, prompt_, false, 0, prompt_colour_);
  if (line_ends_ > 0) DoorNewLines(door_, line_ends_);
  // What was typed is shown as typed: "@" codes in it are the caller's text,
  // not commands for the output path.
  DoorWrite(door_, "", false, 0, static_cast<int>(s_.input_colour));
  Echo(s_.last_input);
  DoorSendRaw(door_, ColourSequence(door_, static_cast<int>(s_.input_colour),
                                    static_cast<int>(s_.current_background)));
}

void InputRun::RedrawStatusWhenChanged() {
  std::string clock = ClockText(door_.clock.Now());
  const float left = door_.caller.minutes_left;
  if (clock == shown_clock_ && left == shown_left_) return;
  shown_clock_ = std::move(clock);
  shown_left_ = left;
  DoorStatusLine(door_);
}

void InputRun::StartChat() {
  DoorNewLines(door_, 3);
  DoorWrite(door_, "Sysop started chat at " + ClockText(door_.clock.Now()), false, 1, kWhite);
  DoorNewLines(door_, 1);
  const std::string greeting = "Hello, " + door_.caller.full_name + ". This is " +
                               door_.config.sysop_full_name + ". ";
  DoorWrite(door_, greeting, false, 0, kSysopChatColour);
  // The greeting counts as typed, so that the word wrap sees the whole row.
  saved_input_ = std::move(s_.last_input);
  s_.last_input = greeting;
  saved_max_length_ = max_length_;
  max_length_ = 0;
  saved_accepted_ = s_.accepted_characters;
  s_.accepted_characters = s_.chat_characters;
  saved_mask_ = std::move(s_.echo_mask);
  s_.echo_mask.clear();
  chat_start_ = door_.clock.Monotonic();
  chat_ = true;
}

void InputRun::LeaveChat() noexcept {
  chat_ = false;
  s_.accepted_characters = std::move(saved_accepted_);
  s_.echo_mask = std::move(saved_mask_);
  max_length_ = saved_max_length_;
  // The time the sysop kept the caller in chat is given back: whole minutes
  // of whole seconds, measured on the monotonic clock so that midnight and
  // a change of the system clock do not count.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                           door_.clock.Monotonic() - chat_start_).count();
  const float minutes = static_cast<float>(seconds / 60);
  door_.caller.end_minute += minutes;
  door_.caller.chat_credit += minutes;
  s_.last_input = std::move(saved_input_);
}

bool InputRun::EndChat() {
  // Still in the chat until LeaveChat: should the goodbye below lose the
  // line, the destructor gives the time and the settings back.
  DoorNewLines(door_, 3);
  DoorWrite(door_, "Sysop ended chat at " + ClockText(door_.clock.Now()), false, 1, kWhite);
  DoorNewLines(door_, 2);
  LeaveChat();
  if (line_ends_ == kInputStartInChat) return true;
  Show();
  return false;
}

void InputRun::EraseCharacters(int count) {
  for (int i = 0; i < count; ++i) {
    door_.screen.Write(door_.Window(), "\b \b");
    DoorSendRaw(door_, "\b \b");
  }
}

void InputRun::WordWrap() {
  std::string& last = s_.last_input;
  const std::size_t blank = last.rfind(' ');
  if (blank == std::string::npos) {
    last.clear();
    return;
  }
  // The blank and the word after it leave this row; never more than the row
  // holds, should the input have begun on an earlier one.
  platform::ScreenPosition cursor;
  door_.screen.ReadCursor(platform::kMainWindow, cursor);
  const int tail = static_cast<int>(last.size() - blank);
  EraseCharacters(std::min(tail, cursor.column - 1));
  DoorNewLines(door_, 1);
  last.erase(0, blank + 1);
  Echo(last);
}

}  // namespace

void DoorKeyboardTimeExpired(Door& door) {
  DoorWrite(door, "Sorry, but your keyboard time has expired!", true, 1, kLightRed);
  DoorClose(door, CloseReason::kKeyboardTime);
}

std::string DoorInput(Door& door, std::string_view prompt, int line_ends, int max_length,
                      int prompt_colour) {
  InputRun run(door, prompt, line_ends, max_length, prompt_colour);
  return run.Run();
}

}  // namespace gabblebox::doorio
