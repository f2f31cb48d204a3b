// doorcheck: shows what the door reads from its command line, its
// configuration file and the board's drop file, without a serial line, the
// local screen or any question. With --write-back first, it then writes the
// drop file back as the door's close does, with the record unchanged.
//
//   doorcheck [--write-back] CONFIGFILE [OPTION WORDS...]

#include <iostream>
#include <string>
#include <string_view>

#include "doorio/door_exit.h"
#include "doorio/door_open.h"
#include "doorio/dropfile.h"
#include "doorio/local_console.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "doorio/caller_report.h"

int main(int argc, char** argv) {
  using namespace gabblebox;
  bool write_back = false;
  if (argc > 1 && std::string_view(argv[1]) == "--write-back") {
    write_back = true;
    --argc;
    ++argv;
  }
  platform::SystemClock clock;
  // The door's own messages, uncoloured, on standard error; nothing is read.
  doorio::StdioConsole console(std::cin, std::cerr, false);
  doorio::DoorOpenSeams seams{clock, console, nullptr, false};
  try {
    const doorio::DoorStart start = doorio::DoorOpen(doorio::CommandTailFromArgs(argc, argv), seams);
    std::cout << doorio::CallerReport(start.config, start.caller) << std::flush;
    if (write_back) doorio::WriteDropFileBack(start.config, start.caller);
  } catch (const doorio::DoorExit& e) {
    return e.exit_status();
  } catch (const platform::Failure& e) {
    std::cerr << "doorcheck: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
