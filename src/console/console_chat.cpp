// The console program's chat screen: chat::ChatFrontEnd draws it and runs
// it, with the names from names.dat.

#include "console/console_program.h"

namespace gabblebox::console {

void ConsoleProgram::ChatScreen() {
  chat->Run({{came_by_feedback, came_by_emergency, page_reason},
             settings.sysop_name,
             settings.board_name,
             settings.caller_name});
}

}  // namespace gabblebox::console
