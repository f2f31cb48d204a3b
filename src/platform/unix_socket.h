#pragma once
// Unix-domain stream sockets by path: a listening socket only its owner can
// reach, a connection to one, and who is at the other end.

#include <sys/types.h>

#include <string>

#include "platform/unique_fd.h"

namespace gabblebox::platform {

// A socket listening on a path (non-blocking, close-on-exec), its file mode
// 0600. A socket file left by a process that has gone is replaced; one that
// a live process still listens on is not touched (Failure), nor is a path
// that is not a socket; two processes starting at once take turns (a lock
// file beside it). The file goes with the object, unless it is no longer
// this socket's own.
class ListeningSocket {
 public:
  // Throws Failure with the reason.
  explicit ListeningSocket(std::string path);
  ~ListeningSocket();
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;

  int Fd() const { return fd_.Get(); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  UniqueFd fd_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

// A connection to the socket at `path` (blocking, close-on-exec); invalid
// when nobody listens there, or when its listener has a full queue of
// connections it has not yet taken (EAGAIN: it is there, but busy). Never
// waits for the listener. `error` gets errno.
UniqueFd ConnectToUnixSocket(const std::string& path, int* error = nullptr);

// The next waiting connection, non-blocking and close-on-exec; invalid when
// none waits.
UniqueFd AcceptConnection(int listening_fd);

// The user id of the process at the other end of a connected socket, from
// the kernel (SO_PEERCRED); -1 when it cannot be had.
long PeerUid(int fd);

}  // namespace gabblebox::platform
