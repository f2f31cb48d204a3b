// What the telnet and UTF-8 layers cost the door's output: the bytes the
// output path sends for 1 MB of door text (colours, box characters, text)
// run through each filter. Compare bytes per second with
// doorio_output_bench's BM_InterpretAndSend, which makes such bytes: the
// layers' share of the output's time is that rate over theirs.

#include <benchmark/benchmark.h>

#include <string>

#include "doorio/telnet_filter.h"
#include "doorio/utf8_filter.h"

namespace {

using namespace gabblebox;

// About 1 MB of what the door sends: ANSI colours, PC box and block
// characters (many above 127, a few 255s) and plain text.
std::string SentBytes() {
  const std::string samples[] = {
      "\x1b[1;33mWelcome to The Night Owl, JOHN DOE! You have 45 minutes left.\r\n",
      "\xc9\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xcd\xbb \xb0\xb1\xb2\xdb\xdb\xb2\xb1\xb0 \xfa\xf9\xf0\xff\r\n",
      "\x1b[0;37mThe quick brown fox jumps over the lazy dog; the quick brown fox again.\r\n",
  };
  std::string out;
  for (std::size_t i = 0; out.size() < (1u << 20); ++i) out += samples[i % 3];
  return out;
}

template <typename MakeFilter>
void Run(benchmark::State& state, MakeFilter make) {
  const std::string bytes = SentBytes();
  auto filter = make();
  for (auto _ : state) {
    // In the pieces the output path hands the line (a line at a time).
    std::string wire;
    wire.reserve(8192);
    for (std::size_t at = 0; at < bytes.size(); at += 80) {
      filter->Outgoing(std::string_view(bytes).substr(at, 80), wire);
      if (wire.size() > 4096) wire.clear();  // the line's ring empties as the caller reads
    }
    benchmark::DoNotOptimize(wire.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Telnet(benchmark::State& state) {
  Run(state, [] { return std::make_unique<doorio::TelnetFilter>(); });
}
BENCHMARK(BM_Telnet)->Unit(benchmark::kMillisecond);

void BM_Utf8(benchmark::State& state) {
  Run(state, [] { return std::make_unique<doorio::Utf8Filter>(); });
}
BENCHMARK(BM_Utf8)->Unit(benchmark::kMillisecond);

void BM_Utf8OverTelnet(benchmark::State& state) {
  struct Both : platform::StreamFilter {
    doorio::TelnetFilter telnet;
    doorio::Utf8Filter utf8{&telnet};
    void Outgoing(std::string_view b, std::string& wire) override { utf8.Outgoing(b, wire); }
    void Incoming(std::string_view, std::string&, std::string&) override {}
  };
  Run(state, [] { return std::make_unique<Both>(); });
}
BENCHMARK(BM_Utf8OverTelnet)->Unit(benchmark::kMillisecond);

}  // namespace
