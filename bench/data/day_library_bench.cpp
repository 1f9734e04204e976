// Hymn and book search over real packs: Christ in Song, every creed and confession, and the
// Spurgeon sermons, built into a temporary data folder with kalamo-pack from the open content
// (KALAMO_CONTENT_DIR, else the folder configured at build time). Without the tool or the content
// the benchmarks are skipped with a message.
//
//   ninja -C BUILD kalamo-pack kalamo_data_day_library_bench
//   BUILD/bench/data/kalamo_data_day_library_bench
//
// kalamo-pack is looked for in KALAMO_PACK, then at BUILD/tools/pack/kalamo-pack. Each benchmark
// reports p50_us, the median of single calls; the queries rotate through a few words.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/services/books.h"
#include "data/services/hymnals.h"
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
  std::size_t books = 0;
  std::string problem;
};

Setup& setup() {
  static Setup s = [] {
    Setup s;
    const fs::path content = kalamo::bench::contentDir();
    s.dir = std::make_unique<kalamo::testing::TempDir>();
    s.problem = kalamo::bench::buildRealPacks(
        s.dir->path(), {{"christinsong", content / "hymnals/christ-in-song-1908/hymns"},
                        {"sermons", content / "books/spurgeon-sermons-vol1/sermons"}});
    if (!s.problem.empty()) return s;
    const std::string creeds = "'" + kalamo::bench::packTool().string() + "' creeds --source '" +
                               (content / "books/creeds/creeds").string() + "' --out '" +
                               (s.dir->path() / "packs").string() + "' >/dev/null";
    if (std::system(creeds.c_str()) != 0) {
      s.problem = "kalamo-pack creeds falhou";
      return s;
    }
    s.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", s.dir->path().string());
    s.databases = std::make_unique<kalamo::host::Databases>();
    s.service = std::make_unique<StudyService>(*s.databases);
    s.books = s.service->require()->ebooks.size();
    return s;
  }();
  return s;
}

template <class Search>
void rotate(benchmark::State& state, const std::vector<std::string>& queries, Search search) {
  Setup& s = setup();
  if (!s.service) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const auto data = s.service->require();
  std::size_t i = 0, hits = 0;
  kalamo::bench::timeCalls(state, [&] {
    const json result = search(*data, queries[i++ % queries.size()]);
    hits = result.at("hits").size();
    benchmark::DoNotOptimize(result);
  });
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["books"] = static_cast<double>(s.books);
}

// Phrases from stanzas, not titles: the lyrics search runs every time.
void BM_HymnSearchByLyrics(benchmark::State& state) {
  rotate(state, {"precious blood", "wondrous love", "sweet peace", "over the river", "my soul"},
         [](auto& data, const std::string& q) {
           return kalamo::data::searchHymns(data, q, std::string("christinsong"));
         });
}
BENCHMARK(BM_HymnSearchByLyrics)->Unit(benchmark::kMillisecond);

void BM_BookSearchAcrossEveryBook(benchmark::State& state) {
  rotate(state, {"justification", "grace", "covenant of works", "sacrament", "faith alone"},
         [](auto& data, const std::string& q) {
           return kalamo::data::searchEbooks(data, q, std::nullopt);
         });
}
BENCHMARK(BM_BookSearchAcrossEveryBook)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!setup().service)
    std::cerr << "Benchmarks do hinário e dos livros pulados: " << setup().problem << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
