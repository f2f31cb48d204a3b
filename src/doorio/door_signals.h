#pragma once
// The door acting on the signals the signal watch has noted: a hang-up is a
// carrier loss, SIGTERM and SIGINT close the door in order (the drop file
// written back, the line restored, no close notice). Called after the output
// calls and from every wait whose poll found the signal fd readable.

#include "doorio/door_context.h"

namespace gabblebox::doorio {

// The fd a wait adds to its poll set (LineWait::signal_fd, or a PollFd of
// its own in a local session); -1 without a signal watch.
int DoorSignalFd(const Door& door);

// Nothing when no signal has come. Otherwise:
// - SIGTERM or SIGINT, or SIGHUP in a local session: DoorClose, in order and
//   without the close notice;
// - SIGHUP in a remote session: the carrier-loss handling.
// Once the closing steps have begun a further close request is dropped (the
// close is already in order); a hang-up while the line is still remote is
// the carrier loss, as one found by the closing steps themselves would be.
void DoorCheckSignals(Door& door);

}  // namespace gabblebox::doorio
