#include "platform/stream_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/serial_codes.h"

namespace gabblebox::platform {
namespace {

int FlagsOf(int fd) { return fd >= 0 ? ::fcntl(fd, F_GETFL) : -1; }

void SetFlags(int fd, int flags) {
  if (fd >= 0 && flags >= 0) ::fcntl(fd, F_SETFL, flags);
}

// The file status flags belong to the open file, which a program the door
// runs (a shell that turns off "NDELAY mode") or the board shares: they are
// looked at before every read and write, so that none can block the door
// (and with it the signals it acts on between waits).
void KeepNonBlocking(int fd) {
  const int flags = FlagsOf(fd);
  if (flags >= 0 && (flags & O_NONBLOCK) == 0) ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

}  // namespace

StreamLine::StreamLine(int in_fd, int out_fd, StreamFilter* filter)
    : in_fd_(in_fd), out_fd_(out_fd), filter_(filter) {
  in_flags_ = FlagsOf(in_fd_);
  out_flags_ = FlagsOf(out_fd_);
  if (in_flags_ < 0) HangUp();
  MakeNonBlocking();
  if (filter_ != nullptr) wire_ += filter_->Greeting();
  Pump();
}

StreamLine::~StreamLine() {
  // What is still queued (the goodbye) is given a last chance, then the
  // descriptors go back to the board as they were.
  if (!held_) PumpOutput();
  RestoreBlocking();
}

void StreamLine::MakeNonBlocking() {
  if (in_flags_ >= 0) SetFlags(in_fd_, in_flags_ | O_NONBLOCK);
  if (out_fd_ != in_fd_ && out_flags_ >= 0) SetFlags(out_fd_, out_flags_ | O_NONBLOCK);
}

void StreamLine::RestoreBlocking() {
  SetFlags(in_fd_, in_flags_);
  if (out_fd_ != in_fd_) SetFlags(out_fd_, out_flags_);
}

void StreamLine::Hold() {
  held_ = true;
  RestoreBlocking();
}

void StreamLine::Release() {
  held_ = false;
  MakeNonBlocking();
}

int StreamLine::Send(std::string_view bytes) {
  if (bytes.size() > OutputFree()) return kSerialNoRoom;
  if (hung_up_) return 0;
  if (filter_ != nullptr) {
    filter_->Outgoing(bytes, wire_);
  } else {
    wire_ += bytes;
  }
  queued_ += bytes.size();
  PumpOutput();
  return 0;
}

std::string StreamLine::Read(std::size_t count) {
  const std::size_t n = std::min(count, input_.size());
  std::string out = input_.substr(0, n);
  input_.erase(0, n);
  return out;
}

void StreamLine::Pump() {
  if (held_) return;
  PumpOutput();
  PumpInput();
}

void StreamLine::PumpInput() {
  if (hung_up_ || in_fd_ < 0) return;
  KeepNonBlocking(in_fd_);
  char buffer[4096];
  while (input_.size() < kBufferSize) {
    const ssize_t n = ::read(in_fd_, buffer, std::min(sizeof buffer, kBufferSize - input_.size()));
    if (n > 0) {
      const std::string_view wire(buffer, static_cast<std::size_t>(n));
      if (filter_ != nullptr) {
        std::string to_peer;
        filter_->Incoming(wire, input_, to_peer);
        wire_ += to_peer;
      } else {
        input_ += wire;
      }
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    HangUp();  // end of file, or the connection failed
    break;
  }
  if (!wire_.empty()) PumpOutput();
}

void StreamLine::PumpOutput() {
  if (!held_ && !wire_.empty() && !hung_up_) KeepNonBlocking(out_fd_);
  while (!wire_.empty() && !hung_up_) {
    const ssize_t n = ::write(out_fd_, wire_.data(), wire_.size());
    if (n > 0) {
      wire_.erase(0, static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    HangUp();  // EPIPE and the like: nobody is there
    break;
  }
  if (hung_up_) wire_.clear();
  // The room counts the door's bytes; once the wire has taken everything
  // the queue is empty, otherwise what is left counts as the door's.
  queued_ = std::min(queued_, wire_.size());
}

LineWaitEnd StreamLine::Wait(const Clock& clock, const LineWait& request) {
  for (;;) {
    Pump();
    if (request.until_input && Waiting() > 0) return LineWaitEnd::kInput;
    if (!held_ && hung_up_) return LineWaitEnd::kCarrierLost;
    if (request.until_output_room > 0 && OutputFree() >= request.until_output_room) {
      return LineWaitEnd::kOutputRoom;
    }
    // A full input buffer is not read from until the door takes keys (a
    // readable descriptor would wake the poll at once, again and again).
    const bool read = !held_ && !hung_up_ && input_.size() < kBufferSize;
    PollFd in{read ? in_fd_ : -1};
    PollFd out{held_ || hung_up_ || wire_.empty() ? -1 : out_fd_, false, true};
    if (out.fd >= 0 && out.fd == in_fd_) {
      if (in.fd < 0) {
        out.want_read = false;  // the socket polled for writing alone
      } else {
        in.want_write = true;
        out.fd = -1;
      }
    }
    std::array<PollFd, 4> fds{in, out, PollFd{request.keyboard_fd}, PollFd{request.signal_fd}};
    const PollEnd end = PollWait(clock, fds, request.deadline);
    if (fds[0].hung_up && !fds[0].readable) HangUp();
    if (fds[1].hung_up) HangUp();
    if (fds[3].readable) return LineWaitEnd::kSignal;
    if (fds[2].hung_up) return LineWaitEnd::kKeyboardGone;
    if (fds[2].readable) return LineWaitEnd::kKeyboard;
    if (end == PollEnd::kDeadline) {
      Pump();
      if (request.until_input && Waiting() > 0) return LineWaitEnd::kInput;
      if (!held_ && hung_up_) return LineWaitEnd::kCarrierLost;
      return LineWaitEnd::kDeadline;
    }
  }
}

}  // namespace gabblebox::platform
