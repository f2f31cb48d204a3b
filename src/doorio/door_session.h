#pragma once
// The library's output and input state for one session. Start-up sets the
// defaults below; the output path and the input routine keep the rest of their
// state here as they are built.

#include <string>

namespace gabblebox::doorio {

struct DoorSession {
  float current_foreground = 7;
  float current_background = 0;
  float input_colour = 11;
  std::string echo_mask;                 // shown instead of each typed character when not empty
  float inactivity_limit_seconds = 300;  // keyboard inactivity limit
  std::string accepted_characters;       // what DoorInput takes: every character 1-255
  std::string chat_characters;           // the same set during a sysop chat
  std::string missing_file_text;         // shown by DoorShowFile for a missing file
};

// Every character from 1 to 255, in order.
std::string AllCharactersButNul();

}  // namespace gabblebox::doorio
