// The door's calls into the door I/O library, each carrying the close
// notice (Call), and the waits of its screens.

#include <algorithm>
#include <chrono>

#include "door/door_host.h"
#include "doorio/door_delay.h"
#include "doorio/door_input.h"
#include "doorio/door_keys.h"
#include "doorio/colour_sequence.h"
#include "doorio/door_line.h"
#include "doorio/door_output.h"
#include "doorio/door_wait.h"
#include "doorio/status_line.h"
#include "doorio/time_warnings.h"
#include "engine/session_display.h"
#include "platform/pc_colours.h"

namespace gabblebox::door {
namespace {

// The time warnings are looked at while fewer minutes than this are left.
constexpr float kWarningsBelow = 7;
// Where a time warning goes on the chat screen: the row under the caller's
// window, which holds nothing else.
constexpr int kWarningRow = 21;

}  // namespace

void DoorHost::Write(std::string_view text, int line_ends, int colour, bool bell) {
  Call([&] { doorio::DoorWrite(door_, text, bell, line_ends, colour); });
}

void DoorHost::WriteTyped(std::string_view text, int colour) {
  Call([&] { doorio::DoorWriteTyped(door_, text, colour); });
}

void DoorHost::Print(std::string_view text, int line_ends) {
  Call([&] { doorio::DoorPrint(door_, text, line_ends); });
}

void DoorHost::NewLines(int count) {
  Call([&] { doorio::DoorNewLines(door_, count); });
}

void DoorHost::Cls() {
  Call([&] { doorio::DoorCls(door_); });
}

void DoorHost::Locate(int row, int column) {
  Call([&] {
    int r = row, c = column;
    doorio::DoorLocate(door_, r, c);
  });
}

void DoorHost::Centre(std::string_view text) {
  Call([&] { doorio::DoorCentre(door_, text); });
}

void DoorHost::Backspace(std::string& text) {
  // A repeated call must not take a second character.
  const std::string before = text;
  Call([&] {
    text = before;
    doorio::DoorBackspace(door_, text);
  });
}

void DoorHost::ShowScreenFile(const std::string& path, int most_lines, chat::ScreenFileState& state) {
  for (const std::string& line : chat::ChatFiles::ScreenFileLines(path, most_lines)) {
    NewLines(1);
    ++state.shimmer_offset;
    Locate(state.next_row, 1);
    Write(engine::ShimmerText(line, state.shimmer_offset), 0, platform::colours::kLightGreen);
    ++state.next_row;
    if (EitherKey() == " ") break;
  }
}

std::string DoorHost::LocalKey() { return doorio::DoorLocalKey(door_); }

std::string DoorHost::CallerKey() {
  // The bytes of an escape sequence are taken in one go, so that a caller's
  // cursor key is one key for the screens. After a transfer the bytes pass
  // the receiver's-frame filter first.
  for (;;) {
    if (caller_bytes_.empty()) {
      const std::string byte = Call([&] { return doorio::DoorRemoteKey(door_); });
      const platform::MonoTime now = door_.clock.Monotonic();
      if (!after_transfer_) {
        caller_bytes_ = byte;
      } else if (byte.empty()) {
        caller_bytes_ = transfer_frames_.Expire(now);
      } else {
        caller_bytes_ = transfer_frames_.Feed(byte[0], now);
        if (caller_bytes_.empty()) continue;
      }
      if (caller_bytes_.empty()) return {};
    }
    const char byte = caller_bytes_.front();
    caller_bytes_.erase(0, 1);
    std::string key = caller_keys_.Feed(byte, door_.clock.Monotonic());
    if (!key.empty() || !caller_keys_.Pending()) return key;
  }
}

std::string DoorHost::EitherKey() {
  std::string key = LocalKey();
  if (key.empty()) key = CallerKey();
  door_.session.last_input = key;
  return key;
}

void DoorHost::AwaitKeys(platform::MonoTime deadline) {
  Call([&] {
    const float left = doorio::DoorMinutesLeft(door_);
    if (left < kWarningsBelow) TimeWarnings(left);
    doorio::DoorStatusLine(door_);
    // Pads held back as perhaps a receiver's frame are keys once their time is up.
    const platform::MonoTime held = after_transfer_ ? transfer_frames_.ExpiresAt() : platform::MonoTime::max();
    if (caller_bytes_.empty()) doorio::DoorWaitForKey(door_, std::min({deadline, held, doorio::NextMinute(door_.clock)}));
  });
}

void DoorHost::RestartKeyboardTime() {
  keyboard_deadline_ = door_.clock.Monotonic() + std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                    platform::Seconds(door_.session.inactivity_limit_seconds));
}

