// ChooseReply on a generated response base of about 10 MB: tens of
// thousands of entries per section, nothing read from disk per line.

#include <benchmark/benchmark.h>

#include <string>

#include "engine_base_generator.h"
#include "engine/choose_reply.h"
#include "platform/random.h"

namespace {

using namespace gabblebox::engine;

class CountingDelivery final : public ReplyDelivery {
 public:
  void Deliver(const ChosenReply& reply) override {
    std::string text = reply.text;
    ComputerRepeat(*ctx, text);
    benchmark::DoNotOptimize(text);
  }
  void LogFileRequest() override {}
  EngineContext* ctx = nullptr;
};

void BM_ChooseReply(benchmark::State& st) {
  static const auto base = gabblebox::bench::GeneratedBase(10 << 20);
  gabblebox::platform::Random random(1);
  const std::vector<std::string> lines = gabblebox::bench::CallerLines(512);
  std::size_t i = 0;
  EngineState state(*base);
  CountingDelivery delivery;
  EngineContext ctx{state, *base, random, delivery};
  delivery.ctx = &ctx;
  state.admitted = true;  // never run out of repeat replies
  for (auto _ : st) {
    const CallerLine line = NormaliseLine(lines[i++ % lines.size()], *base);
    try {
      ChooseReply(ctx, line);
    } catch (const SessionEnd&) {
      state = EngineState(*base);
      state.admitted = true;
    }
  }
}
BENCHMARK(BM_ChooseReply)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
