#pragma once
// A program run from the door on a socket or standard I/O line (the archive
// download's sz): it gets one end of a socket pair as its standard input and
// output, and a relay thread carries the bytes between that and the caller's
// line through the line's transfer filter, so that over telnet a 255 in the
// transfer is doubled towards the caller and undoubled from him, with the
// telnet state kept across the program. The door's own thread waits for the
// program meanwhile, as it does for any shell.

#include <atomic>
#include <thread>

#include "doorio/screen_saved_shell.h"
#include "platform/stream_line.h"
#include "platform/unix_socket.h"

namespace gabblebox::doorio {

class StreamShellRelay final : public ShellLineSteps {
 public:
  explicit StreamShellRelay(platform::StreamLine& line) : line_(line) {}
  ~StreamShellRelay() override;
  StreamShellRelay(const StreamShellRelay&) = delete;
  StreamShellRelay& operator=(const StreamShellRelay&) = delete;

  int SetAside() override;
  void TakeBack() override;
  // The caller went away during the program.
  bool CallerGone() const { return gone_; }

 private:
  void Relay();
  void Stop();

  platform::StreamLine& line_;
  platform::Socket program_end_;  // the program's end of the pair, until it has been started
  platform::Socket relay_end_;
  std::thread thread_;
  std::atomic<bool> gone_{false};
};

}  // namespace gabblebox::doorio
