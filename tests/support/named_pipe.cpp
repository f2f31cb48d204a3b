#include "named_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace gabblebox::testing {

NamedPipe::NamedPipe(std::string path) : path_(std::move(path)) {
  if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("cannot make the named pipe " + path_);
}

NamedPipe::~NamedPipe() { ::unlink(path_.c_str()); }

std::string NamedPipe::ReadAll(std::chrono::milliseconds limit) const {
  // Opened without waiting for a writer. Until one comes, poll() sleeps (a
  // pipe that never had a writer is not hung up); once it has closed its
  // end, the pipe reads as hung up at the end of its bytes.
  const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[512];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      bytes.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0 && (p.revents & POLLHUP) != 0) break;  // written and closed
  }
  ::close(fd);
  return bytes;
}

}  // namespace gabblebox::testing
