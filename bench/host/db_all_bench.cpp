// db_all of one 30-verse chapter through the connection registry, with the statement cached
// (the interface repeats this query on every chapter turn).

#include <benchmark/benchmark.h>

#include <string>

#include "host/commands.h"
#include "host/databases.h"
#include "support/temp_dir.h"

namespace {

using kalamo::host::Databases;
using kalamo::host::Handle;
using nlohmann::json;

constexpr const char* kChapterQuery =
    "SELECT book, chapter, verse, text FROM verses WHERE book = ? AND chapter = ? ORDER BY verse";

struct ChapterFixture {
  kalamo::testing::TempDir dir;
  kalamo::testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  Databases dbs;
  Handle h = dbs.open_user();

  ChapterFixture() {
    dbs.exec(h,
             "CREATE TABLE verses(book INTEGER, chapter INTEGER, verse INTEGER, text TEXT, "
             "PRIMARY KEY (book, chapter, verse)) WITHOUT ROWID; BEGIN;");
    const std::string text =
        "Portanto, agora nenhuma condenação há para os que estão em Cristo Jesus, que não andam "
        "segundo a carne, mas segundo o Espírito.";
    for (int chapter = 1; chapter <= 16; ++chapter)
      for (int verse = 1; verse <= 30; ++verse)
        dbs.run(h, "INSERT INTO verses VALUES (45, ?, ?, ?)", json::array({chapter, verse, text}));
    dbs.exec(h, "COMMIT");
  }
};

void BM_DbAllChapter(benchmark::State& state) {
  ChapterFixture f;
  const json params = json::array({45, 8});
  for (auto _ : state) {
    json rows = f.dbs.all(f.h, kChapterQuery, params);
    benchmark::DoNotOptimize(rows);
  }
  if (f.dbs.all(f.h, kChapterQuery, params).size() != 30) state.SkipWithError("not 30 rows");
}
BENCHMARK(BM_DbAllChapter)->Unit(benchmark::kMicrosecond);

// The same query as the interface sends it: by command name with a JSON object of arguments.
void BM_DbAllChapterCommand(benchmark::State& state) {
  ChapterFixture f;
  const json args = {{"handle", f.h}, {"sql", kChapterQuery}, {"params", {45, 8}}};
  for (auto _ : state) {
    json rows = kalamo::host::run_command(f.dbs, "db_all", args);
    benchmark::DoNotOptimize(rows);
  }
}
BENCHMARK(BM_DbAllChapterCommand)->Unit(benchmark::kMicrosecond);

}  // namespace
