#include "doorio/stream_shell_relay.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/failure.h"

namespace gabblebox::doorio {
namespace {

// Writes all of the bytes to a blocking descriptor; false when it is gone.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

StreamShellRelay::~StreamShellRelay() { Stop(); }

int StreamShellRelay::SetAside() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    throw platform::Failure("cannot make a socket pair for the program");
  }
  program_end_ = pair[0];
  relay_end_ = pair[1];
  line_.Pump();   // what the door had queued goes first
  line_.Hold();   // the descriptors blocking, the line's pump off
  if (platform::StreamFilter* filter = line_.TransferFilter()) filter->SetTransfer(true);
  thread_ = std::thread([this] { Relay(); });
  return program_end_;
}

void StreamShellRelay::TakeBack() {
  Stop();
  if (platform::StreamFilter* filter = line_.TransferFilter()) filter->SetTransfer(false);
  line_.Release();
  if (gone_) line_.MarkHungUp();
}

void StreamShellRelay::Stop() {
  // The program has ended: our copy of its end closes, so the relay reads
  // the last of its output, then the end of it.
  if (program_end_ >= 0) {
    ::close(program_end_);
    program_end_ = -1;
  }
  if (thread_.joinable()) thread_.join();
  if (relay_end_ >= 0) {
    ::close(relay_end_);
    relay_end_ = -1;
  }
}

void StreamShellRelay::Relay() {
  platform::StreamFilter* filter = line_.TransferFilter();
  const int caller_in = line_.InFd();
  const int caller_out = line_.OutFd();
  bool caller_open = true;
  char buffer[8192];
  for (;;) {
    pollfd fds[2] = {{relay_end_, POLLIN, 0}, {caller_open ? caller_in : -1, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[0].revents != 0) {
      const ssize_t n = ::read(relay_end_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;  // the program and everyone holding its end are done
      const std::string_view bytes(buffer, static_cast<std::size_t>(n));
      std::string wire;
      if (filter != nullptr) {
        filter->Outgoing(bytes, wire);
      } else {
        wire.assign(bytes);
      }
      if (caller_open && !WriteAll(caller_out, wire)) {
        caller_open = false;
        gone_ = true;
      }
    }
    if (caller_open && fds[1].revents != 0) {
      const ssize_t n = ::read(caller_in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // The caller hung up: the program sees the end of its input.
        caller_open = false;
        gone_ = true;
        ::shutdown(relay_end_, SHUT_WR);
        continue;
      }
      std::string data, to_peer;
      if (filter != nullptr) {
        filter->Incoming({buffer, static_cast<std::size_t>(n)}, data, to_peer);
      } else {
        data.assign(buffer, static_cast<std::size_t>(n));
      }
      if (!to_peer.empty() && !WriteAll(caller_out, to_peer)) {
        caller_open = false;
        gone_ = true;
      }
      WriteAll(relay_end_, data);
    }
  }
}

}  // namespace gabblebox::doorio
