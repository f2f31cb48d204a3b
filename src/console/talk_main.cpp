// talk: the chat on the local console.
//
//   talk
//
// The data files (names.dat, speeds.dat, talk.dat, key.lst, chat1.asc,
// chat2.asc) and the chat log are in the current directory when it holds
// names.dat, otherwise in its data subdirectory (an installation's layout);
// when neither holds names.dat the data-directory report says what is
// needed. Exit status 0 after a normal end, 1 otherwise; a message the run
// ended with (the report, a failure's reason) is repeated on standard error
// once the terminal is given back.

#include <iostream>
#include <string>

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

Outcome RunTalk() {
  Outcome outcome;
  platform::SignalWatch signals;
  platform::SystemClock clock;
  platform::TextScreen screen(false);
  platform::TerminalRenderer terminal(screen);
  platform::LocalKeyboard keyboard(terminal);
  const bool on_terminal = terminal.Active();
  platform::ConsoleScreen console(screen, on_terminal ? &terminal : nullptr, on_terminal ? &keyboard : nullptr);
  platform::Random random = platform::Random::FromTimeOfDay(clock);
  console::ConsoleProgram program(console, clock, random, DataDirectory(), &signals);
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

int main() {
  const Outcome outcome = RunTalk();  // the terminal is given back on return
  if (!outcome.report.empty()) std::cerr << outcome.report << std::flush;
  return outcome.status;
}
