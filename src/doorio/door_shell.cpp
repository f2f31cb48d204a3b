#include "doorio/door_shell.h"

#include <optional>

#include "doorio/door_line.h"
#include "doorio/door_signals.h"
#include "doorio/stream_shell_relay.h"
#include "platform/control_flow.h"
#include "platform/failure.h"

namespace gabblebox::doorio {
namespace {

// The caller's device could not be opened for the command: he has gone.
struct LineGone : platform::ControlFlow {
  const char* what() const noexcept override { return "line gone"; }
};

// The line closed for the command, as LineClosedForShell does it. A caller
// who hung up before or during the command is a carrier loss, not a
// failure: a device that cannot be opened for the command stops the shell
// (LineGone), one that cannot be reopened afterwards is noted.
class LineClosedUnlessGone final : public ShellLineSteps {
 public:
  LineClosedUnlessGone(platform::SerialLine& line, const platform::Clock& clock)
      : steps_(line, clock) {}
  int SetAside() override {
    try {
      return steps_.SetAside();
    } catch (const platform::Failure&) {
      throw LineGone{};
    }
  }
  void TakeBack() override {
    try {
      steps_.TakeBack();
    } catch (const platform::Failure&) {
      gone = true;
    }
  }
  bool gone = false;

 private:
  LineClosedForShell steps_;
};

}  // namespace

ShellSurroundings DoorShellSurroundings(Door& door, const DoorShellPlace& place,
                                        std::optional<platform::TerminalRenderer>& headless) {
  platform::TerminalRenderer* renderer = door.renderer;
  if (renderer == nullptr) renderer = &headless.emplace(door.screen, platform::TerminalOptions{-1, -1, ""});
  return {door.screen,
          *renderer,
          place.directory,
          door.session.video_segment,
          place.local,
          place.environment ? place.environment : platform::ProcessEnvironment()};
}

platform::ShellExit DoorShell(Door& door, const std::string& command, const DoorShellPlace& place) {
  std::optional<platform::TerminalRenderer> headless;
  ShellSurroundings surroundings = DoorShellSurroundings(door, place, headless);
  std::optional<LineClosedUnlessGone> line_steps;
  platform::SerialLine* device = door.Remote() ? door.line->Device() : nullptr;
  if (device != nullptr) {
    // A hang-up not yet noticed is found before the line is let go.
    device->Pump();
    if (!device->Carrier()) DoorCarrierLost(door);
    line_steps.emplace(*device, door.clock);
  }

  // A socket or standard I/O line: the command's bytes go through a relay.
  std::optional<StreamShellRelay> relay;
  platform::StreamLine* stream = door.Remote() ? door.line->Stream() : nullptr;
  if (stream != nullptr) {
    stream->Pump();
    if (!stream->Carrier()) DoorCarrierLost(door);
    relay.emplace(*stream);
  }
  ShellLineSteps* steps = line_steps ? static_cast<ShellLineSteps*>(&*line_steps)
                                     : (relay ? static_cast<ShellLineSteps*>(&*relay) : nullptr);

  platform::ShellExit exit;
  try {
    exit = RunShellWithScreenSaved(command, surroundings, steps);
  } catch (const LineGone&) {
    DoorCarrierLost(door);
  }
  if (line_steps && line_steps->gone) DoorCarrierLost(door);
  if (relay && relay->CallerGone()) DoorCarrierLost(door);
  DoorCheckSignals(door);
  if (door.Remote() && !door.line->Carrier()) DoorCarrierLost(door);
  return exit;
}

}  // namespace gabblebox::doorio
