// Chunking a long chapter for reading aloud: Salmos 119 (176 verses) of the Bíblia Livre, built
// with kalamo-pack from the open content into a temporary data folder and read with getPassage
// once; the benchmark times building the narration items from the passage record and cutting
// them into chunks of at most 200 characters. Without the tool or the content it is skipped
// with a message. Target: p50 <= 1 ms.
//
//   ninja -C BUILD kalamo-pack kalamo_data_narration_bench
//   BUILD/bench/data/kalamo_data_narration_bench
//
// kalamo-pack is looked for in KALAMO_PACK, then at BUILD/tools/pack/kalamo-pack. The benchmark
// reports p50_us, the median of single calls.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "create/narration_chunks.h"
#include "data/services/passage.h"
#include "data/study_service.h"
#include "host/databases.h"
#include "p50.h"
#include "real_packs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Setup {
  std::unique_ptr<kalamo::testing::TempDir> dir;
  json passage;
  std::string problem;
};

Setup& setup() {
  static Setup s = [] {
    Setup s;
    s.dir = std::make_unique<kalamo::testing::TempDir>();
    s.problem = kalamo::bench::buildRealPacks(
        s.dir->path(),
        {{"livre", kalamo::bench::contentDir() / "bibles" / "pt-biblia-livre" / "tr"}});
    if (!s.problem.empty()) return s;
    const kalamo::testing::ScopedEnv env("KALAMO_DATA_DIR", s.dir->path().string());
    kalamo::host::Databases databases;
    kalamo::data::StudyService service(databases);
    s.passage = kalamo::data::getPassage(*service.open(), {{"ref", "Salmos 119"}});
    if (!s.passage.contains("rows") || s.passage["rows"].size() != 176)
      s.problem = "Salmos 119 não veio com 176 versículos: " + s.passage.dump().substr(0, 200);
    return s;
  }();
  return s;
}

void BM_ChunkPsalm119(benchmark::State& state) {
  Setup& s = setup();
  if (!s.problem.empty()) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  std::size_t chunks = 0;
  kalamo::bench::timeCalls(state, [&] {
    const auto result = kalamo::create::narrationChunks(kalamo::create::passageItems(s.passage));
    chunks = result.size();
    benchmark::DoNotOptimize(result);
  });
  state.counters["chunks"] = static_cast<double>(chunks);
}
BENCHMARK(BM_ChunkPsalm119)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!setup().problem.empty())
    std::cerr << "Benchmark da leitura em voz alta pulado: " << setup().problem << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
