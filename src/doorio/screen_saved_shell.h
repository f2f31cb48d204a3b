#pragma once
// A command run from the door with the local screen kept in the screen file
// and the sysop's terminal handed to the command: the door's shell and the
// sysop's shell both run through here, each with its own steps for the
// caller's line.

#include <cstdint>
#include <string>

#include "doorio/screen_save_file.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "platform/shell_process.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"
#include "platform/unique_fd.h"

namespace gabblebox::doorio {

// What becomes of the caller's line while the command runs.
class ShellLineSteps {
 public:
  virtual ~ShellLineSteps() = default;
  // Before the command. Returns the fd the command is to use as its standard
  // input and output (the caller's line), or -1 to keep the local terminal.
  virtual int SetAside() = 0;
  // After the command, also when it could not be started.
  virtual void TakeBack() = 0;
};

// The door's shell in remote mode: the output still queued is sent first (for
// up to drain_limit), the line is closed, which gives the device back its own
// settings, and the device is opened afresh as an ordinary blocking fd for the
// command (so that a file transfer program reaches the caller). Afterwards
// that fd is closed and the line reopened with the settings it had.
class LineClosedForShell final : public ShellLineSteps {
 public:
  LineClosedForShell(platform::SerialLine& line, const platform::Clock& clock,
                     platform::Seconds drain_limit = platform::Seconds(10));
  ~LineClosedForShell() override;
  LineClosedForShell(const LineClosedForShell&) = delete;
  LineClosedForShell& operator=(const LineClosedForShell&) = delete;

  // Failure when the device cannot be opened for the command (the line is
  // reopened first).
  int SetAside() override;
  // Failure when the line cannot be reopened.
  void TakeBack() override;

 private:
  platform::SerialLine& line_;
  const platform::Clock& clock_;
  platform::Seconds drain_limit_;
  platform::UniqueFd command_fd_;
};

// The sysop's shell: the line is held, so the driver leaves the device alone,
// and the command runs on the local terminal.
class LineHeldForShell final : public ShellLineSteps {
 public:
  explicit LineHeldForShell(platform::SerialLine& line) : line_(line) {}
  int SetAside() override;
  void TakeBack() override { line_.Release(); }

 private:
  platform::SerialLine& line_;
};

// The local side of a shell.
struct ShellSurroundings {
  platform::TextScreen& screen;
  platform::TerminalRenderer& renderer;
  std::string directory;  // where the screen file goes
  std::uint16_t video_segment = kColourVideoSegment;
  platform::ShellStreams local;  // the sysop's terminal
  platform::EnvironmentLookup environment;
};

// DoorScreenSave, the line set aside, the terminal given back, the command
// run and waited for, then everything taken back in the reverse order and
// DoorScreenRestore, which deletes the screen file. `line` is null in local
// mode. The command's standard error is always the local terminal's; its
// input and output are the fd the line steps give, else the local terminal's.
// When a step fails the steps already taken are undone and the failure goes on.
platform::ShellExit RunShellWithScreenSaved(const std::string& command,
                                            ShellSurroundings& surroundings,
                                            ShellLineSteps* line);

}  // namespace gabblebox::doorio
