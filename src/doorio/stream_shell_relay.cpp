#include "doorio/stream_shell_relay.h"

#include <array>
#include <string>

#include "platform/failure.h"
#include "platform/fd_io.h"
#include "platform/poll_wait.h"

namespace gabblebox::doorio {

StreamShellRelay::~StreamShellRelay() { Stop(); }

int StreamShellRelay::SetAside() {
  auto [program_end, relay_end] = platform::SocketPair();
  if (!program_end.Valid()) throw platform::Failure("cannot make a socket pair for the program");
  program_end_ = std::move(program_end);
  relay_end_ = std::move(relay_end);
  line_.Pump();   // what the door had queued goes first
  line_.Hold();   // the descriptors blocking, the line's pump off
  if (platform::StreamFilter* filter = line_.TransferFilter()) filter->SetTransfer(true);
  thread_ = std::thread([this] { Relay(); });
  return program_end_.Fd();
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
  program_end_.Reset();
  if (thread_.joinable()) thread_.join();
  relay_end_.Reset();
}

void StreamShellRelay::Relay() {
  platform::StreamFilter* filter = line_.TransferFilter();
  const int caller_in = line_.InFd();
  const int caller_out = line_.OutFd();
  bool caller_open = true;
  char buffer[8192];
  for (;;) {
    std::array<platform::PollFd, 2> fds{platform::PollFd{relay_end_.Fd()}, platform::PollFd{caller_open ? caller_in : -1}};
    if (!platform::PollUntilReady(fds)) return;
    if (fds[0].readable || fds[0].hung_up) {
      const platform::Transfer got = platform::ReadSome(relay_end_.Fd(), buffer);
      if (got.end != platform::Transfer::End::kMoved) return;  // the program and everyone holding its end are done
      const std::string_view bytes(buffer, got.bytes);
      std::string wire;
      if (filter != nullptr) {
        filter->Outgoing(bytes, wire);
      } else {
        wire.assign(bytes);
      }
      if (caller_open && !platform::WriteAll(caller_out, wire)) {
        caller_open = false;
        gone_ = true;
      }
    }
    if (caller_open && (fds[1].readable || fds[1].hung_up)) {
      const platform::Transfer got = platform::ReadSome(caller_in, buffer);
      if (got.end == platform::Transfer::End::kWouldBlock) continue;
      if (got.end == platform::Transfer::End::kClosed) {
        // The caller hung up: the program sees the end of its input.
        caller_open = false;
        gone_ = true;
        relay_end_.ShutdownWrite();
        continue;
      }
      std::string data, to_peer;
      if (filter != nullptr) {
        filter->Incoming({buffer, got.bytes}, data, to_peer);
      } else {
        data.assign(buffer, got.bytes);
      }
      if (!to_peer.empty() && !platform::WriteAll(caller_out, to_peer)) {
        caller_open = false;
        gone_ = true;
      }
      relay_end_.SendAll(data);
    }
  }
}

}  // namespace gabblebox::doorio
