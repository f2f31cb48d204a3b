// ChooseReply on a generated response base of about 10 MB: tens of
// thousands of entries per section, nothing read from disk per line.

#include <benchmark/benchmark.h>

#include <string>

#include <filesystem>
#include <fstream>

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

void Run(benchmark::State& st, const ResponseBase& base_ref, const std::vector<std::string>& lines) {
  const ResponseBase* base = &base_ref;
  gabblebox::platform::Random random(1);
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
void BM_ChooseReply(benchmark::State& st) {
  static const auto base = gabblebox::bench::GeneratedBase(10 << 20);
  Run(st, *base, gabblebox::bench::CallerLines(512));
}
BENCHMARK(BM_ChooseReply)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The bundled response base (a copy, so its index is written elsewhere)
// answering the caller corpus of the tests.
void BM_ChooseReplyBundled(benchmark::State& st) {
  static const std::unique_ptr<ResponseBase> base = [] {
    const std::string dir = std::filesystem::temp_directory_path() / "gabblebox-bench-base";
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(GABBLEBOX_SOURCE_DIR "/data/talk.dat", dir + "/talk.dat",
                               std::filesystem::copy_options::overwrite_existing);
    return ResponseBase::Open(dir);
  }();
  std::vector<std::string> lines;
  std::ifstream corpus(GABBLEBOX_SOURCE_DIR "/tests/engine/fixtures/caller_corpus.txt");
  for (std::string l; std::getline(corpus, l);) lines.push_back(l);
  Run(st, *base, lines);
}
BENCHMARK(BM_ChooseReplyBundled)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
