// Building packs from the real sources, FTS index included. Reads $KALAMO_CONTENT_DIR (default:
// the folder configured at build time); skips when the sources are absent.
//
//   pack_build_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//   pack_build_bench --benchmark_filter=Lexicon --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "pack/sources/bible_builds.h"
#include "pack/sources/lexicon_build.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

fs::path contentDir() {
  const char* env = std::getenv("KALAMO_CONTENT_DIR");
  return env && *env ? fs::path(env) : fs::path(KALAMO_CONTENT_DIR);
}

template <auto Build>
void buildPack(benchmark::State& state, const char* source) {
  const fs::path path = contentDir() / source;
  if (!fs::exists(path)) {
    state.SkipWithError("content folder absent");
    return;
  }
  kalamo::testing::TempDir dir;
  for (auto _ : state) benchmark::DoNotOptimize(Build(path, dir / "pack.db").rows);
}

void BM_BuildLivre(benchmark::State& state) {
  buildPack<kalamo::pack::buildLivre>(state, "bibles/pt-biblia-livre/tr");
}
void BM_BuildWeb(benchmark::State& state) {
  buildPack<kalamo::pack::buildWeb>(state, "bibles/en-web/engWEB2015eb.imp");
}

// The whole lexicon pack: WLC words, TAGNT rows, the Hebrew and Greek dictionaries and the
// morphology tables, read from the content folder itself.
void BM_BuildLexicon(benchmark::State& state) {
  if (!fs::exists(contentDir() / "lexicon")) {
    state.SkipWithError("content folder absent");
    return;
  }
  kalamo::testing::TempDir dir;
  for (auto _ : state)
    benchmark::DoNotOptimize(kalamo::pack::buildLexicon(contentDir(), dir / "lexicon.db").rows);
}

BENCHMARK(BM_BuildLivre)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildWeb)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildLexicon)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
