#pragma once
// The door's output, keys and waits over the library's Door, each call
// carrying the close notice (Call): the notice is acknowledged on the screen
// and the interrupted call is made again, so the session goes on (locally
// after a lost carrier). The menu, the chat screen's port and the end write,
// read keys and wait through it.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "chat/chat_files.h"
#include "door/caller_keys.h"
#include "door/transfer_frames.h"
#include "doorio/close_notice.h"
#include "doorio/door_context.h"

namespace gabblebox::door {

class DoorHost {
 public:
  explicit DoorHost(doorio::Door& door) : door_(door) {}
  DoorHost(const DoorHost&) = delete;
  DoorHost& operator=(const DoorHost&) = delete;

  doorio::Door& door() { return door_; }
  const doorio::Door& door() const { return door_; }

  // Makes `step`, again after each close notice it is interrupted by.
  template <typename Step>
  auto Call(Step&& step) -> decltype(step());

  void Write(std::string_view text, int line_ends, int colour, bool bell = false);
  // Text shown as it is, never read for "@" codes: what the caller, the
  // sysop and the engine type.
  void WriteTyped(std::string_view text, int colour);
  void Print(std::string_view text, int line_ends);
  void NewLines(int count);
  void Cls();
  void Locate(int row, int column);
  void Centre(std::string_view text);
  void Backspace(std::string& text);
  // The screen file at `path`, at most `most_lines` of it, from the row
  // and shimmer `state` has come to; a blank typed stops it.
  void ShowScreenFile(const std::string& path, int most_lines, chat::ScreenFileState& state);

  // A key of either side without waiting: the sysop's key first, else the
  // caller's byte through the key decoder; empty when neither typed one.
  std::string EitherKey();
  std::string LocalKey();
  std::string CallerKey();
  // Sleeps until a key may have come or the deadline passes; looks at the
  // caller's time limit and the status line's clock on every pass (it wakes
  // at each minute for them).
  void AwaitKeys(platform::MonoTime deadline);
  // A pause that reads no keys, watching the carrier and signals.
  void Pause(double seconds);
  void PauseUntil(platform::MonoTime deadline);
  // The keyboard inactivity limit at the menu and the door's prompts, as
  // DoorInput keeps it: restarted when a prompt begins and by every key of
  // either side; AwaitPromptKeys sleeps as AwaitKeys does and closes the
  // door (the library's close) once the limit has passed.
  void RestartKeyboardTime();
  void AwaitPromptKeys();
  // After a transfer: reads and drops what the caller's side sends until it
  // has been quiet for a moment (at most a few seconds), forgets a sequence
  // begun, and from then on drops the receiver's frames whenever they come.
  void DiscardCallerInput();

  // While the chat screen is up the caller's time warnings keep off its
  // windows, whether they come at a wait or in the middle of a write.
  void SetChatScreenUp(bool up);

 private:
  // The caller's time warnings (DoorTimeWarnings); on the chat screen off
  // the windows, with the cursor and colours put back.
  void TimeWarnings(float minutes_left);
  void OnCloseNotice();

  doorio::Door& door_;
  bool warnings_off_the_chat_ = false;  // the chat screen is up
  CallerKeyDecoder caller_keys_;
  TransferFrames transfer_frames_;
  bool after_transfer_ = false;  // a transfer has run: the frame filter is on
  std::string caller_bytes_;     // bytes past the frame filter not yet decoded
  platform::MonoTime keyboard_deadline_ = platform::MonoTime::max();
};

template <typename Step>
auto DoorHost::Call(Step&& step) -> decltype(step()) {
  auto on_notice = [this](const doorio::CloseNotice&) { OnCloseNotice(); };
  if constexpr (std::is_void_v<decltype(step())>) {
    doorio::RepeatAfterCloseNotice(step, on_notice);
  } else {
    std::optional<decltype(step())> result;
    doorio::RepeatAfterCloseNotice([&] { result = step(); }, on_notice);
    return std::move(*result);
  }
}

}  // namespace gabblebox::door
