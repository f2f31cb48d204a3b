#include "platform/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/failure.h"

namespace gabblebox::platform {
namespace {

// The handler's state (see the header): one flag per kind of signal, and the
// pipe's write end, -1 while no watch exists.
volatile sig_atomic_t hang_up_came = 0;
volatile sig_atomic_t close_came = 0;
volatile sig_atomic_t wake_fd = -1;

constexpr std::array<int, 3> kCaught = {SIGHUP, SIGTERM, SIGINT};

struct SavedDispositions {
  struct sigaction caught[kCaught.size()];
  struct sigaction pipe;
};
SavedDispositions saved;

void Handler(int signal_number) { SignalWatch::Notify(signal_number); }

}  // namespace

void SignalWatch::Notify(int signal_number) {
  const int saved_errno = errno;
  if (signal_number == SIGHUP) {
    hang_up_came = 1;
  } else {
    close_came = 1;
  }
  const int fd = wake_fd;
  if (fd >= 0) {
    const char byte = static_cast<char>(signal_number);
    // A full pipe already wakes the door; the byte is not needed then.
    [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
  }
  errno = saved_errno;
}

SignalWatch::SignalWatch() {
  if (wake_fd >= 0) throw Failure("a signal watch already exists");
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw Failure(std::string("cannot make the signal pipe: ") + std::strerror(errno));
  }
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  hang_up_came = 0;
  close_came = 0;
  wake_fd = write_fd_;

  struct sigaction catch_it {};
  catch_it.sa_handler = Handler;
  sigemptyset(&catch_it.sa_mask);
  for (int signal_number : kCaught) sigaddset(&catch_it.sa_mask, signal_number);
  // Blocking calls other than poll (a file write, waitpid) go on after the
  // handler; poll returns and the door sees the pipe.
  catch_it.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kCaught.size(); ++i) sigaction(kCaught[i], &catch_it, &saved.caught[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &saved.pipe);
}

SignalWatch::~SignalWatch() {
  for (std::size_t i = 0; i < kCaught.size(); ++i) sigaction(kCaught[i], &saved.caught[i], nullptr);
  sigaction(SIGPIPE, &saved.pipe, nullptr);
  wake_fd = -1;
  ::close(read_fd_);
  ::close(write_fd_);
}

bool SignalWatch::Pending() const { return hang_up_came != 0 || close_came != 0; }

PendingSignals SignalWatch::Take() {
  // The flags first, then the pipe. A signal that comes in between leaves
  // its flag set (Pending() finds it at the next check) and its byte may go
  // with the drain. The other order could leave a byte with no flag: every
  // poll would then wake at once for a signal that nobody takes, and the
  // door would spin.
  PendingSignals pending;
  if (hang_up_came != 0) {
    hang_up_came = 0;
    pending.hang_up = true;
  }
  if (close_came != 0) {
    close_came = 0;
    pending.close = true;
  }
  std::array<char, 64> scratch;
  while (::read(read_fd_, scratch.data(), scratch.size()) > 0) {
  }
  return pending;
}

}  // namespace gabblebox::platform
