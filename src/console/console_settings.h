#pragma once
// names.dat, the console program's eight lines: what the door program takes
// from the door configuration file and the board's drop file.

#include <string>
#include <string_view>

namespace gabblebox::console {

struct ConsoleSettings {
  std::string board_name;        // line 2
  std::string sysop_first_name;  // line 3
  std::string sysop_last_name;   // line 4
  std::string sysop_name;        // first, one blank, last
  std::string emergency_password;  // line 5
  std::string caller_name;       // line 6, as it stands
  double chatlog_limit = 0;      // line 7: bytes; text that is not a number counts as 0
  std::string banner_fill;       // line 8
};

// The eight lines (line 1 is read and not used); fewer is a Failure.
ConsoleSettings ParseConsoleSettings(std::string_view bytes);

}  // namespace gabblebox::console
