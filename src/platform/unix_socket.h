#pragma once
// Unix-domain stream sockets: a listening socket by path that only its owner
// can reach, a connection to one, a connected pair, and who is at the other
// end.

#include <sys/types.h>

#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"

namespace gabblebox::platform {

// A connected stream socket with one owner. Sending never raises SIGPIPE: a
// peer that has gone is a kClosed or a false.
class Socket {
 public:
  Socket() = default;
  explicit Socket(UniqueFd fd) : fd_(std::move(fd)) {}

  int Fd() const { return fd_.Get(); }
  bool Valid() const { return fd_.Valid(); }
  void Reset() { fd_.Reset(); }

  // What the socket takes now, without waiting, whatever the socket's mode.
  Transfer SendSome(std::string_view bytes);
  // What has arrived, up to buffer.size() bytes, without waiting.
  Transfer ReceiveSome(std::span<char> buffer);
  // All of the bytes, waiting for room on a blocking socket; false when the
  // peer has gone (or a non-blocking socket is full).
  bool SendAll(std::string_view bytes);
  // No more from this end: the peer reads the end of file.
  void ShutdownWrite();
  // The user id of the process at the other end, from the kernel
  // (SO_PEERCRED); -1 when it cannot be had.
  long PeerUid() const;

 private:
  UniqueFd fd_;
};

// `fd` is an open descriptor of a socket (of any kind: a board's telnet
// connection is one).
bool IsSocket(int fd);

// Two connected sockets, blocking and close-on-exec; both invalid, errno
// saying why, when they cannot be made.
std::pair<Socket, Socket> SocketPair();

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
Socket ConnectToUnixSocket(const std::string& path, int* error = nullptr);

// The next waiting connection, non-blocking and close-on-exec; invalid when
// none waits.
Socket AcceptConnection(int listening_fd);

}  // namespace gabblebox::platform
