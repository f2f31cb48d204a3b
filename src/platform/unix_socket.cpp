#include "platform/unix_socket.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace gabblebox::platform {
namespace {

bool Address(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.empty() || path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

std::string Reason(const std::string& what, const std::string& path, int error) {
  return what + " " + path + ": " + std::strerror(error);
}

}  // namespace

Transfer Socket::SendSome(std::string_view bytes) {
  for (;;) {
    const ssize_t n = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) return {Transfer::End::kMoved, static_cast<std::size_t>(n)};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {Transfer::End::kWouldBlock, 0};
    return {Transfer::End::kClosed, 0};
  }
}

Transfer Socket::ReceiveSome(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = ::recv(fd_.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n > 0) return {Transfer::End::kMoved, static_cast<std::size_t>(n)};
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return {Transfer::End::kWouldBlock, 0};
    return {Transfer::End::kClosed, 0};
  }
}

bool Socket::SendAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd_.Get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void Socket::ShutdownWrite() { ::shutdown(fd_.Get(), SHUT_WR); }

long Socket::PeerUid() const {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd_.Get(), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return static_cast<long>(credentials.uid);
}

bool IsSocket(int fd) {
  struct stat st {};
  return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

std::pair<Socket, Socket> SocketPair() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) return {};
  return {Socket(UniqueFd(pair[0])), Socket(UniqueFd(pair[1]))};
}

Socket ConnectToUnixSocket(const std::string& path, int* error) {
  sockaddr_un address;
  if (!Address(path, address)) {
    if (error != nullptr) *error = ENAMETOOLONG;
    return {};
  }
  // Non-blocking while connecting: a listener that is not taking its
  // connections (a door in a shell) would otherwise hold the caller once its
  // queue is full.
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error != nullptr) *error = errno;
    return {};
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    if (error != nullptr) *error = errno;
    return {};
  }
  return Socket(std::move(fd));
}

ListeningSocket::ListeningSocket(std::string path) : path_(std::move(path)) {
  sockaddr_un address;
  if (!Address(path_, address)) throw Failure("socket path too long: " + path_);
  // The look at what is there, its removal and the bind are one step
  // between processes: otherwise a second door could remove the socket the
  // first has just made.
  const std::string lock_path = path_ + ".lock";
  UniqueFd lock(::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (!lock.Valid() || ::flock(lock.Get(), LOCK_EX) != 0) throw Failure(Reason("cannot lock", lock_path, errno));
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) throw Failure(path_ + " is not a socket");
    int error = 0;
    if (ConnectToUnixSocket(path_, &error).Valid() || error == EAGAIN) {
      throw Failure(path_ + " is in use by a running door");
    }
    // Nobody listens: a socket left behind by a door that was killed.
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT) throw Failure(Reason("cannot remove", path_, errno));
  }
  fd_ = UniqueFd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd_.Valid()) throw Failure(Reason("cannot make a socket for", path_, errno));
  // The socket file is made without group or other access from the start.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(fd_.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int bind_error = errno;
  ::umask(old_mask);
  if (bound != 0) throw Failure(Reason("cannot bind", path_, bind_error));
  if (::listen(fd_.Get(), 8) != 0 || ::lstat(path_.c_str(), &st) != 0) {
    const int error = errno;
    ::unlink(path_.c_str());
    throw Failure(Reason("cannot listen on", path_, error));
  }
  device_ = st.st_dev;
  inode_ = st.st_ino;
}

ListeningSocket::~ListeningSocket() {
  struct stat st {};
  if (::lstat(path_.c_str(), &st) == 0 && st.st_dev == device_ && st.st_ino == inode_) ::unlink(path_.c_str());
}

Socket AcceptConnection(int listening_fd) {
  return Socket(UniqueFd(::accept4(listening_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)));
}

}  // namespace gabblebox::platform
