#pragma once
// The exit screen every session ends with, and the banner line it shares
// with the chat screen.

#include <string>
#include <string_view>

#include "door/chat_settings.h"
#include "door/door_host.h"
#include "door/door_program.h"
#include "platform/random.h"

namespace gabblebox::door {

// `text` in the banner's colours from `phase` on, filled to the right with
// `fill`, as one line.
void DrawBanner(DoorHost& host, std::string_view text, const std::string& fill, int phase);

class ExitScreen {
 public:
  ExitScreen(DoorHost& host, ChatSession& session, const ChatSettings& settings, platform::Random& random)
      : host_(host), session_(session), settings_(settings), random_(random) {}

  // The key line with no chat left to enter, the bell, the star field and
  // the banner; a blank typed before now skips the banner.
  void Show();

 private:
  void DrawStarField();

  DoorHost& host_;
  ChatSession& session_;
  const ChatSettings& settings_;
  platform::Random& random_;
};

}  // namespace gabblebox::door
