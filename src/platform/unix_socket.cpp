#include "platform/unix_socket.h"

#include <fcntl.h>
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

UniqueFd ConnectToUnixSocket(const std::string& path, int* error) {
  sockaddr_un address;
  if (!Address(path, address)) {
    if (error != nullptr) *error = ENAMETOOLONG;
    return {};
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!fd.Valid() || ::connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    if (error != nullptr) *error = errno;
    return {};
  }
  return fd;
}

UniqueFd ListenOnUnixSocket(const std::string& path) {
  sockaddr_un address;
  if (!Address(path, address)) throw Failure("socket path too long: " + path);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) throw Failure(path + " is not a socket");
    int error = 0;
    if (ConnectToUnixSocket(path, &error).Valid()) throw Failure(path + " is in use by a running door");
    // Nobody listens: a socket left behind by a door that was killed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) throw Failure(Reason("cannot remove", path, errno));
  }
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) throw Failure(Reason("cannot make a socket for", path, errno));
  // The socket file is made without group or other access from the start.
  const mode_t old_mask = ::umask(0177);
  const int bound = ::bind(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int bind_error = errno;
  ::umask(old_mask);
  if (bound != 0) throw Failure(Reason("cannot bind", path, bind_error));
  if (::listen(fd.Get(), 8) != 0) {
    const int listen_error = errno;
    ::unlink(path.c_str());
    throw Failure(Reason("cannot listen on", path, listen_error));
  }
  return fd;
}

UniqueFd AcceptConnection(int listening_fd) {
  return UniqueFd(::accept4(listening_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
}

long PeerUid(int fd) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
  return static_cast<long>(credentials.uid);
}

}  // namespace gabblebox::platform
