#include "doorio/door_close.h"

#include <chrono>
#include <functional>
#include <memory>

#include "doorio/close_notice.h"
#include "doorio/door_delay.h"
#include "doorio/door_exit.h"
#include "doorio/door_output.h"
#include "doorio/dropfile.h"
#include "doorio/pc_colours.h"
#include "platform/serial_line.h"

namespace gabblebox::doorio {
namespace {

// How long the close waits for the goodbye to leave the output ring: closing
// the line drops what is still queued.
constexpr std::chrono::seconds kDrainLimit{5};

struct CloseState {
  bool local_terminal = false;
  // The time warnings, set aside while the closing steps run: a time-up found
  // by the goodbye texts would start the close again inside itself.
  std::function<void(Door&, float)> time_warnings;
};

void SayGoodbye(Door& door) {
  DoorWrite(door, "Closing Door ", false, 0, kLightGreen);
  for (int i = 0; i < 3; ++i) {
    DoorDelay(door, 1);
    DoorWrite(door, ". ", false, 0, kLightMagenta);
  }
  DoorWrite(door, "@X0CClick!", false, 1, kLightRed);
  DoorWrite(door, "@X0EReturning you to @BOARDNAME@ @X0D. . . @X0FPlease wait @X0D. . .", false, 1,
            kYellow);
}

// The write-back, once however often the close is entered. A failure is
// shown on the local screen and makes the exit status 1; the close goes on,
// so that the line is still given back.
int WriteBackOnce(Door& door) {
  if (door.session.dropfile_written_back) return kExitClosed;
  door.session.dropfile_written_back = true;
  try {
    WriteDropFileBack(door.config, door.caller);
  } catch (const platform::Failure& failure) {
    const int window = door.Window();
    door.screen.SetColour(window, kLightRed, kBlack);
    door.screen.Write(window, failure.what(), true);
    return kExitWriteBackFailed;
  }
  return kExitClosed;
}

// Remote mode: the goodbye sent (for a while), clear-to-send off and the
// line closed, which puts back the device's own settings without lowering DTR.
void GiveBackTheLine(Door& door) {
  if (!door.Remote()) return;
  if (door.line->OutputQueued() > 0 && door.line->Carrier()) {
    const platform::MonoTime until = door.clock.Monotonic() + kDrainLimit;
    while (door.line->OutputQueued() > 0 && door.clock.Monotonic() < until) {
      LineWait drain;
      drain.deadline = until;
      drain.until_input = false;
      drain.until_output_room = RemoteLine::kOutputSize;
      const LineWaitEnd end = door.line->Wait(door.clock, drain);
      if (end == LineWaitEnd::kCarrierLost || end == LineWaitEnd::kDeadline) break;
    }
  }
  if (platform::SerialLine* device = door.line->Device()) {
    device->SetClearToSend(false);
    device->Close();
  }
}

// The sysop's terminal has gone since the close was installed.
bool KeyboardHungUp(const Door& door) { return door.keyboard != nullptr && door.keyboard->HungUp(); }

[[noreturn]] void CloseSteps(Door& door, CloseState& state) {
  DoorSession& session = door.session;
  // The close notice: once per loss, never for a close asked for by a signal,
  // and never on a headless node, where nobody would carry the session on.
  if (session.carrier_lost) {
    session.carrier_lost = false;
    if (session.close_notice && !session.close_by_signal && state.local_terminal &&
        !KeyboardHungUp(door)) {
      if (session.closing) {
        // Raised from the goodbye of an earlier close: the session goes on.
        session.closing = false;
        door.hooks.time_warnings = std::move(state.time_warnings);
      }
      throw CloseNotice();
    }
  }
  if (!session.closing) {
    session.closing = true;
    state.time_warnings = std::move(door.hooks.time_warnings);
    door.hooks.time_warnings = nullptr;
    if (door.hooks.closing) {
      try {
        door.hooks.closing(door);
      } catch (const platform::Failure&) {
        // The host's last word could not be had (its log is full, say):
        // the caller is still said goodbye to and the line given back.
      }
    }
  }
  SayGoodbye(door);
  const int status = WriteBackOnce(door);
  // The network flag's sharing retry settings have no counterpart on Linux.
  GiveBackTheLine(door);
  door.AboutToWait();  // the sysop's screen shows the goodbye
  throw DoorExit(status, status == kExitClosed ? "door closed" : "drop file not written back");
}

}  // namespace

bool DoorHasLocalTerminal(const Door& door) {
  if (door.renderer == nullptr || !door.renderer->Active()) return false;
  // A terminal that has hung up is no one's.
  return !KeyboardHungUp(door);
}

void InstallDoorClose(Door& door) { InstallDoorClose(door, DoorHasLocalTerminal(door)); }

void InstallDoorClose(Door& door, bool local_terminal) {
  auto state = std::make_shared<CloseState>();
  state->local_terminal = local_terminal;
  door.hooks.close = [state](Door& d) { CloseSteps(d, *state); };
}

}  // namespace gabblebox::doorio
