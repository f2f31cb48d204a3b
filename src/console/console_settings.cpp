#include "console/console_settings.h"

#include <vector>

#include "engine/chat_log.h"
#include "engine/text_lines.h"
#include "platform/failure.h"

namespace gabblebox::console {
ConsoleSettings ParseConsoleSettings(std::string_view bytes) {
  const std::vector<std::string> lines = engine::TextLines(bytes);
  if (lines.size() < 8) throw platform::Failure("read past the end of names.dat (it needs eight lines)");
  ConsoleSettings s;
  s.board_name = lines[1];
  s.sysop_first_name = lines[2];
  s.sysop_last_name = lines[3];
  s.sysop_name = s.sysop_first_name + " " + s.sysop_last_name;
  s.emergency_password = lines[4];
  s.caller_name = lines[5];
  s.chatlog_limit = engine::NumericValue(lines[6]);
  s.banner_fill = lines[7];
  return s;
}

}  // namespace gabblebox::console
