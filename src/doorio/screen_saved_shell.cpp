#include "doorio/screen_saved_shell.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "doorio/port_driver.h"
#include "platform/failure.h"
#include "platform/fd_io.h"

namespace gabblebox::doorio {

LineClosedForShell::LineClosedForShell(platform::SerialLine& line, const platform::Clock& clock,
                                       platform::Seconds drain_limit)
    : line_(line), clock_(clock), drain_limit_(drain_limit) {}

LineClosedForShell::~LineClosedForShell() = default;

int LineClosedForShell::SetAside() {
  if (!line_.IsOpen()) return -1;
  // Closing drops what is still queued: what the door said just before the
  // shell (an announcement of the transfer) would never reach the caller.
  if (line_.OutputQueued() > 0) {
    platform::LineWait drain;
    drain.deadline = clock_.Monotonic() +
                     std::chrono::duration_cast<std::chrono::nanoseconds>(drain_limit_);
    drain.until_input = false;
    drain.until_output_room = platform::SerialLine::kBufferSize;
    line_.Wait(clock_, drain);
  }
  const std::string path = line_.Path();
  line_.Close();
  // Opened without waiting for carrier, then made blocking as programs expect.
  command_fd_ = platform::OpenLineForProgram(path);
  if (!command_fd_.Valid()) {
    const std::string reason = path + ": " + std::strerror(errno);
    line_.Reopen();
    throw platform::Failure("cannot open the caller's line for the shell: " + reason);
  }
  return command_fd_.Get();
}

void LineClosedForShell::TakeBack() {
  if (!command_fd_.Valid()) return;
  command_fd_.Reset();
  const int code = line_.Reopen();
  if (code != platform::kSerialOk) throw platform::Failure(OpenErrorText(code));
}

int LineHeldForShell::SetAside() {
  line_.Hold();
  return -1;
}

platform::ShellExit RunShellWithScreenSaved(const std::string& command,
                                            ShellSurroundings& surroundings,
                                            ShellLineSteps* line) {
  DoorScreenSave(surroundings.screen, surroundings.directory, surroundings.video_segment);
  bool line_set_aside = false;
  auto take_back = [&] {
    surroundings.renderer.Resume();
    if (line_set_aside) {
      line_set_aside = false;
      line->TakeBack();
    }
    DoorScreenRestore(surroundings.screen, surroundings.directory);
  };

  platform::ShellExit exit;
  try {
    platform::ShellStreams streams = surroundings.local;
    if (line != nullptr) {
      const int caller_fd = line->SetAside();
      line_set_aside = true;
      if (caller_fd >= 0) streams.input_fd = streams.output_fd = caller_fd;
    }
    surroundings.renderer.Suspend();
    exit = platform::RunShell(command, streams, surroundings.environment);
  } catch (...) {
    try {
      take_back();
    } catch (...) {
      // The first failure is the one that tells what went wrong.
    }
    throw;
  }
  take_back();
  return exit;
}

}  // namespace gabblebox::doorio
