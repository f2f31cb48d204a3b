// The console's waits, which watch the signals, and its screen files.

#include "console/console_host.h"

#include <array>
#include <chrono>

#include "engine/session_display.h"
#include "platform/poll_wait.h"

namespace gabblebox::console {

void ConsoleHost::CheckSignals() {
  // SIGTERM, SIGINT and SIGHUP end the run through EndConsoleRun, so the
  // termination entry (with the reason) is written and the terminal given back.
  if (signals_ != nullptr && signals_->Pending()) {
    const platform::PendingSignals came = signals_->Take();
    throw RunStopped{came.close ? "STOPPED BY A SIGNAL" : "HUNG UP"};
  }
}

void ConsoleHost::Pause(double seconds) {
  PauseUntil(clock_.Monotonic() + std::chrono::duration_cast<std::chrono::nanoseconds>(platform::Seconds(seconds)));
}

void ConsoleHost::PauseUntil(platform::MonoTime deadline) {
  for (;;) {
    CheckSignals();
    if (clock_.Monotonic() >= deadline) return;
    screen_.Show();
    if (waits_.sleep) {
      waits_.sleep(deadline);
    } else {
      std::array<platform::PollFd, 1> fds{platform::PollFd{signals_ != nullptr ? signals_->Fd() : -1}};
      platform::PollWait(clock_, fds, deadline);
    }
  }
}

void ConsoleHost::AwaitKey(platform::MonoTime deadline) {
  CheckSignals();
  screen_.WaitForKey(clock_, deadline, signals_ != nullptr ? signals_->Fd() : -1);
  CheckSignals();
}

void ConsoleHost::DrawScreenFile(const std::string& path, int most_lines, chat::ScreenFileState& state) {
  for (const std::string& line : chat::ChatFiles::ScreenFileLines(path, most_lines)) {
    ++state.shimmer_offset;
    screen_.Locate(state.next_row, 1);
    for (std::size_t k = 1; k <= line.size(); ++k) {
      screen_.Colour(engine::ShimmerColour(state.shimmer_offset + static_cast<long>(k), engine::kGreyPalette),
                     std::nullopt);
      screen_.Print(std::string_view(&line[k - 1], 1), false);
    }
    ++state.next_row;
  }
}

}  // namespace gabblebox::console
