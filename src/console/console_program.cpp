// The console program's start-up and the one place where every run ends.

#include "console/console_program.h"

#include <cerrno>

#include "console/console_chat_port.h"
#include "console/console_menu.h"
#include "platform/files.h"

namespace gabblebox::console {

ConsoleProgram::ConsoleProgram(platform::ConsoleScreen& screen, const platform::Clock& clock,
                               platform::Random& random, ConsoleProgramOptions options)
    : screen_(screen),
      clock_(clock),
      random_(random),
      data_dir_(std::move(options.data_dir)),
      host_(screen_, clock_, options.signals, std::move(options.waits)),
      chat_port_(std::make_unique<ConsoleChatPort>(*this)),
      chat_(std::make_unique<chat::ChatFrontEnd>(*chat_port_, clock_, random_, chat::ChatFlavour::Console())) {}

ConsoleProgram::~ConsoleProgram() = default;

int ConsoleProgram::Run() {
  if (data_dir_.empty()) {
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
    ConsoleMenu menu(host_, session_, settings_, chat_->files(), screen_file_, random_, data_dir_);
    chat::NextScreen next = chat::NextScreen::kMenu;
    while (next == chat::NextScreen::kMenu) next = menu.Show();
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
    screen_.Print("", true);
    screen_.Print(" Run startup.exe first to use Gabblebox.", true);
    screen_.Show();
    failure_reason_ = DataPath("names.dat") + " is empty";
    return false;
  }
  settings_ = ParseConsoleSettings(*names);

  // The typing's files, the chat log, the response base and the session's
  // start in the log. An empty talk.dat ends the run at once.
  const bool opened = chat_->OpenFiles(
      {data_dir_, settings_.emergency_password,
       engine::MakeReplyNames(settings_.caller_name, settings_.board_name, settings_.sysop_first_name),
       settings_.chatlog_limit});
  if (!opened) {
    screen_.Print("", true);
    screen_.Print(" Missing TALK.DAT!", true);
    screen_.Show();
    failure_reason_ = DataPath("talk.dat") + " is empty";
    return false;
  }
  // The cursor shown for the menu.
  screen_.Cursor(9, 10);
  return true;
}

void ConsoleProgram::AppendLog(std::initializer_list<std::string_view> lines) {
  chat_->files().AppendLog(lines);
}

}  // namespace gabblebox::console
