#pragma once
// The door program's own four lines of the door configuration file, after
// the library's four: the emergency page's password, a line that is read
// and not used, the chat log's size limit and the banners' fill text.

#include <string>

#include "doorio/door_config.h"

namespace gabblebox::door {

struct ChatSettings {
  std::string emergency_password;
  double chatlog_limit = 0;  // bytes; a line that is not a number counts as 0
  std::string banner_fill;
};

// Reads the four lines from where the library stopped; reading past the end
// of the file is a Failure.
ChatSettings ReadChatSettings(doorio::ConfigFile& file);

}  // namespace gabblebox::door
