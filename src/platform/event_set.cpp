#include "platform/event_set.h"

#include <sys/epoll.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"

namespace gabblebox::platform {

EventSet::EventSet() : epoll_(::epoll_create1(EPOLL_CLOEXEC)) {
  if (!epoll_.Valid()) throw Failure(std::string("cannot make an epoll instance: ") + std::strerror(errno));
}

void EventSet::Watch(int fd, bool read, bool write) {
  if (fd < 0) return;
  epoll_event event{};
  event.events = (read ? EPOLLIN : 0u) | (write ? EPOLLOUT : 0u);
  event.data.fd = fd;
  const bool known = std::find(watched_.begin(), watched_.end(), fd) != watched_.end();
  if (::epoll_ctl(epoll_.Get(), known ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, fd, &event) == 0 && !known) {
    watched_.push_back(fd);
  }
}

void EventSet::Unwatch(int fd) {
  const auto at = std::find(watched_.begin(), watched_.end(), fd);
  if (at == watched_.end()) return;
  ::epoll_ctl(epoll_.Get(), EPOLL_CTL_DEL, fd, nullptr);
  watched_.erase(at);
}

std::vector<ReadyFd> EventSet::Ready() const {
  std::array<epoll_event, 16> events{};
  std::vector<ReadyFd> ready;
  const int n = ::epoll_wait(epoll_.Get(), events.data(), static_cast<int>(events.size()), 0);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t e = events[static_cast<std::size_t>(i)].events;
    ready.push_back(ReadyFd{events[static_cast<std::size_t>(i)].data.fd, (e & EPOLLIN) != 0, (e & EPOLLOUT) != 0,
                            (e & (EPOLLHUP | EPOLLERR)) != 0});
  }
  return ready;
}

}  // namespace gabblebox::platform
