// Loading talk.dat and rebuilding talk.loc from the page cache, in bytes per
// second of talk.dat.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine_base_generator.h"
#include "engine/response_base.h"
#include "engine/section_index.h"

namespace {

using namespace gabblebox::engine;

struct BenchDir {
  BenchDir() {
    path = (std::filesystem::temp_directory_path() / ("gabblebox-bench-" + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(path);
    dat = gabblebox::bench::GeneratedDat(10 << 20);
    std::ofstream(path + "/talk.dat", std::ios::binary) << dat;
  }
  ~BenchDir() { std::filesystem::remove_all(path); }
  std::string path, dat;
};

BenchDir& Dir() {
  static BenchDir dir;
  return dir;
}

void BM_RebuildIndex(benchmark::State& st) {
  BenchDir& dir = Dir();
  for (auto _ : st) {
    std::filesystem::remove(dir.path + "/talk.loc");
    benchmark::DoNotOptimize(LoadSectionIndex(dir.path, dir.dat));
  }
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * dir.dat.size()));
}
BENCHMARK(BM_RebuildIndex)->Unit(benchmark::kMillisecond);

void BM_OpenResponseBase(benchmark::State& st) {
  BenchDir& dir = Dir();
  for (auto _ : st) benchmark::DoNotOptimize(ResponseBase::Open(dir.path));
  st.SetBytesProcessed(static_cast<std::int64_t>(st.iterations() * dir.dat.size()));
}
BENCHMARK(BM_OpenResponseBase)->Unit(benchmark::kMillisecond);

}  // namespace
