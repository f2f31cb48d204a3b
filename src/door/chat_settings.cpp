#include "door/chat_settings.h"

#include "engine/chat_log.h"

namespace gabblebox::door {

ChatSettings ReadChatSettings(doorio::ConfigFile& file) {
  ChatSettings settings;
  settings.emergency_password = file.ReadLine();
  file.ReadLine();  // not used
  settings.chatlog_limit = engine::NumericValue(file.ReadLine());
  settings.banner_fill = file.ReadLine();
  return settings;
}

}  // namespace gabblebox::door
