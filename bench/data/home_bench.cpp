// getHome over real packs: Bíblia Livre, Almeida, WEB, the Greek and Hebrew texts, the two
// devotionals and the hymnal, built into a temporary data folder with kalamo-pack from the open
// content (KALAMO_CONTENT_DIR, else the folder configured at build time), and a migrated user
// database holding 500 notes and a last-read passage. Without the tool or the content the
// benchmark is skipped with a message.
//
//   ninja -C BUILD kalamo-pack kalamo_data_home_bench
//   BUILD/bench/data/kalamo_data_home_bench
//
// kalamo-pack is looked for in KALAMO_PACK, then at BUILD/tools/pack/kalamo-pack. The benchmark
// reports p50_ms, the median of single calls, each for another day of the year.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/services/home.h"
#include "data/services/notes.h"
#include "data/services/prefs.h"
#include "data/study_service.h"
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
    const fs::path bibles = content / "bibles";
    const std::vector<std::pair<std::string, fs::path>> sources = {
        {"livre", bibles / "pt-biblia-livre/tr"},
        {"almeida", bibles / "pt-almeida1911/data/canonical/ALM1911"},
        {"web", bibles / "en-web/engWEB2015eb.imp"},
        {"tischendorf", bibles / "grc-tischendorf8/unicode"},
        {"codex", bibles / "hbo-wlc-morphhb/wlc"},
        {"spurgeon",
         content / "devotionals/spurgeon-morning-evening/spurgeon-morning-evening.json"},
        {"dailylight", content / "devotionals/daily-light/Daily_Light.psv"},
        {"christinsong", content / "hymnals/christ-in-song-1908/hymns"},
    };
    s.dir = std::make_unique<kalamo::testing::TempDir>();
    s.problem = kalamo::bench::buildRealPacks(s.dir->path(), sources);
    if (!s.problem.empty()) return s;
    s.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", s.dir->path().string());
    s.databases = std::make_unique<kalamo::host::Databases>();
    s.service = std::make_unique<StudyService>(*s.databases);
    for (int i = 0; i < 500; ++i) {
      kalamo::data::NoteInput note;
      note.book = 1 + i % 66;
      note.chapter = 1;
      note.verseStart = 1;
      note.body = "Nota de estudo número " + std::to_string(i) + " sobre [[João 3:16|amor]].";
      kalamo::data::createNote(*s.service->open(), note);
    }
    kalamo::data::saveLastRead(*s.service->open(), "Romanos 8:28", std::string("almeida"));
    return s;
  }();
  return s;
}

void BM_GetHome(benchmark::State& state) {
  Setup& s = setup();
  if (!s.service) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const auto data = s.service->require();
  std::vector<double> millis;
  std::size_t stories = 0;
  int day = 0;
  for (auto _ : state) {
    char date[16];
    const auto ymd = std::chrono::year_month_day{
        std::chrono::sys_days{std::chrono::year{2025} / 1 / 1} + std::chrono::days{day++ % 365}};
    std::snprintf(date, sizeof date, "%04d-%02u-%02u", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()));
    const auto start = std::chrono::steady_clock::now();
    const json home = kalamo::data::getHome(*data, {{"date", date}});
    millis.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
    stories = home.at("stories").size();
    benchmark::DoNotOptimize(home);
  }
  std::nth_element(millis.begin(), millis.begin() + millis.size() / 2, millis.end());
  state.counters["p50_ms"] = millis[millis.size() / 2];
  state.counters["stories"] = static_cast<double>(stories);
}
BENCHMARK(BM_GetHome)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!setup().service)
    std::cerr << "Benchmark da página inicial pulado: " << setup().problem << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
