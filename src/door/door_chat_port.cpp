#include "door/door_chat_port.h"

#include "doorio/show_file.h"
#include "platform/files.h"

namespace gabblebox::door {

void DoorChatPort::ClearScreen(int banner_phase) {
  program_.session_.banner_phase = banner_phase;
  program_.host_.Cls();
  program_.DrawKeyLine();
  // The screen file's lines start at the top, their shimmer at its start.
  program_.screen_file_ = {};
}

void DoorChatPort::Rubout(int, int) {
  // The library takes a text's last character back with the cursor.
  std::string last(1, ' ');
  program_.host_.Backspace(last);
}

bool DoorChatPort::ChatLogExists() const { return platform::PathExists(program_.DataPath("chatlog.txt")); }

void DoorChatPort::ShowChatLog() {
  // With More prompts every 24 lines and no prompt at the end.
  program_.host_.Call([&] {
    doorio::DoorShowFile(program_.door_, program_.DataPath("chatlog.txt"), 0, 1, 10);
  });
}

}  // namespace gabblebox::door
