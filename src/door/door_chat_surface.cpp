#include "door/door_chat_surface.h"

#include "doorio/show_file.h"
#include "platform/files.h"

namespace gabblebox::door {

bool DoorChatSurface::ChatLogExists() const {
  return platform::PathExists(program_.DataPath("chatlog.txt"));
}

void DoorChatSurface::ShowChatLog() {
  // With More prompts every 24 lines and no prompt at the end.
  program_.Call([&] {
    doorio::DoorShowFile(program_.door, program_.DataPath("chatlog.txt"), 0, 1, 10);
  });
}

}  // namespace gabblebox::door
