// Long search texts: searchBible and ask, through the same dispatcher the page uses, with
// queries of 10, 1,000 and 20,000 words over the real Bíblia Livre pack (with a few notes in the
// user database). Two shapes of query: one word repeated ("amor amor …", many hits to snippet)
// and pasted prose (Romans 8 from the pack, repeated to the length). A search uses a bounded
// number of distinct words, so the 20,000-word figures should stay near the 10-word ones.
//
//   ninja -C BUILD kalamo-pack kalamo_data_long_query_bench
//   BUILD/bench/data/kalamo_data_long_query_bench
//
// kalamo-pack is looked for in KALAMO_PACK, then at BUILD/tools/pack/kalamo-pack. Each
// benchmark reports p50_us, the median of single calls.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "api/core.h"
#include "p50.h"
#include "real_packs.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Setup {
  std::unique_ptr<kalamo::testing::TempDir> dir;
  std::unique_ptr<kalamo::testing::ScopedEnv> env;
  std::unique_ptr<kalamo::api::Core> core;
  std::vector<std::string> prose;  // the words of Romans 8 in the pack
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
    s.env = std::make_unique<kalamo::testing::ScopedEnv>("KALAMO_DATA_DIR", s.dir->path().string());
    s.core = std::make_unique<kalamo::api::Core>(kalamo::api::CoreOptions{s.dir->path()});
    auto& calls = s.core->dispatcher();
    for (int i = 0; i < 20; ++i)
      calls.call(
          "createNote",
          json::array({{{"book", 43},
                        {"chapter", 3},
                        {"verseStart", 16},
                        {"body", "O amor de Deus dado ao mundo, nota " + std::to_string(i)}}}));
    const kalamo::api::Reply passage = calls.call("getPassage", {{{"ref", "Romanos 8"}}});
    if (passage.ok && passage.value.value("ok", false))
      for (const json& row : passage.value["rows"]) {
        std::string word;
        for (const char c : row["texts"].value("livre", std::string()) + " ") {
          if (c == ' ') {
            if (!word.empty()) s.prose.push_back(word);
            word.clear();
          } else {
            word += c;
          }
        }
      }
    if (s.prose.empty()) s.problem = "Romanos 8 não foi lido do pacote";
    return s;
  }();
  return s;
}

// `words` words: "amor" repeated (shape 0) or Romans 8 repeated (shape 1).
std::string query(std::size_t words, int shape) {
  const std::vector<std::string>& prose = setup().prose;
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) text += ' ';
    text += shape == 0 ? std::string("amor") : prose[i % prose.size()];
  }
  return text;
}

void run(benchmark::State& state, const std::string& method) {
  Setup& s = setup();
  if (!s.core) {
    state.SkipWithError(s.problem.c_str());
    return;
  }
  const std::string text =
      query(static_cast<std::size_t>(state.range(0)), static_cast<int>(state.range(1)));
  const json args = method == "ask" ? json::array({text}) : json::array({{{"query", text}}});
  std::size_t found = 0;
  kalamo::bench::timeCalls(state, [&] {
    const kalamo::api::Reply reply = s.core->dispatcher().call(method, args);
    if (!reply.ok) {
      state.SkipWithError(reply.error.c_str());
      return;
    }
    found = method == "ask" ? reply.value["sources"].size()
                            : reply.value["verses"].size() + reply.value["notes"].size();
  });
  state.counters["found"] = static_cast<double>(found);
}

void BM_SearchBible(benchmark::State& state) { run(state, "searchBible"); }
void BM_Ask(benchmark::State& state) { run(state, "ask"); }

// Arguments: words, shape (0 repeated word, 1 prose).
BENCHMARK(BM_SearchBible)
    ->ArgsProduct({{10, 1000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
BENCHMARK(BM_Ask)
    ->ArgsProduct({{10, 1000, 20000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  kalamo::bench::programDir() = fs::absolute(fs::path(argv[0])).parent_path();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!setup().core)
    std::cerr << "Benchmarks de buscas longas pulados: " << setup().problem << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
