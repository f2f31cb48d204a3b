#pragma once
// The console program talk: the door program's menu, arrival and
// conversation on the local screen and keyboard only, with the details from
// names.dat. One object holds the run's state (the settings, the session,
// and the chat screen with the chat log, the response base and the engine)
// over the console's screen, keys and waits (ConsoleHost), made with
// everything it needs; from outside only Run() and what the run has come to
// are reached. Run() starts up, shows the menu (ConsoleMenu) and the chat
// screen, and ends every run in one place (EndConsoleRun, with the
// ConsoleEndScreen): a failure, the caller's quit or goodbye, a wrong password
// and a signal all arrive there as exceptions.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "chat/chat_front_end.h"
#include "chat/next_screen.h"
#include "console/console_host.h"
#include "console/console_settings.h"
#include "platform/clock.h"
#include "platform/control_flow.h"
#include "platform/console_screen.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/signal_watch.h"

namespace gabblebox::console {

class ConsoleChatPort;

// How the run ended, for EndConsoleRun.
enum class RunEnd { kNormal, kPathNotFound, kFailure };

// What the console program is made with beyond its screen, clock and
// generator.
struct ConsoleProgramOptions {
  // Holds names.dat and the other data files; empty when none was found (the
  // run then ends with the data-directory report).
  std::string data_dir;
  // SIGTERM, SIGINT and SIGHUP end the run when given; nullptr: none watched.
  platform::SignalWatch* signals = nullptr;
  ConsoleWaits waits;
};

// The run's own state, shared by the menu, the chat screen and the end.
struct ConsoleSession {
  std::string page_reason;  // the page's reason, or the feedback's title
  bool came_by_feedback = false;
  bool came_by_emergency = false;
  int banner_phase = 0;  // 0..5
};

class ConsoleProgram {
 public:
  ConsoleProgram(platform::ConsoleScreen& screen, const platform::Clock& clock, platform::Random& random,
                 ConsoleProgramOptions options);
  ~ConsoleProgram();
  ConsoleProgram(const ConsoleProgram&) = delete;
  ConsoleProgram& operator=(const ConsoleProgram&) = delete;

  // The whole run; returns the exit status: 0 after a normal end, 1 after a
  // failure or when talk is not set up (names.dat or talk.dat empty).
  int Run();
  const std::string& failure_reason() const { return failure_reason_; }
  // The chat screen, with the caller's window, for a test that looks at it.
  chat::ChatFrontEnd& chat() { return *chat_; }

 private:
  // The chat screen's port draws and waits through the program's own calls.
  friend class ConsoleChatPort;

  // --- The chat screen and the end (console_chat.cpp, console_end.cpp; the
  // menu is ConsoleMenu's, the end's screens ConsoleEndScreen's).
  [[noreturn]] void ChatScreen();
  // `reason` words a run that did not end the ordinary way (a signal, a
  // failure) in the log's termination entry.
  void EndConsoleRun(RunEnd end, std::string_view reason = {});

  // --- The log.
  void AppendLog(std::initializer_list<std::string_view> lines);
  // The file `name` in the data directory, found in any case.
  std::string DataPath(const std::string& name) const { return chat::ChatFiles::PathIn(data_dir_, name); }

  // Returns false when the run ends at once (names.dat or talk.dat empty).
  bool StartConsole();

  platform::ConsoleScreen& screen_;
  const platform::Clock& clock_;
  platform::Random& random_;
  const std::string data_dir_;
  ConsoleHost host_;
  ConsoleSettings settings_;
  ConsoleSession session_;
  chat::ScreenFileState screen_file_;
  std::unique_ptr<ConsoleChatPort> chat_port_;
  std::unique_ptr<chat::ChatFrontEnd> chat_;
  std::string failure_reason_;
};

}  // namespace gabblebox::console
