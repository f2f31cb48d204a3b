#pragma once
// The caller's line as the library uses it, over a socket or standard I/O
// (platform::StreamLine) instead of a serial port.

#include "doorio/remote_line.h"
#include "platform/stream_line.h"

namespace gabblebox::doorio {

class StreamRemoteLine final : public RemoteLine {
 public:
  explicit StreamRemoteLine(platform::StreamLine& line) : line_(line) {}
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
  platform::StreamLine* Stream() override { return &line_; }

 private:
  platform::StreamLine& line_;
};

}  // namespace gabblebox::doorio
