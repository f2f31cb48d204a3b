// talk: the chat on the local console.
//
//   talk
//   talk --help | --version
//
// The data files (names.dat, speeds.dat, talk.dat, key.lst, chat1.asc,
// chat2.asc) and the chat log are in the current directory when it holds
// names.dat, otherwise in its data subdirectory (an installation's layout);
// when neither holds names.dat the data-directory report says what is
// needed. It runs on a terminal only: started without one (standard input
// or output a file or a pipe) it says so and ends at once, before any file is
// touched. Exit status 0 after a normal end, 1 otherwise; a message the run
// ended with (the report, a failure's reason) is repeated on standard error
// once the terminal is given back.

#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include "console/console_program.h"
#include "platform/clock.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "platform/local_keyboard.h"
#include "platform/random.h"
#include "platform/signal_watch.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace {

using namespace gabblebox;

std::string DataDirectory() {
  if (platform::PathExists("names.dat")) return ".";
  if (platform::PathExists("data/names.dat")) return "data";
  return {};
}

// The screen's text rows, for standard error.
std::string ScreenText(const platform::TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= platform::kScreenRows; ++row) {
    std::string line;
    for (int column = 1; column <= platform::kScreenColumns; ++column) {
      line += static_cast<char>(screen.CharAt(row, column));
    }
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty()) text += line + "\n";
  }
  return text;
}

struct Outcome {
  int status = 1;
  std::string report;
};

void Usage(std::ostream& out, const std::string& program) {
  out << "usage: " << program << "\n"
      << "       " << program << " --help | --version\n"
      << "\n"
         "The sysop's chat on this console: the menu, the page and the split chat screen\n"
         "where the computer answers as the sysop would, from the response base talk.dat.\n"
         "Run it on a terminal, in the directory that holds names.dat (or one whose data\n"
         "subdirectory does); startup.exe writes names.dat. The chat is logged to\n"
         "chatlog.txt there.\n"
         "Exit status 0 after a normal end, 1 otherwise (the reason on standard error).\n";
}

Outcome RunTalk() {
  Outcome outcome;
  platform::SignalWatch signals;
  platform::SystemClock clock;
  platform::TextScreen screen(false);
  platform::TerminalRenderer terminal(screen);
  platform::LocalKeyboard keyboard(terminal);
  const bool on_terminal = terminal.Active();
  if (!on_terminal) {
    // Without a terminal nobody could read the screen or answer it; a run
    // would only wait and write a session into the chat log.
    outcome.report = "talk: " + terminal.HeadlessReason() +
                     ": talk is the chat on the sysop's console and runs on a terminal (the door a "
                     "board starts for callers is natterport)\n";
    return outcome;
  }
  platform::ConsoleScreen console(screen, on_terminal ? &terminal : nullptr, on_terminal ? &keyboard : nullptr);
  platform::Random random = platform::Random::FromTimeOfDay(clock);
  console::ConsoleProgramOptions options;
  options.data_dir = DataDirectory();
  options.signals = &signals;
  console::ConsoleProgram program(console, clock, random, std::move(options));
  outcome.status = program.Run();
  if (outcome.status != 0) {
    const std::string reason = program.failure_reason();
    if (reason.find("is empty") != std::string::npos || reason.find("no names.dat") != std::string::npos) {
      outcome.report = ScreenText(screen);
    }
    if (!reason.empty()) outcome.report += "talk: " + reason + "\n";
  }
  return outcome;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string program = argc > 0 ? std::string(argv[0]).substr(std::string(argv[0]).rfind('/') + 1) : "talk";
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    Usage(std::cout, program);
    return 0;
  }
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::cout << program << " (Gabblebox) " GABBLEBOX_VERSION "\n";
    return 0;
  }
  if (argc > 1) {
    std::cerr << program << ": " << argv[1] << " is not an option of this program\n";
    Usage(std::cerr, program);
    return 2;
  }
  const Outcome outcome = RunTalk();  // the terminal is given back on return
  if (!outcome.report.empty()) std::cerr << outcome.report << std::flush;
  return outcome.status;
}
