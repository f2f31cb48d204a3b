// Bytes per second through the serial line driver to a pty, with a reader on
// the far end that keeps up: the driver's ring, its pump and its waits.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/clock.h"
#include "platform/serial_line.h"

namespace gabblebox::platform {
namespace {

using namespace std::chrono_literals;

// The caller's end: reads and counts everything that arrives.
class FarEnd {
 public:
  FarEnd() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    grantpt(master_);
    unlockpt(master_);
    char name[128] = {};
    ptsname_r(master_, name, sizeof name);
    slave_path_ = name;
    reader_ = std::thread([this] { Read(); });
  }
  ~FarEnd() {
    stop_ = true;
    reader_.join();
    close(master_);
  }
  const std::string& SlavePath() const { return slave_path_; }
  std::uint64_t Received() const { return received_.load(std::memory_order_relaxed); }

 private:
  void Read() {
    char buffer[16384];
    while (!stop_) {
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n > 0) received_.fetch_add(static_cast<std::uint64_t>(n), std::memory_order_relaxed);
    }
  }

  int master_ = -1;
  std::string slave_path_;
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> received_{0};
  std::thread reader_;
};

void BM_SendThroughDriverToPty(benchmark::State& state) {
  const std::size_t chunk = static_cast<std::size_t>(state.range(0));
  FarEnd far_end;
  SerialLine line;
  if (line.Open(far_end.SlavePath(), {115200, 0, 1, 8}) != kSerialOk) {
    state.SkipWithError("no pty");
    return;
  }
  SystemClock clock;
  const std::string text(chunk, 'x');
  constexpr std::size_t kPerIteration = 1 << 20;
  std::uint64_t sent = 0;
  for (auto _ : state) {
    std::size_t queued = 0;
    while (queued < kPerIteration) {
      // Queue as the door does: wait for room, then hand over the whole text.
      line.Wait(clock, {clock.Monotonic() + 1s, -1, false, chunk});
      if (line.Send(text) == kSerialOk) queued += chunk;
    }
    sent += queued;
  }
  // Everything counts only once the far end has it.
  while (far_end.Received() < sent && line.Carrier()) {
    line.Wait(clock, {clock.Monotonic() + 10ms, -1, false});
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(sent));
}
BENCHMARK(BM_SendThroughDriverToPty)->Arg(80)->Arg(1024)->Arg(8192)->UseRealTime();

}  // namespace
}  // namespace gabblebox::platform
