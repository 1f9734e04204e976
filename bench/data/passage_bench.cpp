// Reader and search-box latency over a realistic desk: three translations and the Greek text,
// each of the whole New Testament shape (260 chapters of about 30 verses of 24 words), and a
// user database with notes, marks and ink.
//   getPassage: John 3 in ara with web and kjv beside it and the Greek column, on a chapter with
//     20 notes, 50 verse marks and 30 ink strokes (target p50 <= 1 ms).
//   searchBible: a two-word query in one of the three translations and over 10,000 notes
//     (target p50 <= 10 ms).
//
//   ninja -C BUILD kalamo_data_passage_bench && BUILD/bench/data/kalamo_data_passage_bench
//
// Each benchmark reports p50_us, the median of single calls. Building the desk (10,000 notes)
// takes a while before the first figure appears.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/db/database_client.h"
#include "data/db/migration_runner.h"
#include "data/packs/bible_library.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/services/passage.h"
#include "data/services/search.h"
#include "data/study_data.h"
#include "host/databases.h"
#include "p50.h"
#include "pack/writer/bible_writer.h"
#include "support/temp_dir.h"

namespace {

using namespace kalamo;
using kalamo::testing::ScopedEnv;
using kalamo::testing::TempDir;
using nlohmann::json;

const std::vector<std::string> kWords = {
    "amor",   "graça",      "fé",      "senhor",  "povo",     "terra", "céu",     "palavra",
    "vida",   "luz",        "caminho", "verdade", "espírito", "reino", "pai",     "filho",
    "mundo",  "coração",    "paz",     "justiça", "glória",   "nome",  "casa",    "cidade",
    "homens", "discípulos", "mar",     "monte",   "pão",      "água",  "sangue",  "cruz",
    "pedra",  "templo",     "lei",     "profeta", "servo",    "rei",   "alegria", "esperança"};

// 24 words: about a third common words of the list above, the rest drawn from a few thousand
// rarer made-up words, so that a two-word query matches a few percent of the verses, as in a
// real Bible.
std::string verseText(int seed) {
  static const char* const syllables[] = {"ba", "de", "li",  "mo",  "nu",  "ra",  "se", "ti",
                                          "vo", "za", "cri", "pla", "tro", "gen", "sal"};
  std::string text;
  unsigned x = static_cast<unsigned>(seed) * 2654435761u;
  for (int i = 0; i < 24; ++i) {
    x = x * 1103515245u + 12345u;
    const unsigned r = x >> 8;
    if (i > 0) text += ' ';
    if (r % 3 == 0) {
      text += kWords[(r / 3) % kWords.size()];
    } else {
      for (unsigned k = 0, w = r / 3; k < 3; ++k, w /= 15) text += syllables[w % 15];
    }
  }
  return text + ".";
}

// The New Testament shape: books 40-66, chapters of 30 verses (John 3 has 36).
void writeBible(const std::filesystem::path& dir, const std::string& id, const std::string& lang,
                int salt) {
  pack::BibleWriter w(dir / (id + ".db"), {id, lang, "ltr", id, id, "2024", {}});
  const int chapters[] = {28, 16, 24, 21, 28, 16, 16, 13, 6, 6, 4, 4, 5, 3,
                          6,  4,  3,  1,  13, 5,  5,  3,  5, 1, 1, 1, 22};
  for (int book = 40; book <= 66; ++book)
    for (int c = 1; c <= chapters[book - 40]; ++c) {
      const int verses = book == 43 && c == 3 ? 36 : 30;
      for (int v = 1; v <= verses; ++v)
        w.addVerse({book, c, v, c, v, verseText(salt + book * 10000 + c * 100 + v)});
    }
  w.finish();
}

struct Desk {
  TempDir dir;
  ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  host::Databases databases;
  std::vector<std::shared_ptr<data::DatabaseClient>> packs;
  std::unique_ptr<data::DatabaseClient> user;
  data::StudyData study;

  Desk() {
    const auto packsDir = dir.path() / "packs";
    std::filesystem::create_directories(packsDir);
    writeBible(packsDir, "ara", "pt", 1);
    writeBible(packsDir, "web", "en", 2);
    writeBible(packsDir, "kjv", "en", 3);
    writeBible(packsDir, "tischendorf", "grc", 4);
    for (const char* id : {"ara", "kjv", "tischendorf", "web"})
      packs.push_back(data::DatabaseClient::openPack(databases, id));
    study.bible = data::BibleLibrary::open(packs);
    user = data::DatabaseClient::openUser(databases);
    data::runMigrations(*user);
    study.notes = std::make_shared<data::NotesRepo>(*user);
    study.marks = std::make_shared<data::MarksRepo>(*user);
    study.textMarks = std::make_shared<data::TextMarksRepo>(*user);
    study.ink = std::make_shared<data::InkRepo>(*user);
  }

  void addChapterRecords() {
    for (int i = 0; i < 20; ++i)
      study.notes->create(
          {43, 3, 1 + i, 2 + i, "Nota sobre [[Jo 3:16|o amor]] e " + verseText(i), {}, {}, {}});
    for (int v = 1; v <= 25; ++v) {
      study.marks->set(43, 3, v, "highlight", "yellow");
      study.marks->set(43, 3, v, "underline", "blue");
    }
    for (int i = 0; i < 30; ++i)
      study.ink->set({"", 43, 3, 1 + i, "pen", "#224466", 2.5,
                      R"({"pts":[[10,10,50],[40,12,60],[80,15,70],[120,18,60]]})"});
  }

  void addNotes(int count) {
    for (int i = 0; i < count; ++i)
      study.notes->create({40 + i % 27, 1, 1 + i % 30, {}, verseText(100000 + i), {}, {}, {}});
  }
};

Desk& desk() {
  static Desk* d = [] {
    auto* made = new Desk();
    made->addChapterRecords();
    made->addNotes(10000 - 20);
    return made;
  }();
  return *d;
}

void BM_GetPassage(benchmark::State& state) {
  Desk& d = desk();
  const json request{{"ref", "Jo 3"}, {"version", "ara"}, {"parallel", {"web", "kjv"}}};
  const json first = data::getPassage(d.study, request);
  if (!first["ok"] || first["columns"].size() != 4 || first["notes"].size() != 20 ||
      first["marks"].size() != 50 || first["ink"].size() != 30) {
    state.SkipWithError("unexpected passage view");
    return;
  }
  bench::timeCalls(state, [&] { benchmark::DoNotOptimize(data::getPassage(d.study, request)); });
}
BENCHMARK(BM_GetPassage)->Unit(benchmark::kMicrosecond);

void BM_SearchBible(benchmark::State& state) {
  Desk& d = desk();
  const json request{{"query", "graça verdade"}, {"version", "ara"}};
  const json first = data::searchBible(d.study, request);
  state.counters["verses"] = static_cast<double>(first["verses"].size());
  state.counters["notes"] = static_cast<double>(first["notes"].size());
  bench::timeCalls(state, [&] { benchmark::DoNotOptimize(data::searchBible(d.study, request)); });
}
BENCHMARK(BM_SearchBible)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
