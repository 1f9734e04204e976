// NotesRepo write and search latency on a real WAL user database (synchronous NORMAL, as the
// host opens it). Each benchmark reports the per-call median and 90th percentile as counters
// p50_ms and p90_ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "data/db/migration_runner.h"
#include "data/repos/notes_repo.h"
#include "data/sync/sync_stamps.h"
#include "support/temp_dir.h"

namespace kalamo::data {
namespace {

// Member order matters: the folder exists before the variable names it, and the variable is set
// before the user database is opened. Migrations run in the constructor body, once all members are
// ready, so a repo built on db finds its tables.
struct BenchDb {
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  host::Databases databases;
  std::unique_ptr<DatabaseClient> db = DatabaseClient::openUser(databases);
  BenchDb() { runMigrations(*db); }
};

// Plausible note text: Portuguese words with accents, now and then a link.
std::string noteBody(std::mt19937& rng) {
  static const std::vector<std::string> words = {
      "amor",           "graça",      "fé",        "esperança",    "paz",        "justiça",
      "perdão",         "oração",     "Senhor",    "Deus",         "Cristo",     "Espírito",
      "igreja",         "salvação",   "coração",   "verdade",      "caminho",    "luz",
      "vida",           "palavra",    "reino",     "misericórdia", "santo",      "povo",
      "promessa",       "aliança",    "sabedoria", "alegria",      "sofrimento", "consolo",
      "pastor",         "ovelhas",    "pão",       "água",         "mundo",      "pecado",
      "arrependimento", "glória",     "servo",     "discípulo",    "lei",        "profeta",
      "templo",         "sacrifício", "bênção",    "família",      "trabalho",   "descanso",
      "força"};
  // The upper bound is inclusive, hence size() - 1; size() itself could index past the end of the
  // list.
  std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
  std::uniform_int_distribution<int> length(8, 60);
  std::string body;
  const int n = length(rng);
  for (int i = 0; i < n; ++i) {
    if (i) body += ' ';
    body += words[pick(rng)];
  }
  // About one note in ten gets a link.
  if (rng() % 10 == 0) body += " [[Rm 8:28]]";
  return body;
}

// The ranges are the same for every book, so a short book can get a chapter it doesn't have.
NoteInput randomNote(std::mt19937& rng) {
  NoteInput in;
  in.book = 1 + static_cast<std::int64_t>(rng() % 66);
  in.chapter = 1 + static_cast<std::int64_t>(rng() % 20);
  in.verseStart = 1 + static_cast<std::int64_t>(rng() % 30);
  in.body = noteBody(rng);
  return in;
}

// Sorts the caller's samples in place and picks by index: 3,000 samples read elements 1500 and
// 2700. With no samples it returns before indexing and sets no counters.
void reportPercentiles(benchmark::State& state, std::vector<double>& ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["p50_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

template <class F>
double timeMs(F&& f) {
  const auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_NotesCreate(benchmark::State& state) {
  BenchDb b;
  NotesRepo repo(*b.db);
  // A fixed seed gives the same sequence of notes on each run.
  std::mt19937 rng(7);
  std::vector<double> ms;
  for (auto _ : state) {
    // The note is generated before the timed call, so p50_ms and p90_ms cover only create(); the
    // library's own time column includes the generation as well.
    NoteInput in = randomNote(rng);
    ms.push_back(timeMs([&] { benchmark::DoNotOptimize(repo.create(in)); }));
  }
  reportPercentiles(state, ms);
}
// The table grows with each iteration, so a fixed count keeps the final size, and with it the
// figures, comparable between runs.
BENCHMARK(BM_NotesCreate)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// What the change counter and the hybrid clock cost a note's creation: the program's path (stamp
// read from sync_state, the insert trigger numbering the row) against the same database without
// the notes' triggers and change index and with the plain system clock. Compare their p50_ms.
void BM_NotesCreateCounted(benchmark::State& state) {
  BenchDb b;
  NotesRepo repo(*b.db, hybridClock(*b.db, systemClock()));
  std::mt19937 rng(7);
  std::vector<double> ms;
  for (auto _ : state) {
    NoteInput in = randomNote(rng);
    ms.push_back(timeMs([&] { benchmark::DoNotOptimize(repo.create(in)); }));
  }
  reportPercentiles(state, ms);
}
BENCHMARK(BM_NotesCreateCounted)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_NotesCreateUncounted(benchmark::State& state) {
  BenchDb b;
  b.db->exec("DROP TRIGGER notes_added; DROP TRIGGER notes_changed; DROP INDEX idx_notes_change;");
  NotesRepo repo(*b.db);
  std::mt19937 rng(7);
  std::vector<double> ms;
  for (auto _ : state) {
    NoteInput in = randomNote(rng);
    ms.push_back(timeMs([&] { benchmark::DoNotOptimize(repo.create(in)); }));
  }
  reportPercentiles(state, ms);
}
BENCHMARK(BM_NotesCreateUncounted)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// 10,000 notes quoting one to three consecutive verses of the Almeida 1911 Bible, the kind of text
// notes hold; built once and shared by the search benchmarks.
struct SearchCorpus {
  BenchDb b;
  // Holds on to the database in b, so b has to be declared before it.
  NotesRepo repo{*b.db};
  // Stays false unless the full 10,000 notes were written; searchBench then skips rather than time
  // a smaller corpus.
  bool ready = false;

  SearchCorpus() {
    const std::filesystem::path dir =
        testing::content_dir() / "bibles/pt-almeida1911/data/canonical/ALM1911";
    if (!std::filesystem::is_directory(dir)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(dir)) files.push_back(e.path());
    // Directory order is unspecified; sorting, together with the fixed seed, makes the corpus the
    // same each time.
    std::sort(files.begin(), files.end());
    std::mt19937 rng(11);
    int made = 0;
    for (const auto& file : files) {
      std::ifstream in(file);
      const nlohmann::json book = nlohmann::json::parse(in);
      if (!book.contains("chapters")) continue;  // meta.json
      for (const auto& chapter : book["chapters"]) {
        const auto& verses = chapter["verses"];
        // Advances by the n verses just quoted, so notes don't overlap. Once 10,000 are made, the
        // remaining chapters and files are still walked but add nothing.
        for (std::size_t v = 0; v < verses.size() && made < 10'000;) {
          // One to three verses, cut at the chapter's end: with 31 verses and v = 30, n is 1
          // whatever the draw. It is at least 1, so the loop always moves on.
          const std::size_t n = std::min<std::size_t>(1 + rng() % 3, verses.size() - v);
          NoteInput note;
          note.book = book["id"].get<std::int64_t>();
          note.chapter = chapter["number"].get<std::int64_t>();
          note.verseStart = verses[v]["number"].get<std::int64_t>();
          note.verseEnd = verses[v + n - 1]["number"].get<std::int64_t>();
          for (std::size_t k = v; k < v + n; ++k)
            note.body += (k > v ? " " : "") + verses[k]["text"].get<std::string>();
          repo.create(note);
          ++made;
          v += n;
        }
      }
    }
    ready = made == 10'000;
  }
};

// Built on the first call, which searchBench makes before its timed loop; the second search
// benchmark reuses the same corpus.
SearchCorpus& corpus() {
  static SearchCorpus c;
  return c;
}

void searchBench(benchmark::State& state, const std::vector<std::string>& queries) {
  SearchCorpus& c = corpus();
  if (!c.ready) {
    state.SkipWithError("the Almeida 1911 text is not in KALAMO_CONTENT_DIR");
    return;
  }
  std::vector<double> ms;
  std::size_t i = 0;
  std::size_t hits = 0;
  for (auto _ : state) {
    const std::string& q = queries[i++ % queries.size()];
    // Adding the size to hits also keeps the result in use, so the search can't be optimised away.
    ms.push_back(timeMs([&] { hits += c.repo.search(q).size(); }));
  }
  // i equals the number of searches made, so this is the mean over all the queries, not the count
  // for one of them.
  state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(i);
  reportPercentiles(state, ms);
}

// What people look up in their notes: a word or two, the last one possibly half typed.
void BM_NotesSearch(benchmark::State& state) {
  // Some queries leave out the accents the text carries, as in "fe esperanca". At 1,000 iterations
  // each of the ten runs 100 times.
  searchBench(state, {"graça", "amor de Deus", "misericordia", "fe esperanca", "coração puro",
                      "pastor ovelhas", "reino dos ceus", "salvaç", "Abraão", "luz do mundo"});
}
BENCHMARK(BM_NotesSearch)->Iterations(1000)->Unit(benchmark::kMicrosecond);

// Worst case: a word in a large share of all notes, so bm25 ranks thousands of matches.
void BM_NotesSearchCommonWord(benchmark::State& state) { searchBench(state, {"senhor"}); }
BENCHMARK(BM_NotesSearchCommonWord)->Iterations(200)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kalamo::data

BENCHMARK_MAIN();
