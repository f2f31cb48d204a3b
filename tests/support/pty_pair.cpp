#include "pty_pair.h"

#include <fcntl.h>
#include <poll.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gabblebox::platform {

PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    ADD_FAILURE() << "no pty: " << std::strerror(errno);
    return;
  }
  char name[128];
  if (ptsname_r(master_, name, sizeof name) != 0) {
    ADD_FAILURE() << "no pty name";
    return;
  }
  slave_path_ = name;
}

PtyPair::~PtyPair() { CloseMaster(); }

std::size_t PtyPair::WriteSome(std::string_view bytes) {
  const ssize_t n = ::write(master_, bytes.data(), bytes.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::string PtyPair::ReadAvailable() {
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

std::string PtyPair::ReadAtLeast(std::size_t n) {
  std::string out = ReadAvailable();
  for (int tries = 0; out.size() < n && tries < 50; ++tries) {
    pollfd p{master_, POLLIN, 0};
    poll(&p, 1, 100);
    out += ReadAvailable();
  }
  return out;
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

}  // namespace gabblebox::platform
