// Importing SWORD modules through the real mod2imp, FTS index included: the Treasury of David
// (a 15 MB export) into a commentary pack, and the Reina-Valera 1909 into a Bible pack. Skips a
// module whose Debian package is not installed.
//
//   pack_sword_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>

#include "pack/sources/sword_import.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void importModule(benchmark::State& state, const char* name, const char* conf) {
  const fs::path library = "/usr/share/sword";
  if (!fs::exists(library / "mods.d" / conf)) {
    state.SkipWithError("module not installed");
    return;
  }
  kalamo::testing::TempDir dir;
  for (auto _ : state)
    benchmark::DoNotOptimize(kalamo::pack::buildSword(name, {library}, dir.path()).rows);
}

void BM_ImportTreasuryOfDavid(benchmark::State& state) {
  importModule(state, "TDavid", "tdavid.conf");
}
void BM_ImportReinaValera(benchmark::State& state) {
  importModule(state, "spaRV1909eb", "spaRV1909eb.conf");
}

}  // namespace

BENCHMARK(BM_ImportTreasuryOfDavid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportReinaValera)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
