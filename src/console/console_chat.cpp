// The console program's chat screen: chat::ChatFrontEnd draws it and runs
// it, with the names from names.dat.

#include "console/console_program.h"

namespace gabblebox::console {

void ConsoleProgram::ChatScreen() {
  chat_->Run({{session_.came_by_feedback, session_.came_by_emergency, session_.page_reason},
             settings_.sysop_name,
             settings_.board_name,
             settings_.caller_name});
}

}  // namespace gabblebox::console
