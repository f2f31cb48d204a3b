#pragma once
// The caller's line as the library uses it: queue bytes without waiting,
// the output ring's fill, the carrier, received bytes, and a wait on a
// monotonic deadline that keeps the line moving. The serial line implements
// it for a real caller; MemoryRemoteLine stands in for tests and benchmarks.
// A local session (baud rate 1) has no line at all.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/serial_line.h"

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
  // Sleeps until the request is met, a key is typed, the carrier is lost or
  // the deadline passes (platform::SerialLine::Wait's rules).
  virtual LineWaitEnd Wait(const platform::Clock& clock, const LineWait& request) = 0;
  // The serial line underneath, for the steps that hold or close the device
  // around a shell; null for a line that is not a device.
  virtual platform::SerialLine* Serial() { return nullptr; }
};

// The caller's serial line (or pty).
class SerialRemoteLine final : public RemoteLine {
 public:
  explicit SerialRemoteLine(platform::SerialLine& line) : line_(line) {}
  int Queue(std::string_view bytes) override { return line_.Send(bytes); }
  std::size_t OutputQueued() const override { return line_.OutputQueued(); }
  std::size_t OutputRoom() const override { return line_.OutputFree(); }
  bool Carrier() const override { return line_.Carrier(); }
  std::size_t Waiting() const override { return line_.Waiting(); }
  std::string Read(std::size_t count) override { return line_.Read(count); }
  LineWaitEnd Wait(const platform::Clock& clock, const LineWait& request) override {
    return line_.Wait(clock, request);
  }
  platform::SerialLine* Serial() override { return &line_; }

 private:
  platform::SerialLine& line_;
};

}  // namespace gabblebox::doorio
