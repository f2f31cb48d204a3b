// The local screen's renderer drawing into a pty: what one full-screen
// redraw costs in terminal writes, bytes and time, against one changed cell
// and a redraw with nothing to do. write() is counted by standing in for the
// C library's: every write to the terminal passes through here.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "platform/terminal_renderer.h"
#include "platform/text_screen.h"

namespace {

// Writes to terminals at descriptors >= this one are counted (the pty's
// terminal side and its duplicates); the bench's own output goes to 1 and 2.
std::atomic<int> counted_from{1 << 30};
std::atomic<long> writes{0};
std::atomic<long> bytes{0};

}  // namespace

extern "C" ssize_t write(int fd, const void* buf, size_t n) {
  struct stat st {};
  if (fd >= counted_from.load(std::memory_order_relaxed) && fstat(fd, &st) == 0 && S_ISCHR(st.st_mode)) {
    writes.fetch_add(1, std::memory_order_relaxed);
    bytes.fetch_add(static_cast<long>(n), std::memory_order_relaxed);
  }
  return syscall(SYS_write, fd, buf, n);
}

namespace {

using namespace gabblebox::platform;

// A pty whose far side is read and thrown away, as a terminal emulator
// would consume it.
class Pty {
 public:
  Pty() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master_);
    unlockpt(master_);
    slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
    winsize size{25, 80, 0, 0};
    ioctl(slave_, TIOCSWINSZ, &size);
    reader_ = std::thread([this] {
      char buf[65536];
      while (!stop_) {
        pollfd p{master_, POLLIN, 0};
        if (poll(&p, 1, 20) > 0 && read(master_, buf, sizeof buf) <= 0) break;
      }
    });
  }
  ~Pty() {
    stop_ = true;
    reader_.join();
    close(slave_);
    close(master_);
  }
  int slave() const { return slave_; }
  int master() const { return master_; }

 private:
  int master_ = -1, slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread reader_;
};

void FillScreen(TextScreen& screen, int round) {
  // Every cell changes each round: box glyphs and letters, all 16 colours.
  for (int row = 1; row <= 22; ++row) {
    screen.Locate(kMainWindow, {row, 1});
    for (int column = 1; column <= 80; ++column) {
      screen.SetColour(kMainWindow, (row + column + round) % 16, (row + round) % 8);
      const char c = (column + round) % 2 ? '\xCD' : static_cast<char>('A' + (row + round) % 26);
      screen.Write(kMainWindow, std::string_view(&c, 1));
    }
  }
  for (int row = 23; row <= 25; ++row) {
    screen.Locate(kStatusWindow, {row, 1});
    screen.SetColour(kStatusWindow, round % 2 ? 0 : 15, round % 2 ? 7 : 1);
    screen.PadToColumn(kStatusWindow, 80);
  }
}

struct Rig {
  Pty pty;
  TextScreen screen;
  TerminalRenderer renderer;
  Rig() : renderer(screen, {pty.slave(), pty.slave(), "xterm-256color"}) {
    counted_from = pty.master() + 1;
    renderer.Refresh();
  }
  ~Rig() { counted_from = 1 << 30; }
};

void Report(benchmark::State& state, long w0, long b0) {
  const double n = static_cast<double>(state.iterations());
  state.counters["writes_per_redraw"] = static_cast<double>(writes - w0) / n;
  state.counters["bytes_per_redraw"] = static_cast<double>(bytes - b0) / n;
}

void BM_FullRedrawIntoPty(benchmark::State& state) {
  Rig rig;
  if (!rig.renderer.Active()) {
    state.SkipWithError("no terminal");
    return;
  }
  int round = 0;
  const long w0 = writes, b0 = bytes;
  for (auto _ : state) {
    state.PauseTiming();
    FillScreen(rig.screen, ++round);
    state.ResumeTiming();
    rig.renderer.Refresh();
  }
  Report(state, w0, b0);
}
BENCHMARK(BM_FullRedrawIntoPty);

void BM_OneCellIntoPty(benchmark::State& state) {
  Rig rig;
  int round = 0;
  const long w0 = writes, b0 = bytes;
  for (auto _ : state) {
    rig.screen.Locate(kMainWindow, {12, 40});
    rig.screen.Write(kMainWindow, ++round % 2 ? "x" : "y");
    rig.renderer.Refresh();
  }
  Report(state, w0, b0);
}
BENCHMARK(BM_OneCellIntoPty);

void BM_NothingChangedIntoPty(benchmark::State& state) {
  Rig rig;
  const long w0 = writes, b0 = bytes;
  for (auto _ : state) rig.renderer.Refresh();
  Report(state, w0, b0);
}
BENCHMARK(BM_NothingChangedIntoPty);

// A line of text written character by character, then one redraw: the
// cost the door pays per character when it redraws before waiting.
void BM_LineOfTextThenRedraw(benchmark::State& state) {
  Rig rig;
  const long w0 = writes, b0 = bytes;
  int round = 0;
  for (auto _ : state) {
    rig.screen.SetColour(kMainWindow, ++round % 15 + 1, 0);
    for (char c : std::string_view("The quick brown fox jumps over the lazy dog, 0123456789.\r\n")) {
      rig.screen.Write(kMainWindow, std::string_view(&c, 1));
    }
    rig.renderer.Refresh();
  }
  Report(state, w0, b0);
}
BENCHMARK(BM_LineOfTextThenRedraw);

}  // namespace
