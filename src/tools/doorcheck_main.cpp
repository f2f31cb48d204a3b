// doorcheck: shows what the door reads from its command line, its
// configuration file and the board's drop file, without a serial line, the
// local screen or any question. With --write-back first, it then writes the
// drop file back as the door's close does, with the record unchanged.
//
//   doorcheck [--write-back] CONFIGFILE [OPTION WORDS...]
//   doorcheck --help | --version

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

namespace {

void Usage(std::ostream& out) {
  out << "usage: doorcheck [--write-back] CONFIGFILE [OPTION WORDS...]\n"
         "       doorcheck --help | --version\n"
         "\n"
         "Shows what natterport reads from the same command line: the configuration\n"
         "file's lines, the option words (DROPFILE=PATH, LOCAL, STDIO, the drop-file type\n"
         "words ...; see natterport --help) and the caller record from the drop file, one\n"
         "\"name: value\" line each. It opens no serial line and asks nothing. With\n"
         "--write-back it then writes the drop file back as the door's close does.\n"
         "Exit status 0, or 1 with the door's message (and the reason on standard error).\n";
}

}  // namespace

int main(int argc, char** argv) {
  using namespace gabblebox;
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    Usage(std::cout);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << "doorcheck (Gabblebox) " GABBLEBOX_VERSION "\n";
    return 0;
  }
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
    if (!e.detail().empty()) std::cerr << "doorcheck: " << e.detail() << "\n";
    if (argc < 2) Usage(std::cerr);
    return e.exit_status();
  } catch (const platform::Failure& e) {
    std::cerr << "doorcheck: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
