// The door's part of the chat screen (chat::ChatFrontEnd draws it and runs
// it): the sysop's keys (F4 for the page bell, F5 for the shell, F8 or ESC to
// end, F10 to break in or leave) and the sysop's typing in the upper window.

#include <string>

#include "chat/chat_front_end.h"
#include "door/door_program.h"
#include "door/sysop_keyboard.h"
#include "doorio/sysop_keys.h"
#include "engine/chat_log.h"

namespace gabblebox::door {
namespace {

constexpr int kUpperColour = 9;
constexpr int kNoticeColour = 10;
// The sysop's row ends when the column reaches this.
constexpr int kSysopRowEnd = 80;

using platform::keys::kF10;
using platform::keys::kF4;
using platform::keys::kF5;
using platform::keys::kF8;

}  // namespace

void DoorProgram::ChatScreen() {
  SetActivity(Activity::kChatEngine);
  chat_->Run({{session_.came_by_feedback, session_.came_by_emergency, session_.page_reason},
             door_.config.sysop_full_name,
             door_.config.board_name,
             session_.caller_name});
}

void DoorProgram::ChatFrameDrawn() {
  host_.SetChatScreenUp(true);
}

chat::KeyPoll DoorProgram::PollChatKeys() {
  const std::string k = host_.LocalKey();
  const bool local = !k.empty();
  if (k == kF4) {
    door_.caller.page_bell = door_.caller.page_bell == 0 ? -1 : 0;
    DrawKeyLine();
    return {"", true};
  }
  if (k == kF5 && options_.sysop_keyboard != nullptr && options_.sysop_keyboard->LastKeyFromAttached()) {
    // The shell takes over the terminal it runs on: the node's own.
    options_.sysop_keyboard->attach().Notice("F5: the shell runs only on the node's own terminal.");
    return {"", true};
  }
  if (k == kF5) {
    const std::string notice = "         [HOLD] @X0CSysop has shelled to DOS         ";
    host_.Locate(12, 12);
    host_.Centre(notice);
    host_.Write(notice, 0, kNoticeColour, true);
    // The sysop's shell runs on the local terminal only; the caller's line
    // is held, so the caller never reaches it.
    host_.Call([&] { doorio::DoorLocalShell(door_); });
    const std::string blanks(46, ' ');
    host_.Locate(12, 12);
    host_.Centre(blanks);
    host_.Write(blanks, 0, kNoticeColour, true);
    return {"", true};
  }
  if (k == kF8 || k == std::string(1, kEscape)) EndSession();
  if (k == kF10) {
    if (!session_.sysop_in_chat) broken_in_from_ = SeatOfLastKey();
    ToggleSysopInChat();
    return {"", true};
  }
  // The sysop who broke in has gone (detached, or his terminal closed): he
  // leaves the chat as F10 would, and the engine takes the caller again.
  if (session_.sysop_in_chat && SysopHasGone()) ToggleSysopInChat();
  if (session_.sysop_in_chat) SysopTyping(k);

  // The caller's key. In a local session the keyboard is the caller's while
  // the sysop is out of the chat.
  std::string key;
  if (!door_.Remote()) {
    if (session_.sysop_in_chat) return {"", local};
    key = k;
  } else {
    key = host_.CallerKey();
  }
  // A caller's arrows edit as Backspace and the space bar do.
  if (key == kLeftArrow) key = std::string(1, kBackspace);
  if (key == kRightArrow) key = " ";
  return {key, local};
}

void DoorProgram::ToggleSysopInChat() {
  session_.sysop_in_chat = !session_.sysop_in_chat;
  if (session_.sysop_in_chat) {
    session_.sysop_answered_page = false;
    session_.page_waiting = false;
  }
  SetActivity(session_.sysop_in_chat ? Activity::kChatSysop : Activity::kChatEngine);
  // The row the other one began ends here (logged under his name).
  chat_->conversation()->HandOverRow();
  DrawKeyLine();
  const std::string time = engine::LogTime(door_.clock.Now());
  AppendLog({std::string(session_.sysop_in_chat ? "**** Sysop entered chat with " : "**** Sysop left chat with ") +
             session_.caller_name + " at " + time + " ****"});
}

DoorProgram::SysopSeat DoorProgram::SeatOfLastKey() const {
  SysopSeat seat;
  if (options_.sysop_keyboard != nullptr && options_.sysop_keyboard->LastKeyFromAttached()) {
    seat.attachment = options_.sysop_keyboard->attach().KeyboardHolding();
  } else {
    seat.terminal_up = door_.keyboard != nullptr && !door_.keyboard->HungUp();
  }
  return seat;
}

bool DoorProgram::SysopHasGone() const {
  const SysopSeat& seat = broken_in_from_;
  if (seat.attachment != 0) return options_.sysop_keyboard->attach().KeyboardHolding() != seat.attachment;
  return seat.terminal_up && (door_.keyboard == nullptr || door_.keyboard->HungUp());
}

void DoorProgram::SysopTyping(const std::string& key) {
  engine::UpperWindow& upper = chat_->files().state->upper;
  if (key.empty() || !IsTextKey(key) || key.size() != 1) return;
  if (key[0] == kEnter) {
    chat_->conversation()->EndRow();
    return;
  }
  if (key[0] == kBackspace) {
    if (upper.current.empty() || upper.column == 1) return;
    // At the upper window's cursor, wherever the caller's typing left it.
    host_.Locate(upper.row, upper.column);
    std::string text = upper.current;
    host_.Backspace(text);
    upper.DropLast();
    --upper.column;
    return;
  }
  host_.Locate(upper.row, upper.column);
  host_.WriteTyped(key, kUpperColour);
  upper.Append(key[0], false, engine::UpperWindow::Voice::kSysop);
  ++upper.column;
  if (upper.column == kSysopRowEnd) chat_->conversation()->WrapRow();
}

}  // namespace gabblebox::door
