// The notes as a Markdown folder with 10,000 notes (dialect features, wiki links, a sermon in
// every ten, an image in every hundred) on a real WAL user database and real files: the export
// into a new folder and into a .zip, and the import of that folder into an empty database (all
// added) and into the one that holds the notes (all kept). Each repetition runs once; read the
// median row. The figures asked for: export <= 2 s, import <= 3 s.

#include <benchmark/benchmark.h>

#include <memory>

#include "data/attachments/blob_store.h"
#include "data/attachments/sha256_hex.h"
#include "data/markdown/note_folder.h"
#include "data/repos/notes_repo.h"
#include "data/services/notes_markdown.h"
#include "data/study_data.h"
#include "data/support.h"
#include "data/sync/sync_repo.h"
#include "support/temp_dir.h"

namespace {

using namespace kalamo;

constexpr int kNotes = 10'000;
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(20'000, 'x');

data::SyncFile notesFile() {
  data::SyncFile file;
  for (int i = 0; i < kNotes; ++i) {
    data::SyncNote n;
    n.id = "nota-" + std::to_string(i);
    n.book = 1 + i % 66;
    n.chapter = 1 + i / 66 % 20;
    n.verseStart = 1 + i % 7;
    n.verseEnd = n.verseStart + i % 3;
    n.body = "# Estudo " + std::to_string(i) +
             "\n\n**Graça** e *fé* em [[João 3:16]] e [[Romanos 8:28|tudo coopera]]; veja "
             "[[Graça]].\n\n- um ponto\n- [ ] aplicar\n> Porque Deus amou o mundo de tal "
             "maneira que deu o seu Filho unigênito.\n\n![[Salmos 23:1-3]]\n";
    if (i % 100 == 0) n.body += "![Foto](anexo:foto" + std::to_string(100000000000 + i) + ")\n";
    n.kind = i % 10 == 0 ? "sermon_heard" : "note";
    if (i % 10 == 0) {
      n.eventDate = "2026-01-04";
      n.source = "Pr. João, Igreja Central";
    }
    n.createdAt = 1'750'000'000'000 + i * 1000LL;
    n.stamp.updatedAt = n.createdAt + 500;
    file.notes.push_back(std::move(n));
    if (i % 100 == 0) {
      data::SyncAttachment a;
      a.id = "foto" + std::to_string(100000000000 + i);
      a.kind = "image";
      a.mime = "image/png";
      a.name = "Foto " + std::to_string(i) + ".png";
      a.size = static_cast<std::int64_t>(kPng.size());
      a.sha256 = data::sha256Hex(kPng);
      a.createdAt = 1'750'000'000'000;
      a.stamp.updatedAt = a.createdAt;
      file.attachments.push_back(std::move(a));
    }
  }
  return file;
}

// A user database holding the notes, its attachment bytes and a StudyData over it.
struct Desk {
  Desk() {
    data.sync = std::make_shared<data::SyncRepo>(db.client());
    data.notes = std::make_shared<data::NotesRepo>(db.client());
    data.sync->merge(notesFile());
    for (const auto& a : notesFile().attachments) blobs.putBlob(a.id, kPng, a.mime);
  }
  testing::UserDb db;
  testing::TempDir blobDir;
  data::BlobStore blobs{blobDir.path()};
  data::StudyData data;
};

// An empty user database.
struct EmptyDesk {
  EmptyDesk() {
    data.sync = std::make_shared<data::SyncRepo>(db.client());
    data.notes = std::make_shared<data::NotesRepo>(db.client());
  }
  testing::UserDb db;
  testing::TempDir blobDir;
  data::BlobStore blobs{blobDir.path()};
  data::StudyData data;
};

void ExportToFolder(benchmark::State& state) {
  Desk desk;
  testing::TempDir out;
  for (auto _ : state) {
    const auto report = data::exportNotesMarkdown(desk.data, desk.blobs, out.path());
    state.counters["notes"] = static_cast<double>(report.notes);
  }
}

void ExportToZip(benchmark::State& state) {
  Desk desk;
  for (auto _ : state) {
    data::ZipWriter zip;
    data::exportNotesMarkdown(desk.data, desk.blobs, zip, "Kalamo notas");
    state.counters["zip_mb"] = static_cast<double>(zip.finish().size()) / 1048576.0;
  }
}

// The folder an export of the notes wrote, made once.
const std::filesystem::path& exportedFolder() {
  static testing::TempDir out;
  static const std::filesystem::path folder = [] {
    Desk desk;
    return out.path() / data::exportNotesMarkdown(desk.data, desk.blobs, out.path()).folder;
  }();
  return folder;
}

void ImportIntoEmpty(benchmark::State& state) {
  const auto& folder = exportedFolder();
  for (auto _ : state) {
    state.PauseTiming();
    auto desk = std::make_unique<EmptyDesk>();
    state.ResumeTiming();
    const auto report = data::importNotesMarkdown(desk->data, desk->blobs, folder);
    state.counters["added"] = static_cast<double>(report.merge.notes.added);
    state.PauseTiming();
    desk.reset();
    state.ResumeTiming();
  }
}

void ImportAllKept(benchmark::State& state) {
  const auto& folder = exportedFolder();
  Desk desk;
  for (auto _ : state) {
    const auto report = data::importNotesMarkdown(desk.data, desk.blobs, folder);
    state.counters["kept"] = static_cast<double>(report.merge.notes.kept);
  }
}

BENCHMARK(ExportToFolder)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ExportToZip)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ImportIntoEmpty)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);
BENCHMARK(ImportAllKept)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
