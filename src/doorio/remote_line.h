#pragma once
// The caller's line as the library uses it: queue bytes without waiting,
// the output ring's fill, the carrier, received bytes, and a wait on a
// monotonic deadline that keeps the line moving. PlatformRemoteLine
// implements it for a real caller, over a serial port or pty
// (SerialRemoteLine) or a socket or standard I/O (StreamRemoteLine);
// MemoryRemoteLine stands in for tests and benchmarks.
// A local session (baud rate 1) has no line at all.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/clock.h"
#include "platform/serial_line.h"
#include "platform/stream_line.h"

namespace gabblebox::doorio {

using platform::LineWait;
using platform::LineWaitEnd;

class RemoteLine {
 public:
  // The output ring's size: DoorSendRaw waits while queued + new exceeds it.
  static constexpr std::size_t kOutputSize = platform::SerialLine::kBufferSize;

  virtual ~RemoteLine() = default;
  // Queues all of the bytes or none: platform::kSerialNoRoom when they do not
  // fit in the free part of the output ring, 0 when queued.
  virtual int Queue(std::string_view bytes) = 0;
  virtual std::size_t OutputQueued() const = 0;
  virtual std::size_t OutputRoom() const = 0;
  virtual bool Carrier() const = 0;
  // Received bytes waiting to be read.
  virtual std::size_t Waiting() const = 0;
  // Up to count received bytes, oldest first.
  virtual std::string Read(std::size_t count) = 0;
  // Brings the rings and the carrier up to date with the device now, without
  // waiting: what the caller has sent since the last wait, and a hang-up.
  // A line in memory is always up to date.
  virtual void Pump() {}
  // Sleeps until the request is met, a key is typed, the carrier is lost or
  // the deadline passes (platform::SerialLine::Wait's rules).
  virtual LineWaitEnd Wait(const platform::Clock& clock, const LineWait& request) = 0;
  // The serial device under the line, for the steps that close it (the
  // door's close and shell); none for a line in memory.
  virtual platform::SerialLine* Device() { return nullptr; }
  // The socket or standard I/O under the line, for the shell's steps; none
  // for a serial port or a line in memory.
  virtual platform::StreamLine* Stream() { return nullptr; }
};

// The caller's line over a platform line: a serial port or pty
// (platform::SerialLine), or a socket or standard I/O (platform::StreamLine).
// Every call is the platform line's own; only the steps that close the line
// for a shell see which kind it is.
template <class Line>
class PlatformRemoteLine final : public RemoteLine {
 public:
  explicit PlatformRemoteLine(Line& line) : line_(line) {}
  int Queue(std::string_view bytes) override { return line_.Send(bytes); }
  std::size_t OutputQueued() const override { return line_.OutputQueued(); }
  std::size_t OutputRoom() const override { return line_.OutputFree(); }
  bool Carrier() const override { return line_.Carrier(); }
  std::size_t Waiting() const override { return line_.Waiting(); }
  std::string Read(std::size_t count) override { return line_.Read(count); }
  void Pump() override { line_.Pump(); }
  LineWaitEnd Wait(const platform::Clock& clock, const LineWait& request) override {
    return line_.Wait(clock, request);
  }
  platform::SerialLine* Device() override {
    if constexpr (std::is_same_v<Line, platform::SerialLine>) return &line_;
    return nullptr;
  }
  platform::StreamLine* Stream() override {
    if constexpr (std::is_same_v<Line, platform::StreamLine>) return &line_;
    return nullptr;
  }

 private:
  Line& line_;
};

using SerialRemoteLine = PlatformRemoteLine<platform::SerialLine>;
using StreamRemoteLine = PlatformRemoteLine<platform::StreamLine>;

}  // namespace gabblebox::doorio
