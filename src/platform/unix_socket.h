#pragma once
// Unix-domain stream sockets by path: a listening socket only its owner can
// reach, a connection to one, and who is at the other end.

#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace gabblebox::platform {

// Listens on `path` (non-blocking, close-on-exec), the socket file mode 0600.
// A socket file left by a process that has gone is replaced; one that a live
// process still listens on is not touched (Failure), nor is a path that is
// not a socket. Throws Failure with the reason.
UniqueFd ListenOnUnixSocket(const std::string& path);

// A connection to the socket at `path` (blocking, close-on-exec); invalid
// when nobody listens there. `error` gets errno.
UniqueFd ConnectToUnixSocket(const std::string& path, int* error = nullptr);

// The next waiting connection, non-blocking and close-on-exec; invalid when
// none waits.
UniqueFd AcceptConnection(int listening_fd);

// The user id of the process at the other end of a connected socket, from
// the kernel (SO_PEERCRED); -1 when it cannot be had.
long PeerUid(int fd);

}  // namespace gabblebox::platform
