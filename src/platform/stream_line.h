#pragma once
// The caller's line over descriptors the door is given rather than a serial
// port it opens: a socket inherited from the board (DOOR32.SYS), or the
// door's own standard input and output. The descriptors belong to the board:
// the line never closes or shuts them down, and puts their blocking mode
// back when it ends. A filter between the rings and the descriptors speaks
// the line's protocol (telnet, UTF-8); without one bytes pass unchanged.
//
// Carrier is the connection: end of file, an error other than "try again",
// or a hang-up reported by poll() is a carrier loss.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/poll_wait.h"
#include "platform/serial_line.h"

namespace gabblebox::platform {

// A line protocol: what the door sends becomes the bytes on the wire, and
// the bytes from the wire become the caller's keys and, perhaps, replies the
// protocol owes the far end (option negotiation).
class StreamFilter {
 public:
  virtual ~StreamFilter() = default;
  // Bytes to send first, once, when the line starts.
  virtual std::string Greeting() { return {}; }
  // Appends the wire bytes for what the door sends to `wire`.
  virtual void Outgoing(std::string_view bytes, std::string& wire) = 0;
  virtual void Incoming(std::string_view wire, std::string& keys, std::string& to_peer) = 0;
  // A file transfer runs through the filter: bytes are data, not keys (no
  // line-end folding).
  virtual void SetTransfer(bool /*on*/) {}
};

class StreamLine {
 public:
  static constexpr std::size_t kBufferSize = SerialLine::kBufferSize;

  // `in_fd` and `out_fd` may be one socket. Both are made non-blocking.
  StreamLine(int in_fd, int out_fd, StreamFilter* filter = nullptr);
  ~StreamLine();  // puts the descriptors' blocking mode back
  StreamLine(const StreamLine&) = delete;
  StreamLine& operator=(const StreamLine&) = delete;

  // Queues all of the bytes or none (kSerialNoRoom): the room is counted in
  // the door's bytes, before the filter (which may lengthen them a little).
  // After a hang-up the bytes are dropped.
  int Send(std::string_view bytes);
  std::string Read(std::size_t count);
  std::size_t Waiting() const { return input_.size(); }
  std::size_t OutputQueued() const { return queued_; }
  std::size_t OutputFree() const { return queued_ >= kBufferSize ? 0 : kBufferSize - queued_; }
  bool Carrier() const { return !hung_up_; }

  // Moves bytes between the buffers and the descriptors as far as it goes
  // without blocking.
  void Pump();
  // Sleeps in poll() until the request is met (SerialLine::Wait's rules).
  LineWaitEnd Wait(const Clock& clock, const LineWait& request);

  // While held the line leaves the descriptors alone (a program run from the
  // door uses them); Release() makes them non-blocking again.
  void Hold();
  void Release();
  bool Held() const { return held_; }

  int InFd() const { return in_fd_; }
  int OutFd() const { return out_fd_; }
  // The protocol a program run from the door (a file transfer) goes through:
  // telnet's escaping, never the character set's translation; none passes
  // bytes unchanged.
  void SetTransferFilter(StreamFilter* filter) { transfer_filter_ = filter; }
  StreamFilter* TransferFilter() const { return transfer_filter_; }
  // The far end went away while the line was held.
  void MarkHungUp() { hung_up_ = true; }

 private:
  void PumpInput();
  void PumpOutput();
  void HangUp() { hung_up_ = true; }
  void MakeNonBlocking();
  void RestoreBlocking();

  int in_fd_;
  int out_fd_;
  StreamFilter* filter_;
  StreamFilter* transfer_filter_ = nullptr;
  int in_flags_ = -1;
  int out_flags_ = -1;
  bool held_ = false;
  bool hung_up_ = false;
  std::string input_;   // keys for the door
  std::string wire_;    // bytes for the far end, after the filter
  std::size_t queued_ = 0;  // the door's bytes not yet handed to the descriptor (for the room)
};

}  // namespace gabblebox::platform
