#pragma once
// The console's screen, keys and waits: what the menu, the chat screen's
// port and the end draw on, read keys from and wait with. Its waits watch
// the signals and end the run (RunStopped) when one came.

#include <functional>
#include <string>

#include "chat/chat_files.h"
#include "platform/clock.h"
#include "platform/console_screen.h"
#include "platform/control_flow.h"
#include "platform/signal_watch.h"

namespace gabblebox::console {

// The run was ended from outside: a signal, or the terminal hung up. The
// reason is the chat log's wording. (A run ended on purpose, by a quit or a
// wrong password, ends as the engine's do: engine::SessionEnd.)
struct RunStopped : platform::ControlFlow {
  explicit RunStopped(const char* why) : reason(why) {}
  const char* what() const noexcept override { return reason; }
  const char* reason;
};

// What the console waits with. The keyboard's wait is the screen's; a pause
// without keys sleeps here (tests move a fake clock instead).
struct ConsoleWaits {
  // Sleeps to the deadline, waking for a signal; empty: poll() on the
  // signal watch's fd.
  std::function<void(platform::MonoTime deadline)> sleep;
};

class ConsoleHost {
 public:
  // `signals` may be nullptr: none watched.
  ConsoleHost(platform::ConsoleScreen& screen, const platform::Clock& clock, platform::SignalWatch* signals,
              ConsoleWaits waits)
      : screen_(screen), clock_(clock), signals_(signals), waits_(std::move(waits)) {}
  ConsoleHost(const ConsoleHost&) = delete;
  ConsoleHost& operator=(const ConsoleHost&) = delete;

  platform::ConsoleScreen& screen() { return screen_; }
  const platform::Clock& clock() const { return clock_; }

  std::string Key() { return screen_.Key(); }
  // Sleeps until a key may be there or the deadline passes.
  void AwaitKey(platform::MonoTime deadline);
  void Pause(double seconds);
  void PauseUntil(platform::MonoTime deadline);
  // The screen file at `path`, at most `most_lines` of it, from the row and
  // shimmer `state` has come to.
  void DrawScreenFile(const std::string& path, int most_lines, chat::ScreenFileState& state);

 private:
  void CheckSignals();

  platform::ConsoleScreen& screen_;
  const platform::Clock& clock_;
  platform::SignalWatch* const signals_;
  const ConsoleWaits waits_;
};

}  // namespace gabblebox::console
