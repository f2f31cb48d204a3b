// The split chat screen: the upper window where the pretended (or the real)
// sysop types, the lower window where the caller's typing shows, the opening
// line, the chat loop and the sysop's keys.

#include <string>

#include "chat/chat_front_end.h"
#include "door/door_chat_surface.h"
#include "door/door_program.h"
#include "door/sysop_keyboard.h"
#include "doorio/sysop_keys.h"
#include "engine/opening_line.h"

namespace gabblebox::door {
namespace {

constexpr int kUpperColour = 9;
constexpr int kNoticeColour = 10;
// The sysop's row ends when the column reaches this.
constexpr int kSysopRowEnd = 80;

const std::string& LineA() {
  static const std::string line = engine::DottedLine(70, {1, 22, 34, 48, 51, 64, 70});
  return line;
}
const std::string& LineB() {
  static const std::string line = engine::DottedLine(60, {10, 23, 37, 60});
  return line;
}

using platform::keys::kF10;
using platform::keys::kF4;
using platform::keys::kF5;
using platform::keys::kF8;

}  // namespace

void DoorProgram::ChatScreen() {
  SetActivity(Activity::kChatEngine);
  session.banner_phase = static_cast<int>(random.Below(5));
  Cls();
  DrawKeyLine();
  menu.screen_row = 1;
  menu.shimmer_offset = 4;
  ShowScreenFile("chat2.asc", 4);
  DrawBanner(door.config.sysop_full_name);
  NewLines(1);
  Locate(11, 1);
  DrawBanner(door.config.board_name);
  Write(LineA(), 1, 15);
  Write(LineB(), 1, 15);
  DrawBanner(session.caller_name);
  Locate(22, 1);
  Write(LineB(), 0, 15);
  Locate(engine::UpperWindow::kFirstRow, 1);
  // The time warnings keep off the windows from here on, whether they come
  // at a wait or in the middle of a write.
  warnings_off_the_chat_ = true;
  door.hooks.time_warnings = [this](doorio::Door&, float minutes_left) { TimeWarnings(minutes_left); };

  engine::EngineState& state = *engine_state;
  surface = std::make_unique<DoorChatSurface>(*this);
  conversation = std::make_unique<engine::Conversation>(state, *base, random, door.clock, *surface,
                                                        conversation_setup);

  const std::string opening = engine::ChooseOpeningLine(
      *base, state, random, {session.came_by_feedback, session.came_by_emergency, session.page_reason});
  state.reply = opening;
  conversation->TypeReply(opening);

  for (;;) {
    if (conversation->IdleDue()) conversation->IdlePrompt();
    ChatKeyStep(conversation->IdleDeadline());
  }
}

void DoorProgram::ChatKeyStep(platform::MonoTime deadline) {
  if (HandleChatKeys()) return;
  if (door.clock.Monotonic() >= deadline) return;
  AwaitKeys(deadline);
  HandleChatKeys();
}

bool DoorProgram::HandleChatKeys() {
  const chat::KeyPoll poll = PollChatKeys();
  if (poll.caller_key.empty()) return poll.other_key;
  chat->OnCallerKey(poll.caller_key, *conversation, session.caller_name);
  return true;
}

chat::KeyPoll DoorProgram::PollChatKeys() {
  const std::string k = LocalKey();
  const bool local = !k.empty();
  if (k == kF4) {
    door.caller.page_bell = door.caller.page_bell == 0 ? -1 : 0;
    DrawKeyLine();
    return {"", true};
  }
  if (k == kF5 && sysop_keyboard != nullptr && sysop_keyboard->LastKeyFromAttached()) {
    // The shell takes over the terminal it runs on: the node's own.
    sysop_keyboard->attach().Notice("F5: the shell runs only on the node's own terminal.");
    return {"", true};
  }
  if (k == kF5) {
    const std::string notice = "         [HOLD] @X0CSysop has shelled to DOS         ";
    Locate(12, 12);
    Centre(notice);
    Write(notice, 0, kNoticeColour, true);
    // The sysop's shell runs on the local terminal only; the caller's line
    // is held, so the caller never reaches it.
    Call([&] { doorio::DoorLocalShell(door); });
    const std::string blanks(46, ' ');
    Locate(12, 12);
    Centre(blanks);
    Write(blanks, 0, kNoticeColour, true);
    return {"", true};
  }
  if (k == kF8 || k == std::string(1, kEscape)) EndSession();
  if (k == kF10) {
    if (!session.sysop_in_chat) broken_in_from_ = SeatOfLastKey();
    ToggleSysopInChat();
    return {"", true};
  }
  // The sysop who broke in has gone (detached, or his terminal closed): he
  // leaves the chat as F10 would, and the engine takes the caller again.
  if (session.sysop_in_chat && SysopHasGone()) ToggleSysopInChat();
  if (session.sysop_in_chat) SysopTyping(k);

  // The caller's key. In a local session the keyboard is the caller's while
  // the sysop is out of the chat.
  std::string key;
  if (!door.Remote()) {
    if (session.sysop_in_chat) return {"", local};
    key = k;
  } else {
    key = CallerKey();
  }
  // A caller's arrows edit as Backspace and the space bar do.
  if (key == kLeftArrow) key = std::string(1, kBackspace);
  if (key == kRightArrow) key = " ";
  return {key, local};
}

void DoorProgram::ToggleSysopInChat() {
  session.sysop_in_chat = !session.sysop_in_chat;
  if (session.sysop_in_chat) session.sysop_answered_page = false;
  SetActivity(session.sysop_in_chat ? Activity::kChatSysop : Activity::kChatEngine);
  // The row the other one began ends here (logged under his name).
  conversation->HandOverRow();
  DrawKeyLine();
  const std::string time = engine::LogTime(door.clock.Now());
  AppendLog({std::string(session.sysop_in_chat ? "**** Sysop entered chat with " : "**** Sysop left chat with ") +
             session.caller_name + " at " + time + " ****"});
}

DoorProgram::SysopSeat DoorProgram::SeatOfLastKey() const {
  SysopSeat seat;
  if (sysop_keyboard != nullptr && sysop_keyboard->LastKeyFromAttached()) {
    seat.attachment = sysop_keyboard->attach().Attachment();
  } else {
    seat.terminal_up = door.keyboard != nullptr && !door.keyboard->HungUp();
  }
  return seat;
}

bool DoorProgram::SysopHasGone() const {
  const SysopSeat& seat = broken_in_from_;
  if (seat.attachment != 0) return sysop_keyboard->attach().Attachment() != seat.attachment;
  return seat.terminal_up && (door.keyboard == nullptr || door.keyboard->HungUp());
}

void DoorProgram::SysopTyping(const std::string& key) {
  engine::UpperWindow& upper = engine_state->upper;
  if (key.empty() || !IsTextKey(key) || key.size() != 1) return;
  if (key[0] == kEnter) {
    conversation->EndRow();
    return;
  }
  if (key[0] == kBackspace) {
    if (upper.current.empty() || upper.column == 1) return;
    // At the upper window's cursor, wherever the caller's typing left it.
    Locate(upper.row, upper.column);
    std::string text = upper.current;
    Backspace(text);
    upper.DropLast();
    --upper.column;
    return;
  }
  Locate(upper.row, upper.column);
  WriteTyped(key, kUpperColour);
  upper.Append(key[0], false, engine::UpperWindow::Voice::kSysop);
  ++upper.column;
  if (upper.column == kSysopRowEnd) conversation->WrapRow();
}

}  // namespace gabblebox::door
