#include "doorio/sysop_keys.h"

#include <chrono>
#include <memory>
#include <optional>

#include "doorio/door_output.h"
#include "doorio/door_shell.h"
#include "doorio/pc_colours.h"
#include "doorio/screen_saved_shell.h"
#include "doorio/status_line.h"
#include "platform/pc_keys.h"

namespace gabblebox::doorio {
namespace {

constexpr float kFlagOn = -1;

void Toggle(float& flag) { flag = flag == 0 ? kFlagOn : 0; }

}  // namespace

void DoorSysopShell(Door& door) {
  DoorNewLines(door, 2);
  DoorWrite(door, "Sysop has exited to DOS, please wait...", false, 1, kLightCyan);
  DoorLocalShell(door);
  DoorNewLines(door, 2);
  DoorWrite(door, "Thank you for waiting!", false, 1, kLightCyan);
}

void DoorLocalShell(Door& door) {
  const DoorSession& s = door.session;
  std::optional<platform::TerminalRenderer> headless;
  ShellSurroundings surroundings = DoorShellSurroundings(
      door, {s.sysop_shell_directory, s.sysop_shell_streams, s.sysop_shell_environment}, headless);
  std::unique_ptr<ShellLineSteps> held;
  if (door.Remote() && door.line->Device() != nullptr) {
    held = std::make_unique<LineHeldForShell>(*door.line->Device());
  }
  RunShellWithScreenSaved("", surroundings, held.get());
}

void DoorSysopKey(Door& door, std::string_view key, platform::MonoTime& deadline) {
  namespace scan = platform::scan;
  CallerRecord& c = door.caller;
  switch (platform::ScanCodeOf(key)) {
    case scan::kF3: Toggle(c.printer); break;
    case scan::kF4: Toggle(c.page_bell); break;
    case scan::kF7: Toggle(c.caller_alarm); break;
    case scan::kAltX:
      Toggle(c.sysop_exit);
      c.sysop_next = 0;
      break;
    case scan::kAltN:
      Toggle(c.sysop_next);
      c.sysop_exit = 0;
      break;
    case scan::kF5:
      DoorSysopShell(door);
      deadline = door.clock.Monotonic() +
                 std::chrono::duration_cast<std::chrono::nanoseconds>(
                     platform::Seconds(door.session.inactivity_limit_seconds));
      return;
    case scan::kF8:
      DoorNewLines(door, 3);
      DoorWrite(door, "Sysop requested you return to " + door.config.board_name + "...", true, 1,
                kLightRed);
      door.session.carrier_lost = true;
      DoorClose(door, CloseReason::kSysopReturn);
    default:
      return;
  }
  DoorStatusLine(door);
}

}  // namespace gabblebox::doorio
