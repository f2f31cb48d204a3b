#pragma once
// The door: one object that holds the session's records and reaches the
// devices the library works with (the local screen, the clock, the caller's
// line, the sysop's terminal). Every library operation takes it.

#include <functional>
#include <span>

#include "doorio/caller_record.h"
#include "doorio/door_config.h"
#include "doorio/door_exit.h"
#include "doorio/door_open.h"
#include "doorio/door_session.h"
#include "doorio/remote_line.h"
#include "doorio/status_line_memo.h"
#include "platform/clock.h"
#include "platform/failure.h"
#include "platform/local_keyboard.h"
#include "platform/poll_wait.h"
#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace gabblebox::doorio {

class Door;

// What the door works with. The screen and the clock always exist; the line
// is absent in a local session and the terminal when the door runs headless.
struct DoorDevices {
  platform::TextScreen& screen;
  const platform::Clock& clock;
  RemoteLine* line = nullptr;
  platform::TerminalRenderer* renderer = nullptr;
  platform::LocalKeyboard* keyboard = nullptr;
};

// Parts of the library that other code installs: the closing code, the time
// warnings and the paging prompts. An empty hook does nothing, except close.
struct DoorHooks {
  // DoorClose. It does not return (it raises the close notice or ends the
  // program); should it return, the door throws DoorClosed all the same.
  std::function<void(Door&)> close;
  // Run once by the closing steps as they begin (never for a close that
  // raises the close notice, after which the session goes on): the host's
  // last word, such as its log's entry for the session's end, with the
  // reason in the session's close_reason. A failure in it does not stop the
  // close.
  std::function<void(Door&)> closing;
  // DoorTimeWarnings, called by DoorWrite with the minutes left.
  std::function<void(Door&, float minutes_left)> time_warnings;
  // The More and Press-any-key prompts of "@MORE@" and "@WAIT@".
  std::function<void(Door&)> more_prompt;
  std::function<void(Door&)> wait_prompt;
  // How a wait sleeps when there is no line to wait on (a local session):
  // empty, in platform::PollWait. Tests put a fake clock's move here.
  std::function<platform::PollEnd(Door&, std::span<platform::PollFd>, platform::MonoTime deadline)>
      poll;
  // Run by AboutToWait after the terminal's redraw: another view of the
  // local screen brought up to date (a sysop attached from elsewhere).
  std::function<void(Door&)> about_to_wait;
};

// The session ended by DoorClose while no closing code is installed (or it
// returned): the program's end, as every close is.
class DoorClosed : public DoorExit {
 public:
  DoorClosed() : DoorExit(kExitClosed, "door closed") {}
};

class Door {
 public:
  // Takes the records start-up filled and sets up the local screen: the two
  // windows from the status-line mode, and the video segment (B000h when the
  // sysop's terminal has no colours, B800h otherwise; B800h headless).
  Door(DoorConfig config, CallerRecord caller, DoorSession session, DoorDevices devices);
  // The same from DoorOpen's result; the configuration file stays with `start`.
  Door(DoorStart& start, DoorDevices devices);

  DoorConfig config;
  CallerRecord caller;
  DoorSession session;
  DoorHooks hooks;

  platform::TextScreen& screen;
  const platform::Clock& clock;
  RemoteLine* line;  // nullptr in a local session
  platform::TerminalRenderer* renderer;
  platform::LocalKeyboard* keyboard;
  StatusLineMemo status_line;  // DoorStatusLine's record of its last redraw

  // A caller at the far end of a line: not local, and a line to reach him.
  bool Remote() const { return line != nullptr && !caller.IsLocal(); }
  // Every wait calls this before it sleeps: the sysop's terminal is brought
  // up to date here, not once per character.
  void AboutToWait();
  // The local window operations act on the current window.
  int Window() const { return screen.CurrentWindow(); }
};

// Sleeps in poll() on `fds` up to the deadline: through the poll hook when
// one is installed, else PollWait on the door's clock.
platform::PollEnd DoorPoll(Door& door, std::span<platform::PollFd> fds, platform::MonoTime deadline);

// Ends the session: notes the reason (the host's own close in the first form),
// runs the close hook, and throws DoorClosed should it return.
[[noreturn]] void DoorClose(Door& door);
[[noreturn]] void DoorClose(Door& door, CloseReason reason);

}  // namespace gabblebox::doorio
