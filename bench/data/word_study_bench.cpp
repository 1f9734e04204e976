// The word study of the most frequent Greek and Hebrew Strong numbers (G3588, the article;
// H853, the object marker), first page of 20 occurrences with the verse in the Bíblia Livre,
// in-process over real packs: the lexicon and the Bíblia Livre built into a temporary data
// folder with kalamo-pack from the open content (KALAMO_CONTENT_DIR, else the folder configured
// at build time). Without the tool or the content the benchmarks are skipped with a message.
//
//   ninja -C BUILD kalamo-pack kalamo_data_word_study_bench
//   BUILD/bench/data/kalamo_data_word_study_bench
//
// Each benchmark reports p50_us, the median of single calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/services/original_text.h"
#include "data/study_service.h"
#include "p50.h"
#include "real_packs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kalamo::data::StudyService;
using nlohmann::json;

struct Setup {
  std::unique_ptr<kalamo::testing::TempDir> dir;
  std::unique_ptr<kalamo::testing::ScopedEnv> env;
  std::unique_ptr<kalamo::host::Databases> databases;
  std::unique_ptr<StudyService> service;
  std::string problem;
};

Setup& setup() {
  static Setup s = [] {
    Setup s;
    const fs::path content = kalamo::bench::contentDir();
    s.dir = std::make_unique<kalamo::testing::TempDir>();
    s.problem = kalamo::bench::buildRealPacks(s.dir->path(),
                                              {{"livre", content / "bibles/pt-biblia-livre/tr"}});
    if (!s.problem.empty()) return s;
    const std::string lexicon = "'" + kalamo::bench::packTool().string() + "' lexicon --content '" +
                                content.string() + "' --out '" +
                                (s.dir->path() / "packs" / "lexicon.db").string() + "' >/dev/null";
    if (std::system(lexicon.c_str()) != 0) {
      s.problem = "kalamo-pack lexicon falhou";
      return s;
    }
    s.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", s.dir->path().string());
    s.databases = std::make_unique<kalamo::host::Databases>();
    s.service = std::make_unique<StudyService>(*s.databases);
    return s;
  }();
  return s;
}

void study(benchmark::State& state, const char* strong) {
  Setup& s = setup();
  if (!s.service) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const auto data = s.service->require();
  std::size_t total = 0;
  kalamo::bench::timeCalls(state, [&] {
    const json r = kalamo::data::getWordStudy(
        *data, {{"strong", strong}, {"version", "livre"}, {"limit", 20}});
    total = r.at("total").get<std::size_t>();
  });
  state.counters["occurrences"] = static_cast<double>(total);
}

void WordStudyG3588(benchmark::State& state) { study(state, "G3588"); }
void WordStudyH853(benchmark::State& state) { study(state, "H0853"); }
BENCHMARK(WordStudyG3588)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(WordStudyH853)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(argv[0]).parent_path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
