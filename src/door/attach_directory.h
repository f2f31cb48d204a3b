#pragma once
// Where the running doors' attach sockets are: one directory per user,
// natterport-node<N>.sock in it for each node.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/serial_device_path.h"

namespace gabblebox::door {

// NATTERPORT_RUN_DIR when set, else $XDG_RUNTIME_DIR/gabblebox, else
// gabblebox-<uid> in $TMPDIR (or /tmp).
std::string AttachDirectory(const platform::EnvironmentLookup& environment, uid_t uid);

// Makes the directory, mode 0700, when it is missing (not its parents).
// Throws Failure when it cannot, or when what is there is not a directory
// (a symbolic link included) owned by `uid` and closed to everyone else:
// another user could then reach or replace the sockets in it.
void PrepareAttachDirectory(const std::string& directory, uid_t uid);

std::string NodeSocketPath(const std::string& directory, int node);

// The nodes that have a socket in the directory, lowest first.
std::vector<int> NodesWithSockets(const std::string& directory);

}  // namespace gabblebox::door
