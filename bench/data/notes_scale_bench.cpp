// The user database of a long-time reader: 10,000 and 100,000 notes (with a tenth as many verse
// marks, text marks and ink strokes), called through the dispatcher as the page calls it.
//   importSync   the whole sync file as text into an empty database (3 runs)
//   exportSync   the whole sync file (7 runs), beside `sqlite3 -json` reading every note of the
//                same database in the same run, A B A B: the figure is the median ratio
//   listNotes    the notes page's first screen (the newest 40, 15 runs)
// Prints medians in milliseconds and the ratios; `notes_scale_bench --write FILE N` only writes
// the sync file of N notes (for the memory script beside this one).

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "api/core.h"
#include "data/study_packs.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

const std::vector<std::string> kWords = {
    "amor",    "graça",    "fé",      "esperança", "paz",      "justiça", "perdão",
    "oração",  "Senhor",   "Deus",    "Cristo",    "Espírito", "igreja",  "salvação",
    "coração", "verdade",  "caminho", "luz",       "vida",     "palavra", "reino",
    "santo",   "promessa", "aliança", "sabedoria", "alegria",  "consolo", "pastor",
    "pão",     "água",     "glória",  "servo",     "bênção",   "família", "descanso"};

std::string body(std::mt19937& rng) {
  std::string out = "# ";
  const int words = 40 + static_cast<int>(rng() % 60);
  for (int i = 0; i < words; ++i) {
    if (i) out += i % 12 == 0 ? "\n" : " ";
    out += kWords[rng() % kWords.size()];
  }
  if (rng() % 8 == 0) out += " [[Rm 8:28]]";
  return out;
}

// A sync file of `notes` notes and a tenth as many marks, text marks and ink strokes.
std::string syncFile(int notes) {
  std::mt19937 rng(7);
  ordered_json doc = {{"format", "kalamo-sync"}, {"version", 1}, {"exportedAt", 1}};
  ordered_json list = ordered_json::array(), marks = ordered_json::array(),
               textMarks = ordered_json::array(), inks = ordered_json::array();
  const std::int64_t base = 1'700'000'000'000;
  for (int i = 0; i < notes; ++i) {
    const std::int64_t book = 1 + i % 66, chapter = 1 + i / 66 % 20, verse = 1 + i / 1320 % 30;
    const bool sermon = i % 10 == 0;
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", i * 2654435761u, i);
    list.push_back({{"id", id},
                    {"book", book},
                    {"chapter", chapter},
                    {"verseStart", verse},
                    {"verseEnd", verse + i % 3},
                    {"body", body(rng)},
                    {"kind", sermon ? "sermon_heard" : "note"},
                    {"eventDate", sermon ? json("2024-05-12") : json(nullptr)},
                    {"source", sermon ? json("Pr. João, Igreja Central") : json(nullptr)},
                    {"createdAt", base + i * 1000},
                    {"updatedAt", base + i * 1000 + 7},
                    {"deletedAt", i % 50 == 0 ? json(base + i * 1000 + 7) : json(nullptr)}});
    if (i % 10 != 0) continue;
    marks.push_back({{"book", book},
                     {"chapter", chapter},
                     {"verse", 1 + i / 10 % 30},
                     {"style", "highlight"},
                     {"color", "yellow"},
                     {"updatedAt", base + i},
                     {"deletedAt", nullptr}});
    textMarks.push_back({{"id", std::string("tm-") + id},
                         {"book", book},
                         {"chapter", chapter},
                         {"verse", verse},
                         {"translationId", "livre"},
                         {"start", 0},
                         {"end", 12},
                         {"quote", "Porque Deus"},
                         {"style", "underline"},
                         {"color", "blue"},
                         {"lineStyle", "wavy"},
                         {"updatedAt", base + i},
                         {"deletedAt", nullptr}});
    inks.push_back({{"id", std::string("ink-") + id},
                    {"book", book},
                    {"chapter", chapter},
                    {"verse", verse},
                    {"kind", "pen"},
                    {"color", "#1E40AF"},
                    {"width", 2.5},
                    {"data", R"({"pts":[[10,20,50],[14,26,60],[20,31,55],[27,33,40]]})"},
                    {"updatedAt", base + i},
                    {"deletedAt", nullptr}});
  }
  doc["notes"] = std::move(list);
  doc["marks"] = std::move(marks);
  doc["textMarks"] = std::move(textMarks);
  doc["inks"] = std::move(inks);
  return doc.dump();
}

double millisSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Milliseconds of one run of `sqlite3 -json FILE SQL`, its output thrown away.
double sqliteJson(const std::filesystem::path& db, const char* sql) {
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    ::execlp("sqlite3", "sqlite3", "-json", db.c_str(), sql, static_cast<char*>(nullptr));
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "sqlite3 failed\n");
  return millisSince(start);
}

kalamo::api::Reply call(kalamo::api::Core& core, const char* method, json args) {
  kalamo::api::Reply r = core.dispatcher().call(method, std::move(args));
  if (!r.ok) std::fprintf(stderr, "%s: %s\n", method, r.error.c_str());
  return r;
}

struct Figures {
  double importMs, exportMs, sqliteMs, ratio, listMs;
  std::size_t fileBytes;
};

Figures measure(int notes) {
  const std::string file = syncFile(notes);
  std::vector<double> imports;
  Figures f{};
  f.fileBytes = file.size();
  for (int run = 0; run < 3; ++run) {
    kalamo::testing::TempDir dir;
    kalamo::testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
    // The notes page needs a Bible installed.
    kalamo::testing::writeBiblePack(kalamo::testing::packFile(dir.path(), "ara"), "ara");
    kalamo::api::Core core({dir.path()});
    call(core, "device.get", json::array({"kalamo.x"}));  // the core up before the clock starts
    auto start = Clock::now();
    call(core, "importSync", json::array({file}));
    imports.push_back(millisSince(start));
    if (run < 2) continue;

    std::vector<double> exports, sqlite, ratios, lists;
    const std::filesystem::path db = dir.path() / "user.db";
    for (int i = 0; i < 7; ++i) {
      start = Clock::now();
      const kalamo::api::Reply r = call(core, "exportSync", json::array());
      exports.push_back(millisSince(start));
      sqlite.push_back(sqliteJson(db, "SELECT * FROM notes ORDER BY id"));
      ratios.push_back(exports.back() / sqlite.back());
    }
    for (int i = 0; i < 15; ++i) {
      start = Clock::now();
      call(core, "listNotes", json::array({40, {{"offset", 0}}}));
      lists.push_back(millisSince(start));
    }
    f.exportMs = median(exports);
    f.sqliteMs = median(sqlite);
    f.ratio = median(ratios);
    f.listMs = median(lists);
  }
  f.importMs = median(imports);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write") {
    std::ofstream(argv[2], std::ios::binary) << syncFile(std::atoi(argv[3]));
    return 0;
  }
  const Figures small = measure(10'000);
  const Figures large = measure(100'000);
  std::printf("%-28s %12s %12s %10s\n", "median (ms)", "10k notes", "100k notes", "100k/10k");
  const auto row = [](const char* name, double a, double b) {
    std::printf("%-28s %12.1f %12.1f %10.2f\n", name, a, b, b / a);
  };
  row("importSync (empty db)", small.importMs, large.importMs);
  row("exportSync", small.exportMs, large.exportMs);
  row("sqlite3 -json of the notes", small.sqliteMs, large.sqliteMs);
  row("exportSync / sqlite3 -json", small.ratio, large.ratio);
  row("listNotes first screen", small.listMs, large.listMs);
  std::printf("sync file: %.1f MB and %.1f MB\n", small.fileBytes / 1e6, large.fileBytes / 1e6);
  return 0;
}
