// getCommentary for Salmos 119:105 with three commentaries installed, in-process over real
// packs: the Treasury of David and the Scofield notes imported from the Debian SWORD modules by
// kalamo-pack sword (the third is a second copy of the Treasury under another id: the Debian
// MHCC module's data is damaged and refused). Also a whole chapter for the reader's column
// (getChapterCommentary, Salmos 119 in the Treasury). Skipped with a message when the tool or
// the modules are missing.
//
//   ninja -C BUILD kalamo-pack kalamo_data_commentary_bench
//   BUILD/bench/data/kalamo_data_commentary_bench
//
// Each benchmark reports p50_us, the median of single calls.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/services/commentaries.h"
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
    s.dir = std::make_unique<kalamo::testing::TempDir>();
    const fs::path packs = s.dir->path() / "packs";
    for (const auto& [module, id] :
         {std::pair{"TDavid", "tdavid"}, std::pair{"Scofield", "scofield"},
          std::pair{"TDavid", "tdavid2"}}) {
      const std::string command = "'" + kalamo::bench::packTool().string() + "' sword " + module +
                                  " --id " + id + " --out '" + packs.string() + "' >/dev/null";
      if (std::system(command.c_str()) != 0) {
        s.problem = std::string("kalamo-pack sword ") + module + " falhou (módulo instalado?)";
        return s;
      }
    }
    s.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", s.dir->path().string());
    s.databases = std::make_unique<kalamo::host::Databases>();
    s.service = std::make_unique<StudyService>(*s.databases);
    return s;
  }();
  return s;
}

void CommentaryPsalm119v105(benchmark::State& state) {
  Setup& s = setup();
  if (!s.service) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const auto data = s.service->require();
  std::size_t entries = 0;
  kalamo::bench::timeCalls(state, [&] {
    const json r = kalamo::data::getCommentary(
        *data, {{"book", 19}, {"chapter", 119}, {"verse", 105}}, std::nullopt);
    entries = 0;
    for (const json& c : r.at("commentaries")) entries += c.at("entries").size();
  });
  state.counters["entries"] = static_cast<double>(entries);
}

void ChapterCommentaryPsalm119(benchmark::State& state) {
  Setup& s = setup();
  if (!s.service) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const auto data = s.service->require();
  kalamo::bench::timeCalls(state, [&] {
    benchmark::DoNotOptimize(
        kalamo::data::getChapterCommentary(*data, {{"book", 19}, {"chapter", 119}}, "tdavid"));
  });
}

BENCHMARK(CommentaryPsalm119v105)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(ChapterCommentaryPsalm119)->Unit(benchmark::kMillisecond)->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(argv[0]).parent_path();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
