// Translation library figures over real packs: a search for a common word across livre, web
// and kjv (limit 50), and reading one chapter. The packs are built into a temporary folder with
// kalamo-pack from the open content (KALAMO_CONTENT_DIR, else the
// folder configured at build time); without
// the tool or the content the benchmarks are skipped with a message.
//
//   ninja -C BUILD kalamo-pack kalamo_data_library_bench
//   BUILD/bench/data/kalamo_data_library_bench
//
// kalamo-pack is looked for in KALAMO_PACK, then at BUILD/tools/pack/kalamo-pack. Each
// benchmark reports p50_us, the median of single calls.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/packs/bible_library.h"
#include "p50.h"
#include "real_packs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kalamo::data::BibleLibrary;
using kalamo::data::DatabaseClient;

// The library over livre, web and kjv, built once; null with `problem` set when impossible.
struct Packs {
  std::unique_ptr<kalamo::testing::TempDir> dir;
  std::unique_ptr<kalamo::testing::ScopedEnv> env;
  std::unique_ptr<kalamo::host::Databases> databases;
  std::shared_ptr<BibleLibrary> library;
  std::string problem;
};

Packs& packs() {
  static Packs p = [] {
    Packs p;
    const fs::path content = kalamo::bench::contentDir();
    const fs::path bibles = content / "bibles";
    const std::vector<std::pair<std::string, fs::path>> sources = {
        {"livre", bibles / "pt-biblia-livre/tr"},
        {"web", bibles / "en-web/engWEB2015eb.imp"},
        {"kjv", bibles / "en-kjv-pce/KJVPCE.imp"}};
    p.dir = std::make_unique<kalamo::testing::TempDir>();
    p.problem = kalamo::bench::buildRealPacks(p.dir->path(), sources);
    if (!p.problem.empty()) return p;
    p.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", p.dir->path().string());
    p.databases = std::make_unique<kalamo::host::Databases>();
    std::vector<std::shared_ptr<DatabaseClient>> clients;
    for (const auto& [id, source] : sources)
      clients.push_back(DatabaseClient::openPack(*p.databases, id));
    p.library = BibleLibrary::open(clients);
    return p;
  }();
  return p;
}

using kalamo::bench::timeCalls;

void BM_LibrarySearchCommonWord(benchmark::State& state) {
  Packs& p = packs();
  if (!p.library) {
    state.SkipWithError(p.problem.c_str());
    return;
  }
  std::size_t hits = 0;
  timeCalls(state, [&] {
    const auto result = p.library->search("Jesus", {.limit = 50});
    hits = result.size();
    benchmark::DoNotOptimize(result.data());
  });
  state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK(BM_LibrarySearchCommonWord)->Unit(benchmark::kMillisecond);

void BM_GetVersesOfAChapter(benchmark::State& state) {
  Packs& p = packs();
  if (!p.library) {
    state.SkipWithError(p.problem.c_str());
    return;
  }
  std::size_t verses = 0;
  timeCalls(state, [&] {
    const auto result = p.library->getVerses("livre", 45, 8);  // Romans 8, 39 verses
    verses = result.size();
    benchmark::DoNotOptimize(result.data());
  });
  state.counters["verses"] = static_cast<double>(verses);
}
BENCHMARK(BM_GetVersesOfAChapter)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!packs().library)
    std::cerr << "Benchmarks da biblioteca pulados: " << packs().problem << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
