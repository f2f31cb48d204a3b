// The round trip of one key: the caller types a byte on a pty, the door's
// line wait wakes, DoorReadByte takes it and DoorSendRaw echoes it, and the
// caller reads it back. Reports the median and the 99th percentile.
//
// Until the door's input routine exists this is the minimal echo loop over
// the same line and wait; DoorInput adds its key step to the same path.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "doorio/door_context.h"
#include "doorio/door_line.h"
#include "platform/clock.h"
#include "platform/serial_line.h"
#include "platform/text_screen.h"

namespace gabblebox::doorio {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

// The door's side: its own thread, its own line, an echo loop.
class EchoDoor {
 public:
  explicit EchoDoor(const std::string& slave) {
    serial_.Open(slave, {38400, 0, 1, 8});
    thread_ = std::thread([this] { Run(); });
  }
  ~EchoDoor() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    platform::SystemClock clock;
    platform::TextScreen screen;
    SerialRemoteLine line(serial_);
    CallerRecord caller;
    caller.baud_rate = 38400;
    Door door(DoorConfig{}, caller, DoorSession{}, DoorDevices{screen, clock, &line});
    while (!stop_) {
      LineWait wait;
      wait.deadline = clock.Monotonic() + 50ms;  // looks at stop_ now and then
      if (line.Wait(clock, wait) != LineWaitEnd::kInput) continue;
      std::string key;
      DoorReadByte(door, key);
      DoorSendRaw(door, key);
    }
  }

  platform::SerialLine serial_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

double Percentile(std::vector<double> samples, double p) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(samples.size() - 1));
  return samples[index];
}

void BM_KeyRoundTrip(benchmark::State& state) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  grantpt(master);
  unlockpt(master);
  char name[128] = {};
  ptsname_r(master, name, sizeof name);
  std::vector<double> microseconds;
  {
    EchoDoor door(name);
    std::this_thread::sleep_for(50ms);  // the door is in its wait
    char key = 'a';
    for (auto _ : state) {
      const auto start = Steady::now();
      if (write(master, &key, 1) != 1) state.SkipWithError("write");
      char echo = 0;
      for (;;) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 1000) <= 0) {
          state.SkipWithError("no echo");
          break;
        }
        if (read(master, &echo, 1) == 1) break;
      }
      const std::chrono::duration<double, std::micro> took = Steady::now() - start;
      state.SetIterationTime(took.count() / 1e6);
      microseconds.push_back(took.count());
      key = static_cast<char>(key == 'z' ? 'a' : key + 1);
    }
  }
  close(master);
  if (!microseconds.empty()) {
    state.counters["median_us"] = Percentile(microseconds, 0.5);
    state.counters["p99_us"] = Percentile(microseconds, 0.99);
  }
}
BENCHMARK(BM_KeyRoundTrip)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gabblebox::doorio
