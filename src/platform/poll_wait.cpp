#include "platform/poll_wait.h"

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <vector>

namespace gabblebox::platform {
namespace {

int TimeoutMs(const Clock& clock, MonoTime deadline) {
  const auto left = deadline - clock.Monotonic();
  if (left <= MonoTime::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

std::vector<pollfd> Polled(std::span<PollFd> fds) {
  std::vector<pollfd> polled(fds.size());
  for (std::size_t i = 0; i < fds.size(); ++i) {
    PollFd& f = fds[i];
    f.readable = f.writable = f.hung_up = false;
    short events = 0;
    if (f.want_read) events |= POLLIN;
    if (f.want_write) events |= POLLOUT;
    // A negative fd is skipped by poll() itself.
    polled[i] = {f.fd, events, 0};
  }
  return polled;
}

void TakeResults(const std::vector<pollfd>& polled, std::span<PollFd> fds) {
  for (std::size_t i = 0; i < fds.size(); ++i) {
    const short r = polled[i].revents;
    fds[i].readable = (r & POLLIN) != 0;
    fds[i].writable = (r & POLLOUT) != 0;
    fds[i].hung_up = (r & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }
}

}  // namespace

PollEnd PollWait(const Clock& clock, std::span<PollFd> fds, MonoTime deadline) {
  std::vector<pollfd> polled = Polled(fds);
  for (;;) {
    const int n = poll(polled.data(), polled.size(), TimeoutMs(clock, deadline));
    if (n < 0) {
      if (errno == EINTR) continue;  // the time left is worked out again
      return PollEnd::kDeadline;     // only EFAULT/EINVAL/ENOMEM: nothing to wait for
    }
    if (n == 0) return PollEnd::kDeadline;
    TakeResults(polled, fds);
    return PollEnd::kReady;
  }
}

bool PollUntilReady(std::span<PollFd> fds) {
  std::vector<pollfd> polled = Polled(fds);
  for (;;) {
    const int n = poll(polled.data(), polled.size(), -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    TakeResults(polled, fds);
    return true;
  }
}

}  // namespace gabblebox::platform
