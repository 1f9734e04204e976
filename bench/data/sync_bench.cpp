// exportSync and importSync of a sync file with 50,000 records on a real WAL user database:
// export reads every table and builds the document the study method returns; import parses the
// text and merges it in one transaction, into an empty database (all added) and into one that
// already holds it (all kept). Each repetition runs once; read the median row.

#include <benchmark/benchmark.h>

#include <memory>

#include "data/support.h"
#include "data/sync/sync_repo.h"
#include "data/sync_fixtures.h"

namespace {

using namespace kalamo;
using nlohmann::json;
using nlohmann::ordered_json;

constexpr int kRecords = 50'000;

// 50,000 distinct records: notes, verse marks, text marks, ink, plan days and a few others.
const std::string& documentText() {
  static const std::string text = [] {
    ordered_json doc = testing::validDocument();
    const ordered_json note = doc["notes"][0], mark = doc["marks"][0],
                       textMark = doc["textMarks"][0], ink = doc["inks"][0],
                       day = doc["planDays"][0];
    for (const char* list : {"notes", "marks", "textMarks", "inks", "planDays"})
      doc[list] = ordered_json::array();
    int made = 5;  // prefs, plans, attachments and one of each above stay
    for (int i = 0; made < kRecords; ++i) {
      const std::string id = std::to_string(i);
      ordered_json n = note;
      n["id"] = "note-" + id;
      n["body"] = "Porque Deus amou o mundo de tal maneira que deu o seu Filho unigênito " + id;
      doc["notes"].push_back(n);
      ordered_json m = mark;
      m["book"] = 1 + i % 66;
      m["chapter"] = 1 + i / 66 % 50;
      m["verse"] = 1 + i / 3300;
      doc["marks"].push_back(m);
      ordered_json t = textMark;
      t["id"] = "tm-" + id;
      doc["textMarks"].push_back(t);
      ordered_json k = ink;
      k["id"] = "ink-" + id;
      doc["inks"].push_back(k);
      ordered_json d = day;
      d["day"] = 1 + i % 1000;
      d["planId"] = "plan-" + std::to_string(i / 1000);
      doc["planDays"].push_back(d);
      made += 5;
    }
    return doc.dump();
  }();
  return text;
}

data::Clock fixedClock() {
  return [] { return std::int64_t{1'750'000'000'000}; };
}

void ExportSync(benchmark::State& state) {
  testing::UserDb db;
  data::SyncRepo sync(db.client(), fixedClock());
  sync.merge(data::parseSyncFile(documentText()));
  std::size_t records = 0;
  for (auto _ : state) {
    const json file = data::syncFileJson(sync.exportAll());
    records = file["notes"].size() + file["marks"].size() + file["textMarks"].size() +
              file["inks"].size() + file["planDays"].size() + 3;
    benchmark::DoNotOptimize(file);
  }
  state.counters["records"] = static_cast<double>(records);
}

void ImportSyncIntoEmpty(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto db = std::make_unique<testing::UserDb>();
    data::SyncRepo sync(db->client(), fixedClock());
    state.ResumeTiming();
    const data::MergeReport report = sync.merge(data::parseSyncFile(documentText()));
    benchmark::DoNotOptimize(report);
    state.PauseTiming();
    db.reset();
    state.ResumeTiming();
  }
}

void ImportSyncAllKept(benchmark::State& state) {
  testing::UserDb db;
  data::SyncRepo sync(db.client(), fixedClock());
  sync.merge(data::parseSyncFile(documentText()));
  for (auto _ : state) {
    const data::MergeReport report = sync.merge(data::parseSyncFile(documentText()));
    benchmark::DoNotOptimize(report);
  }
}

BENCHMARK(ExportSync)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ImportSyncIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ImportSyncAllKept)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
