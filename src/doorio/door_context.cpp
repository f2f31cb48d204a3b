#include "doorio/door_context.h"

#include <utility>

namespace gabblebox::doorio {

Door::Door(DoorConfig config_in, CallerRecord caller_in, DoorSession session_in,
           DoorDevices devices)
    : config(std::move(config_in)),
      caller(std::move(caller_in)),
      session(std::move(session_in)),
      screen(devices.screen),
      clock(devices.clock),
      line(devices.line),
      renderer(devices.renderer),
      keyboard(devices.keyboard) {
  screen.DefineWindows(session.status_line_mode != 0);
  // A terminal without colours stands for a monochrome adapter.
  session.video_segment = renderer != nullptr && renderer->Active() && renderer->Monochrome()
                              ? 0xB000
                              : 0xB800;
}

Door::Door(DoorStart& start, DoorDevices devices)
    : Door(std::move(start.config), std::move(start.caller), std::move(start.session),
           devices) {}

void Door::AboutToWait() {
  if (renderer != nullptr) renderer->Refresh();
  if (hooks.about_to_wait) hooks.about_to_wait(*this);
}

platform::PollEnd DoorPoll(Door& door, std::span<platform::PollFd> fds, platform::MonoTime deadline) {
  if (door.hooks.poll) return door.hooks.poll(door, fds, deadline);
  return platform::PollWait(door.clock, fds, deadline);
}

void DoorClose(Door& door) { DoorClose(door, CloseReason::kHost); }

void DoorClose(Door& door, CloseReason reason) {
  door.session.close_reason = reason;
  if (door.hooks.close) door.hooks.close(door);
  throw DoorClosed();
}

}  // namespace gabblebox::doorio
