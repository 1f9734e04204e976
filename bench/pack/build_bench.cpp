// Building packs from the real sources, FTS index included. Reads $KALAMO_CONTENT_DIR (default:
// the folder configured at build time); skips when the sources are absent.
//
//   pack_build_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "pack/sources/bible_builds.h"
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

BENCHMARK(BM_BuildLivre)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BuildWeb)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
