// Door output throughput: 1 MB of text with colour codes and macros through
// the "@" interpreter to an in-memory line whose caller reads at once, the
// local screen headless. Reports bytes of source text per second.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "doorio/door_context.h"
#include "doorio/door_output.h"
#include "doorio/memory_remote_line.h"
#include "doorio/status_line.h"
#include "platform/clock.h"
#include "platform/text_screen.h"

namespace {

using namespace gabblebox;

// Lines as a door shows them: text, colour changes and a macro or two.
std::vector<std::string> Text(std::size_t total) {
  const std::vector<std::string> samples = {
      "@X0EWelcome to @X0C@BOARDNAME@@X0E, @USER@! You have@X0F@TIMELEFT@@X0E minutes left.",
      "@X07The quick brown fox jumps over the lazy dog; the quick brown fox jumps again.",
      "@X1FNode@NODE@ @X0A[@X0FY@X0A]es, [@X0FN@X0A]o @Xbblinking@Xn and @Xiinverse@Xn text",
      "@X0BPlain text without any codes at all, of the length a typical line would have..",
  };
  std::vector<std::string> lines;
  std::size_t size = 0;
  for (std::size_t i = 0; size < total; ++i) {
    lines.push_back(samples[i % samples.size()]);
    size += lines.back().size();
  }
  return lines;
}

void BM_InterpretAndSend(benchmark::State& state) {
  platform::FakeClock clock;
  platform::TextScreen screen;
  doorio::MemoryRemoteLine line;
  doorio::CallerRecord caller;
  caller.full_name = "JOHN DOE";
  caller.baud_rate = 38400;
  caller.graphics = 1;
  caller.end_minute = 24 * 60;
  doorio::DoorSession session;
  session.status_line_mode = 1;
  doorio::Door door(doorio::DoorConfig{}, caller, session,
                    doorio::DoorDevices{screen, clock, &line});
  door.config.board_name = "The Night Owl";
  const auto lines = Text(1 << 20);
  std::size_t bytes = 0;
  for (const auto& l : lines) bytes += l.size();
  for (auto _ : state) {
    for (const auto& l : lines) doorio::DoorPrint(door, l, 1);
    benchmark::DoNotOptimize(line.received.data());
    line.received.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["lines"] = static_cast<double>(lines.size());
}
BENCHMARK(BM_InterpretAndSend)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// One redraw of the status line, which every DoorWrite and DoorPrint does.
void BM_StatusLine(benchmark::State& state) {
  platform::FakeClock clock;
  platform::TextScreen screen;
  doorio::CallerRecord caller;
  caller.full_name = "JOHN DOE";
  caller.baud_rate = 38400;
  doorio::Door door(doorio::DoorConfig{}, caller, doorio::DoorSession{},
                    doorio::DoorDevices{screen, clock});
  for (auto _ : state) doorio::DoorStatusLine(door);
}
BENCHMARK(BM_StatusLine);

}  // namespace