void DoorHost::AwaitPromptKeys() {
  if (door_.clock.Monotonic() >= keyboard_deadline_) {
    Call([&] {
      // The notice stands on a row of its own, not after what the caller had typed.
      platform::ScreenPosition at;
      door_.screen.ReadCursor(door_.screen.CurrentWindow(), at);
      if (at.column > 1) doorio::DoorNewLines(door_, 1);
      doorio::DoorKeyboardTimeExpired(door_);
    });
  }
  AwaitKeys(keyboard_deadline_);
}

void DoorHost::TimeWarnings(float minutes_left) {
  if (!warnings_off_the_chat_ || !doorio::DoorTimeWarningDue(door_, minutes_left)) {
    doorio::DoorTimeWarnings(door_, minutes_left);
    return;
  }
  // On the chat screen the warning goes on the free row under the caller's
  // window, and the cursor and colours go back to the window the next
  // character is written in (the warning may come in the middle of a write).
  platform::ScreenPosition cursor;
  door_.screen.ReadCursor(door_.Window(), cursor);
  const int foreground = static_cast<int>(door_.session.current_foreground);
  const int background = static_cast<int>(door_.session.current_background);
  int row = kWarningRow, column = 1;
  doorio::DoorLocate(door_, row, column);
  doorio::DoorSendRaw(door_, doorio::ColourSequence(door_, foreground, background));
  door_.screen.Write(door_.Window(), std::string(platform::kScreenColumns - 1, ' '));
  doorio::DoorSendRaw(door_, std::string(platform::kScreenColumns - 1, ' '));
  row = kWarningRow - 1;
  column = 1;
  doorio::DoorLocate(door_, row, column);  // the warning's line end comes first
  doorio::DoorTimeWarnings(door_, minutes_left);
  row = cursor.row;
  column = cursor.column;
  doorio::DoorLocate(door_, row, column);
  doorio::DoorSendRaw(door_, doorio::ColourSequence(door_, foreground, background));
}

void DoorHost::SetChatScreenUp(bool up) {
  warnings_off_the_chat_ = up;
  if (up) door_.hooks.time_warnings = [this](doorio::Door&, float minutes_left) { TimeWarnings(minutes_left); };
}

void DoorHost::OnCloseNotice() {
  doorio::DoorWrite(door_, "Carrier drop handling is being done now.", false, 1, platform::colours::kLightRed);
}

void DoorHost::Pause(double seconds) {
  PauseUntil(door_.clock.Monotonic() +
             std::chrono::duration_cast<std::chrono::nanoseconds>(platform::Seconds(seconds)));
}

void DoorHost::PauseUntil(platform::MonoTime deadline) {
  Call([&] { doorio::DoorPauseUntil(door_, deadline); });
}

void DoorHost::DiscardCallerInput() {
  constexpr auto kQuiet = std::chrono::milliseconds(400);
  const platform::MonoTime most = door_.clock.Monotonic() + std::chrono::seconds(3);
  bool got = true;
  while (got && door_.clock.Monotonic() < most) {
    PauseUntil(std::min(most, door_.clock.Monotonic() + kQuiet));
    got = false;
    while (!Call([&] { return doorio::DoorRemoteKey(door_); }).empty()) got = true;
  }
  caller_keys_.Reset();
  // What comes later from the receiver is dropped frame by frame, for the
  // rest of the session.
  caller_bytes_.clear();
  transfer_frames_.Reset();
  after_transfer_ = true;
}

}  // namespace gabblebox::door
