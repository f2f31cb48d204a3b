#pragma once
// Several descriptors behind one: an epoll instance whose own descriptor is
// readable while any descriptor in the set is ready. A wait that can poll
// only one descriptor for a source (the sysop's side of the door, which may
// be a terminal, a listening socket and an attached client) polls this one,
// then asks which were ready.

#include <cstdint>
#include <vector>

#include "platform/unique_fd.h"

namespace gabblebox::platform {

struct ReadyFd {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  bool hung_up = false;  // EPOLLHUP or EPOLLERR
};

class EventSet {
 public:
  // Throws Failure when the kernel gives no epoll instance.
  EventSet();

  // The descriptor to poll; readable while something in the set is ready.
  int Fd() const { return epoll_.Get(); }

  // Adds `fd`, or changes what is watched on it. A descriptor must leave the
  // set before it is closed.
  void Watch(int fd, bool read, bool write);
  void Unwatch(int fd);

  // What is ready now, without waiting.
  std::vector<ReadyFd> Ready() const;

 private:
  UniqueFd epoll_;
  std::vector<int> watched_;
};

}  // namespace gabblebox::platform
