#include "doorio/door_shell.h"

#include <optional>

#include "doorio/door_line.h"
#include "doorio/door_signals.h"
#include "doorio/screen_saved_shell.h"
#include "platform/failure.h"

namespace gabblebox::doorio {
namespace {

// The line closed for the command, as LineClosedForShell does it; a line that
// cannot be reopened afterwards is noted rather than thrown, since a caller
// who hung up during the command is a carrier loss, not a failure.
class LineClosedUnlessGone final : public ShellLineSteps {
 public:
  LineClosedUnlessGone(platform::SerialLine& line, const platform::Clock& clock)
      : steps_(line, clock) {}
  int SetAside() override { return steps_.SetAside(); }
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

platform::ShellExit DoorShell(Door& door, const std::string& command, const DoorShellPlace& place) {
  // Headless, the renderer's part (handing the terminal over) is a no-op.
  std::optional<platform::TerminalRenderer> headless;
  platform::TerminalRenderer* renderer = door.renderer;
  if (renderer == nullptr) renderer = &headless.emplace(door.screen, platform::TerminalOptions{-1, -1, ""});

  ShellSurroundings surroundings{door.screen,
                                 *renderer,
                                 place.directory,
                                 door.session.video_segment,
                                 place.local,
                                 place.environment ? place.environment : platform::ProcessEnvironment()};
  std::optional<LineClosedUnlessGone> line_steps;
  platform::SerialLine* device = door.Remote() ? door.line->Device() : nullptr;
  if (device != nullptr) line_steps.emplace(*device, door.clock);

  const platform::ShellExit exit = RunShellWithScreenSaved(
      command, surroundings, line_steps ? &*line_steps : nullptr);
  if (line_steps && line_steps->gone) DoorCarrierLost(door);
  DoorCheckSignals(door);
  if (door.Remote() && !door.line->Carrier()) DoorCarrierLost(door);
  return exit;
}

}  // namespace gabblebox::doorio
