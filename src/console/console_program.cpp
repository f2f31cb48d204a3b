// The console program's start-up, its waits, and the one place where every
// run ends.

#include "console/console_program.h"

#include <array>
#include <cerrno>
#include <chrono>

#include "console/console_chat_port.h"
#include "platform/files.h"
#include "platform/poll_wait.h"

namespace gabblebox::console {

ConsoleProgram::ConsoleProgram(platform::ConsoleScreen& screen_in, const platform::Clock& clock_in,
                               platform::Random& random_in, std::string data_dir_in,
                               platform::SignalWatch* signals, ConsoleWaits waits)
    : screen(screen_in),
      clock(clock_in),
      random(random_in),
      data_dir(std::move(data_dir_in)),
      chat_port(std::make_unique<ConsoleChatPort>(*this)),
      chat(std::make_unique<chat::ChatFrontEnd>(*chat_port, clock, random, chat::ChatFlavour::Console())),
      signals_(signals),
      waits_(std::move(waits)) {}

ConsoleProgram::~ConsoleProgram() = default;

int ConsoleProgram::Run() {
  if (data_dir.empty()) {
    EndConsoleRun(RunEnd::kPathNotFound);
    failure_reason_ = "no names.dat here nor in a data subdirectory";
    return 1;
  }
  RunEnd end = RunEnd::kNormal;
  std::string reason;
  try {
    if (!StartConsole()) return 1;
    // The menu until the caller chooses the chat or to quit; the chat ends
    // only by an exception (the session's end, a signal, a failure).
    chat::NextScreen next = chat::NextScreen::kMenu;
    while (next == chat::NextScreen::kMenu) next = Menu();
    if (next == chat::NextScreen::kChat) ChatScreen();
  } catch (const RunStopped& stopped) {
    reason = stopped.reason;
  } catch (const engine::SessionEnd&) {
  } catch (const platform::Failure& failure) {
    failure_reason_ = failure.what();
    end = RunEnd::kFailure;
    reason = "FAILURE: " + failure_reason_;
  }
  try {
    EndConsoleRun(end, reason);
  } catch (const platform::Failure& failure) {
    // The termination entry could not be written: the run is over anyway.
    if (failure_reason_.empty()) failure_reason_ = failure.what();
    end = RunEnd::kFailure;
  }
  return end == RunEnd::kNormal ? 0 : 1;
}

bool ConsoleProgram::StartConsole() {
  // names.dat with no data at all means talk is not set up.
  const std::string names_path = DataPath("names.dat");
  const auto names = platform::ReadWholeFile(names_path);
  if (!names) throw platform::Failure(platform::CannotReadText(names_path, errno));
  if (names->empty()) {
    screen.Print("", true);
    screen.Print(" Run startup.exe first to use Gabblebox.", true);
    screen.Show();
    failure_reason_ = DataPath("names.dat") + " is empty";
    return false;
  }
  settings = ParseConsoleSettings(*names);

  // The typing's files, the chat log, the response base and the session's
  // start in the log. An empty talk.dat ends the run at once.
  const bool opened = chat->OpenFiles(
      {data_dir, settings.emergency_password,
       engine::MakeReplyNames(settings.caller_name, settings.board_name, settings.sysop_first_name),
       settings.chatlog_limit});
  if (!opened) {
    screen.Print("", true);
    screen.Print(" Missing TALK.DAT!", true);
    screen.Show();
    failure_reason_ = DataPath("talk.dat") + " is empty";
    return false;
  }
  // The cursor shown for the menu.
  screen.Cursor(9, 10);
  return true;
}

void ConsoleProgram::CheckSignals() {
  // SIGTERM, SIGINT and SIGHUP end the run through EndConsoleRun, so the
  // termination entry (with the reason) is written and the terminal given back.
  if (signals_ != nullptr && signals_->Pending()) {
    const platform::PendingSignals came = signals_->Take();
    throw RunStopped{came.close ? "STOPPED BY A SIGNAL" : "HUNG UP"};
  }
}

void ConsoleProgram::Pause(double seconds) {
  PauseUntil(clock.Monotonic() + std::chrono::duration_cast<std::chrono::nanoseconds>(platform::Seconds(seconds)));
}

void ConsoleProgram::PauseUntil(platform::MonoTime deadline) {
  for (;;) {
    CheckSignals();
    if (clock.Monotonic() >= deadline) return;
    screen.Show();
    if (waits_.sleep) {
      waits_.sleep(deadline);
    } else {
      std::array<platform::PollFd, 1> fds{platform::PollFd{signals_ != nullptr ? signals_->Fd() : -1}};
      platform::PollWait(clock, fds, deadline);
    }
  }
}

void ConsoleProgram::AwaitKey(platform::MonoTime deadline) {
  CheckSignals();
  screen.WaitForKey(clock, deadline, signals_ != nullptr ? signals_->Fd() : -1);
  CheckSignals();
}

std::string ConsoleProgram::Key() { return screen.Key(); }

void ConsoleProgram::AppendLog(std::initializer_list<std::string_view> lines) {
  chat->files().AppendLog(lines);
}

}  // namespace gabblebox::console
