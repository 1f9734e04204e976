// The notes as a Markdown folder, over real packs, a real user database and real files: the
// round trip into an empty data folder (by folder and by .zip), the files an export writes,
// folders written by other programs, updates by id, and the bad input an import must survive.

#include "data/services/notes_markdown.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/attachments/sha256_hex.h"
#include "data/markdown/note_folder.h"
#include "data/markdown/note_markdown.h"
#include "data/services/sync.h"
#include "data/study_packs.h"
#include "data/study_service.h"
#include "data/support.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "host/databases.h"
#include "support/temp_dir.h"

namespace kalamo::data {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

constexpr std::int64_t kDay = 86'400'000;
constexpr std::int64_t kT0 = 1'767'225'600'000;  // 2026-01-01T00:00:00Z

// "\x89PNG..." and "RIFF....WAVE": bytes that pass as an image and as audio.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "imagem-de-teste";
// Has the same image signature as kPng but a different tail, so it also passes as an image yet has
// another SHA-256. The import tests need two pictures that are not duplicates of each other.
const std::string kOtherPng = std::string("\x89PNG\r\n\x1a\n", 8) + "outra-imagem";
const std::string kWav = "RIFF\x24\x00\x00\x00WAVEfmt audio";

// Binary mode keeps CRLF and other raw bytes as they are on disk, which the exact comparisons
// below rely on. A file that can't be opened reads as an empty string instead of failing.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Creates missing parent folders and replaces the whole file. The temporary stream closes at the
// end of its statement, so the bytes are written out before the caller resizes the file, changes
// its time or imports it.
void writeFile(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

// One device: a data directory with a Bible pack, its study service and its attachment store.
// The data is opened at once, so a second Desk can point KALAMO_DATA_DIR elsewhere.
class Desk {
 public:
  // The members below are built before this body runs, so the environment already points at dir_.
  // The pack is written before open(), so that it is in place when the service opens the data
  // folder.
  Desk() {
    kalamo::testing::writeBiblePack(kalamo::testing::packFile(dir_.path(), "ara"), "ara");
    data_ = service_.open();
  }
  StudyData& data() { return *data_; }
  BlobStore& blobs() { return blobs_; }
  // The result may hold tombstones too, which is why the helpers below check deletedAt before they
  // use a note.
  SyncFile all() { return data_->sync->exportAll(); }
  // Goes through the sync merge rather than creating notes one by one, so the records keep the ids
  // and timestamps the test chose.
  void seed(const SyncFile& file) { data_->sync->merge(file); }

 private:
  // Declaration order matters: the folder must exist before env_ takes its path, and env_ must be
  // set before the databases and the service are built. Destruction runs backwards, so data_ is
  // released first and the folder goes last.
  kalamo::testing::TempDir dir_;
  kalamo::testing::ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  host::Databases databases_;
  StudyService service_{databases_};
  BlobStore blobs_{blobStoreFolder(dir_.path())};
  std::shared_ptr<StudyData> data_;
};

// Builds a plain note; the verse range includes both ends, and fields not set here keep their
// defaults. sermon() starts from it and then overrides the kind.
SyncNote note(std::string id, std::int64_t book, std::int64_t chapter, std::int64_t vs,
              std::int64_t ve, std::string body, std::int64_t created, std::int64_t updated) {
  SyncNote n;
  n.id = std::move(id);
  n.book = book;
  n.chapter = chapter;
  n.verseStart = vs;
  n.verseEnd = ve;
  n.body = std::move(body);
  n.kind = "note";
  n.createdAt = created;
  n.stamp.updatedAt = updated;
  return n;
}

SyncNote sermon(std::string id, const char* kind, std::string body, const char* date,
                std::optional<std::string> source) {
  // Both times carry odd milliseconds, so a round trip that rounded to seconds would show up in
  // the comparison. The passage is the same for every sermon, which leaves date and title to tell
  // their files apart.
  SyncNote n = note(std::move(id), 45, 8, 28, 28, std::move(body), kT0 + 5 * kDay + 123,
                    kT0 + 6 * kDay + 456);
  n.kind = kind;
  n.eventDate = date;
  n.source = std::move(source);
  return n;
}

SyncAttachment attachment(std::string id, std::string name, std::string mime,
                          const std::string& bytes, std::optional<std::int64_t> duration = {}) {
  SyncAttachment a;
  a.id = std::move(id);
  // Reads mime before the next line moves it away; in the other order the prefix test would look
  // at a moved-from string.
  a.kind = mime.starts_with("image/") ? "image" : "audio";
  a.mime = std::move(mime);
  a.name = std::move(name);
  // Size and hash are computed from the same bytes the tests put in the blob store, so record and
  // content agree and equal pictures can be recognised by SHA-256.
  a.size = static_cast<std::int64_t>(bytes.size());
  a.durationMs = duration;
  a.sha256 = sha256Hex(bytes);
  a.createdAt = kT0 + 7;
  a.stamp.updatedAt = kT0 + 9;
  return a;
}

// A set with every feature of the note dialect, both sermon kinds, notes on several books and
// attachments (one shared by two notes, one audio, one whose name needs encoding in a link).
SyncFile generatedSet() {
  // Eight notes, seven of them live, and two attachments: the totals 7 and 2 in the export and
  // import expectations come from here, so adding a record means changing those numbers.
  SyncFile f;
  // A body refers to an attachment as anexo: plus its id. The export has to turn that into a
  // relative path, and the import has to turn it back.
  f.notes.push_back(note("a1", 45, 8, 1, 4,
                         "# A nova vida\n\n**Nenhuma condenação** para os que estão em *Cristo*; "
                         "veja [[João 3:16]] e [[Graça|a graça]].\n\n- um\n- [ ] tarefa\n"
                         "  - [x] feita\n1. primeiro\n2) segundo\n> citação\n---\n"
                         "![[Romanos 8:28-30]]\n![Foto do culto](anexo:foto00000000001)\n"
                         "`código` ~~riscado~~ ==marca== <u>sub</u> <font=hand>à mão</font>\n"
                         "\\*literal\\* [site](https://exemplo.org/a_(b)) [[Fé]]\n",
                         kT0 + 100, kT0 + 2 * kDay + 1));
  // Same passage, day and title as a1, so both notes would get one file name and the export has to
  // number the second.
  f.notes.push_back(
      note("a2", 45, 8, 1, 4, "# A nova vida\nmesmo título, outro texto", kT0 + 200, kT0 + 300));
  // The CRLF endings, the trailing spaces and the pair of --- lines must come back byte for byte;
  // those lines belong to the body and must not be read as front matter. The photo is the one a1
  // links.
  f.notes.push_back(note("a3", 43, 3, 16, 16,
                         "Linhas CRLF\r\ncom espaço no fim   \r\n\r\n---\nnão é cabeçalho\n---\n"
                         "![Foto de novo](anexo:foto00000000001) e "
                         "![Gravação: 12/05 (culto)](anexo:audio0000000001)",
                         kT0 + 400, kT0 + 500));
  // Starts with blank lines, so the title has to come from the first line with text, and that line
  // holds characters that can't go into the file name.
  f.notes.push_back(note("a4", 19, 23, 1, 6, "\n\n  começa com linhas vazias: * / \\ ? < > |",
                         kT0 + 600, kT0 + 700));
  // With an empty body, the title falls back to the source. Its colon has to be quoted in YAML and
  // dropped from the file name.
  f.notes.push_back(sermon("s1", "sermon_heard", "", "2026-01-04", "Pr. João: Igreja Central"));
  // For a preached sermon the same source field is exported as a place, not as a preacher.
  f.notes.push_back(sermon("s2", "sermon_preached", "Pontos\n1. fé", "2026-01-05", "Célula"));
  f.notes.push_back(sermon("s3", "sermon_heard", "sem fonte", "2026-01-06", std::nullopt));
  // A tombstone: the export leaves it out, which is why eight notes give seven files.
  SyncNote gone = note("d1", 45, 8, 2, 2, "apagada", kT0, kT0 + 1);
  gone.stamp.deletedAt = kT0 + 1;
  f.notes.push_back(gone);
  f.attachments.push_back(attachment("foto00000000001", "Foto do culto.png", "image/png", kPng));
  // The name has a colon, a slash and no extension, so the exported file gets a cleaned name with
  // .wav added. The name and the duration in the record must still survive the round trip.
  f.attachments.push_back(
      attachment("audio0000000001", "Gravação: 12/05 (culto)", "audio/wav", kWav, 3210));
  return f;
}

// The sync file holds only the records, so the bytes are stored separately under the same ids.
// Those ids are fixed here, which ties this helper to the attachments of generatedSet().
void seedWithBytes(Desk& desk, const SyncFile& file) {
  desk.seed(file);
  desk.blobs().putBlob("foto00000000001", kPng, "image/png");
  desk.blobs().putBlob("audio0000000001", kWav, "audio/wav");
}

std::vector<SyncNote> liveNotes(const SyncFile& f) {
  std::vector<SyncNote> out;
  for (const SyncNote& n : f.notes)
    if (!n.stamp.deletedAt) out.push_back(n);
  return out;
}

// The live notes and the attachments as JSON, which prints readably when a comparison fails.
std::string recordsOf(const SyncFile& f) {
  SyncFile kept;
  // Tombstones are dropped on both sides of the comparison: the exported folder has no file for a
  // deleted note, so the target can't know of it.
  kept.notes = liveNotes(f);
  kept.attachments = f.attachments;
  return syncFileJson(kept).dump(1);
}

// The files of a folder, relative path -> bytes.
std::map<std::string, std::string> filesOf(const fs::path& root) {
  // The map sorts by bytes, so the result doesn't depend on directory order. That is why "A nova
  // vida (2).md" comes before "A nova vida.md" (a space sorts before a dot) and why Índice.md
  // follows the dated files.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      out[fs::relative(e.path(), root).generic_string()] = readFile(e.path());
  return out;
}

class NotesMarkdownTest : public ::testing::Test {
 protected:
  // POSIX counts the offset westwards, so this zone is three hours behind UTC. A time just after
  // midnight UTC falls on the day before locally, which shows whether names and dates use the
  // local day.
  kalamo::testing::ScopedTimeZone tz_{"<-03>3"};
  kalamo::testing::TempDir out_;
};

TEST_F(NotesMarkdownTest, ExportThenImportIntoAnEmptyDataFolderGivesTheSameNotes) {
  Desk source;
  seedWithBytes(source, generatedSet());
  const SyncFile before = source.all();

  // Both passes export the same source but import into a new Desk, so the second pass can't profit
  // from what the first brought in.
  for (const bool zip : {false, true}) {
    SCOPED_TRACE(zip ? "zip" : "folder");
    MarkdownExport exported;
    std::unique_ptr<FolderReader> reader;
    if (zip) {
      ZipWriter writer;
      exported = exportNotesMarkdown(source.data(), source.blobs(), writer, "Kalamo notas");
      reader = readZip(writer.finish());
    } else {
      exported = exportNotesMarkdown(source.data(), source.blobs(), out_.path());
      reader = readFolder(out_.path() / exported.folder);
    }
    EXPECT_EQ(exported.notes, 7);
    EXPECT_EQ(exported.attachments, 2);
    // The streamed front() is evaluated only when the expectation fails, so it isn't called on an
    // empty list.
    EXPECT_TRUE(exported.problems.empty()) << exported.problems.front();

    Desk target;
    const MarkdownImport imported = importNotesMarkdown(target.data(), target.blobs(), *reader);
    EXPECT_TRUE(imported.problems.empty()) << imported.problems.front();
    EXPECT_EQ(imported.message, "7 notas novas.") << nlohmann::json(imported).dump();
    EXPECT_EQ(imported.merge.attachments.added, 2);
    const SyncFile after = target.all();
    // Compares whole records as JSON, ids and timestamps included, so a value lost in the front
    // matter fails here even when the text is right.
    EXPECT_EQ(recordsOf(after), recordsOf(before)) << "bodies, passages, dates, attachments";
    EXPECT_EQ(target.blobs().get("foto00000000001"), kPng);
    EXPECT_EQ(target.blobs().get("audio0000000001"), kWav);
    EXPECT_FALSE(target.blobs().isUploaded("foto00000000001")) << "this device sends it again";

    // Reads the same files a second time: each note must be matched to the one already here, so
    // nothing is added or updated.
    const MarkdownImport again = importNotesMarkdown(target.data(), target.blobs(), *reader);
    EXPECT_EQ(again.message, "Nada novo: este aparelho já estava em dia.");
    EXPECT_EQ(target.all().attachments.size(), 2u) << "no attachment twice";
  }
}

TEST_F(NotesMarkdownTest, ExportWritesReadableNamesFrontMatterIndexesAndAttachments) {
  Desk desk;
  seedWithBytes(desk, generatedSet());
  const MarkdownExport first = exportNotesMarkdown(desk.data(), desk.blobs(), out_.path());
  EXPECT_EQ(first.folder, markdownExportName(systemNowMs()));
  EXPECT_EQ(first.message, "7 notas e 2 anexos exportados para " + first.folder + ".");
  const auto files = filesOf(out_.path() / first.folder);

  std::vector<std::string> names;
  for (const auto& [path, bytes] : files) names.push_back(path);
  // Plain notes are named by the local day of creation: a1 was made 100 ms after kT0, which is
  // 21:00 on 31 December 2025 locally. Sermons use their own event date. The title is the first
  // line with text, so s2 gives Pontos although it has a source, while s1 has no body and uses its
  // source.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "19 Salmos/2025-12-31 Salmos 23.1-6 começa com linhas vazias.md",
                       "19 Salmos/Índice.md",
                       "43 João/2025-12-31 João 3.16 Linhas CRLF.md",
                       "43 João/Índice.md",
                       "45 Romanos/2025-12-31 Romanos 8.1-4 A nova vida (2).md",
                       "45 Romanos/2025-12-31 Romanos 8.1-4 A nova vida.md",
                       "45 Romanos/2026-01-04 Romanos 8.28 Pr. João Igreja Central.md",
                       "45 Romanos/2026-01-05 Romanos 8.28 Pontos.md",
                       "45 Romanos/2026-01-06 Romanos 8.28 sem fonte.md",
                       "45 Romanos/Índice.md",
                       "anexos/Foto do culto.png",
                       "anexos/Gravação 12 05 (culto).wav",
                   }))
      << "dates in the device's zone, \":\" and refused characters dropped, collisions numbered";

  const std::string& heard =
      files.at("45 Romanos/2026-01-04 Romanos 8.28 Pr. João Igreja Central.md");
  // Five days and 123 ms after kT0 is 2026-01-06T00:00:00.123Z; three hours earlier is 21:00 on
  // the 5th. The offset is written out, so the exact instant can be read back in another zone.
  EXPECT_THAT(heard, HasSubstr("\nkind: sermon_heard\nref: Romanos 8:28\nbook: 45\nchapter: 8\n"
                               "verses: 28\ncreated: 2026-01-05T21:00:00.123-03:00\n"));
  // The preacher is quoted because a colon followed by a space would start a mapping in YAML; the
  // place below has no such character and stays bare.
  EXPECT_THAT(heard, HasSubstr("\ndate: 2026-01-04\npreacher: \"Pr. João: Igreja Central\"\n"));
  EXPECT_THAT(files.at("45 Romanos/2026-01-05 Romanos 8.28 Pontos.md"),
              HasSubstr("\nplace: Célula\n"));
  const std::string& main = files.at("45 Romanos/2025-12-31 Romanos 8.1-4 A nova vida.md");
  // Links to passages don't become topics: João 3:16 and Romanos 8:28-30 are left out, Graça and
  // Fé stay. The tags are the same words in lower case without accents.
  EXPECT_THAT(main, HasSubstr("\ntopics: [Graça, Fé]\ntags: [graca, fe]\n"));
  // Notes sit one level down in a book folder, so the path climbs with ../ first; the space is
  // encoded to keep the link target in one piece.
  EXPECT_THAT(main, HasSubstr("![Foto do culto](../anexos/Foto%20do%20culto.png)\n"));
  EXPECT_THAT(main, HasSubstr("[[João 3:16]] e [[Graça|a graça]]")) << "wiki links as written";
  // Parentheses are encoded as well, since a bare one could end the link target early, while
  // accented letters stay readable.
  EXPECT_THAT(files.at("43 João/2025-12-31 João 3.16 Linhas CRLF.md"),
              HasSubstr("(../anexos/Gravação%2012%2005%20%28culto%29.wav)"));
  // The index follows the passages and keeps the colon that file names lose. The round trip above
  // imports folders with such files and still counts seven notes, so an index doesn't turn into a
  // note.
  EXPECT_EQ(files.at("45 Romanos/Índice.md"),
            "---\nkind: index\nbook: 45\n---\n# Romanos\n\n"
            "- [Romanos 8:1-4 · A nova vida](2025-12-31%20Romanos%208.1-4%20A%20nova%20vida.md)\n"
            "- [Romanos 8:1-4 · A nova "
            "vida](2025-12-31%20Romanos%208.1-4%20A%20nova%20vida%20%282%29.md)\n"
            "- [Romanos 8:28 · Pr. João: Igreja "
            "Central](2026-01-04%20Romanos%208.28%20Pr.%20João%20Igreja%20Central.md)\n"
            "- [Romanos 8:28 · Pontos](2026-01-05%20Romanos%208.28%20Pontos.md)\n"
            "- [Romanos 8:28 · sem fonte](2026-01-06%20Romanos%208.28%20sem%20fonte.md)\n");

  const MarkdownExport second = exportNotesMarkdown(desk.data(), desk.blobs(), out_.path());
  EXPECT_EQ(second.folder, first.folder + " (2)") << "an earlier export is never overwritten";
  // Reading the first folder again after the second export shows that none of its files was
  // changed, removed or added.
  EXPECT_EQ(filesOf(out_.path() / first.folder), files);
}

// A live note by its body, or none.
std::optional<SyncNote> noteWithBody(const SyncFile& f, const std::string& body) {
  // Compares the body byte for byte, so line endings and trailing newlines count. The first match
  // is returned as a copy.
  for (const SyncNote& n : f.notes)
    if (!n.stamp.deletedAt && n.body == body) return n;
  return std::nullopt;
}

TEST_F(NotesMarkdownTest, ForeignMarkdownBecomesNotesOnTheFirstPassageNamed) {
  const fs::path vault = out_.path() / "Cofre";
  // Here the file name alone gives the passage, with a dot where a reference normally has a colon,
  // since some systems refuse colons in file names.
  writeFile(vault / "Estudos" / "Romanos 8.28 - tudo coopera.md", "Tudo coopera para o bem.\n");
  // This name cites no chapter, so the first line has to supply the passage. That line stays in
  // the body, and so does its CRLF.
  writeFile(vault / "Estudos" / "Salmo do pastor.md",
            "Salmos 23:1-4 hoje\r\nO Senhor é meu pastor.");
  // One picture is linked twice with two spellings of its path, and another in angle brackets
  // because of the space. The PDF link must stay as written.
  writeFile(vault / "Obsidian.md",
            "---\ntags: [fé, estudo]\ncreated: 2025-03-02\n---\nJoão 3:16\n![](imgs/foto.png) "
            "![foto de novo](./imgs/foto.png) ![](<imgs/outra foto.png>) [pdf](docs/a.pdf)\n");
  writeFile(vault / "imgs" / "foto.png", kPng);
  writeFile(vault / "imgs" / "outra foto.png", kOtherPng);
  // Neither the name nor the first line cites a passage, so this file makes no note and is the one
  // problem reported.
  writeFile(vault / "Oração.md", "Senhor, ensina-nos a orar.");
  // This file and the next cite a passage but must not be read: one lies in a hidden folder, the
  // other isn't .md. That leaves four Markdown files, and without Oração.md three notes.
  writeFile(vault / ".obsidian" / "config.md", "Romanos 1:1 configuração escondida");
  writeFile(vault / "leia-me.txt", "Romanos 1:1 não é Markdown");

  Desk desk;
  SyncFile here;
  // The device already holds the bytes of foto.png under another name and id, so the import has to
  // link to this record instead of attaching a copy.
  here.attachments.push_back(attachment("ja0000000000aqui", "já aqui.png", "image/png", kPng));
  desk.seed(here);
  desk.blobs().putBlob("ja0000000000aqui", kPng, "image/png");

  const MarkdownImport first = importNotesMarkdown(desk.data(), desk.blobs(), vault);
  EXPECT_EQ(first.files, 4);
  EXPECT_EQ(first.message, "3 notas novas.");
  ASSERT_EQ(first.problems.size(), 1u);
  EXPECT_THAT(first.problems[0], HasSubstr("“Oração.md”: nem o nome nem a primeira linha citam"));

  const SyncFile all = desk.all();
  const auto coopera = noteWithBody(all, "Tudo coopera para o bem.\n");
  ASSERT_TRUE(coopera);
  EXPECT_EQ(std::tuple(coopera->book, coopera->chapter, coopera->verseStart), std::tuple(45, 8, 28))
      << "the passage of the file name";
  const auto pastor = noteWithBody(all, "Salmos 23:1-4 hoje\r\nO Senhor é meu pastor.");
  ASSERT_TRUE(pastor);
  EXPECT_EQ(std::tuple(pastor->book, pastor->verseStart, pastor->verseEnd), std::tuple(19, 1, 4))
      << "the passage of the first line";
  EXPECT_EQ(pastor->kind, "note");

  ASSERT_EQ(all.attachments.size(), 2u) << "the same bytes are attached once";
  // The import chooses the id of the new attachment, so the test takes whichever of the two isn't
  // the seeded one, without relying on their order.
  const SyncAttachment& other =
      all.attachments[0].id == "ja0000000000aqui" ? all.attachments[1] : all.attachments[0];
  EXPECT_EQ(other.name, "outra foto.png");
  EXPECT_EQ(desk.blobs().get(other.id), kOtherPng);
  const auto obsidian =
      noteWithBody(all,
                   "João 3:16\n![](anexo:ja0000000000aqui) ![foto de novo](anexo:ja0000000000aqui) "
                   "![](<anexo:" +
                       other.id + ">) [pdf](docs/a.pdf)\n");
  ASSERT_TRUE(obsidian) << "front matter dropped, images re-attached by SHA-256, other links kept";
  // A date without a time counts as midnight in the local zone, here 03:00 UTC on 2 March.
  EXPECT_EQ(obsidian->createdAt, localMidnightMs(2025, 3, 2));

  const MarkdownImport again = importNotesMarkdown(desk.data(), desk.blobs(), vault);
  EXPECT_EQ(again.message, "Nada novo: este aparelho já estava em dia.");
  // These files carry no id, yet the second import matches all three to the notes made from them.
  EXPECT_EQ(again.merge.notes.kept, 3);
  EXPECT_EQ(liveNotes(desk.all()).size(), 3u) << "importing a folder again adds nothing";
}

// Rewrites `key: value` in a file's front matter.
void setField(const fs::path& file, const std::string& key, const std::string& value) {
  std::string text = readFile(file);
  // The + 1 steps over the line break to the start of the key. The key must already be in the
  // file: a miss gives npos + 1, which is 0, and the first line would be replaced.
  const std::size_t at = text.find("\n" + key + ": ") + 1;
  // Replaces up to the line break but not the break itself, so the fields that follow stay on
  // their own lines.
  text.replace(at, text.find('\n', at) - at, key + ": " + value);
  writeFile(file, text);
}

void setBody(const fs::path& file, const std::string& body) {
  std::string text = readFile(file);
  // Starting at 4 skips the opening ---, so the first match is the line that closes the front
  // matter. The + 5 steps past that match, and the rest of the file is replaced.
  text.replace(text.find("\n---\n", 4) + 5, std::string::npos, body);
  writeFile(file, text);
}

TEST_F(NotesMarkdownTest, FilesWithAnIdUpdateTheirNoteWhenNewerAndNothingIsDeleted) {
  Desk desk;
  SyncFile seed;
  // All five share one passage and one pair of timestamps, so a difference in the result can come
  // only from what is done to their files.
  for (const char* id : {"n-newer", "n-older", "n-edited", "n-same", "n-gone"})
    seed.notes.push_back(note(id, 43, 3, 16, 16, std::string("texto de ") + id, kT0, kT0 + kDay));
  desk.seed(seed);
  const MarkdownExport exported = exportNotesMarkdown(desk.data(), desk.blobs(), out_.path());
  const fs::path root = out_.path() / exported.folder;
  std::map<std::string, fs::path> fileOf;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string text = readFile(e.path());
    const std::size_t at = text.find("\nid: ");
    // Files are looked up by id because their names come from the text. The + 5 skips the line
    // break and "id: "; for n-same the value then ends 11 characters after the match, and 11 - 5
    // gives its six. Files without an id, such as the index, are passed over.
    if (at != std::string::npos)
      fileOf[text.substr(at + 5, text.find('\n', at + 1) - at - 5)] = e.path();
  }
  ASSERT_EQ(fileOf.size(), 5u);

  // Changed in the file with a newer `updated`; changed with an older one; changed by an editor
  // that left `updated` alone (only the file's own time moves); untouched; removed.
  setBody(fileOf["n-newer"], "novo texto");
  setField(fileOf["n-newer"], "updated", isoTimestamp(kT0 + 2 * kDay));
  // The range is stored in two fields, so both are changed to keep the file consistent with
  // itself.
  setField(fileOf["n-newer"], "verses", "16-17");
  setField(fileOf["n-newer"], "ref", "João 3:16-17");
  setBody(fileOf["n-older"], "texto velho");
  setField(fileOf["n-older"], "updated", isoTimestamp(kT0));
  // The edits above gave this file a new modification time, which would make it count as a fresh
  // edit, as for n-edited. Setting it back to that of an untouched file leaves the old date in the
  // front matter to decide.
  fs::last_write_time(fileOf["n-older"], fs::last_write_time(fileOf["n-same"]));
  setBody(fileOf["n-edited"], "editado no Obsidian");
  fs::remove(fileOf["n-gone"]);

  const MarkdownImport imported = importNotesMarkdown(desk.data(), desk.blobs(), root);
  EXPECT_THAT(imported.problems,
              ::testing::ElementsAre(HasSubstr("difere da nota deste aparelho, que mudou depois")));
  // The two updates are n-newer and n-edited; the two kept are n-older, which is also reported,
  // and n-same. n-gone has no file, so it is in neither count.
  EXPECT_EQ(imported.message, "2 notas atualizadas.");
  EXPECT_EQ(imported.merge.notes.kept, 2);
  const SyncFile after = desk.all();
  std::map<std::string, SyncNote> byId;
  for (const SyncNote& n : after.notes) byId[n.id] = n;
  EXPECT_EQ(byId["n-newer"].body, "novo texto");
  EXPECT_EQ(byId["n-newer"].verseEnd, 17);
  EXPECT_EQ(byId["n-newer"].stamp.updatedAt, kT0 + 2 * kDay);
  EXPECT_EQ(byId["n-older"].body, "texto de n-older") << "the newer local note stays";
  EXPECT_EQ(byId["n-edited"].body, "editado no Obsidian");
  // Only a lower bound can be checked, because the new time comes from the clock of the file
  // system and not from the test.
  EXPECT_GT(byId["n-edited"].stamp.updatedAt, kT0 + kDay) << "an edit outside is a new change";
  EXPECT_EQ(byId["n-same"].stamp.updatedAt, kT0 + kDay);
  EXPECT_FALSE(byId["n-gone"].stamp.deletedAt) << "a missing file deletes nothing";
}

// Cites no passage itself; the name "João 3.16 boa.md" supplies it.
const std::string kGood = "Boa nota sobre o amor.";

// One bad thing beside a good note: the import reports the bad thing in one line and still takes
// the good note (and, where the bad thing is only a link, the note around it).
TEST_F(NotesMarkdownTest, BadInputGetsOneLineAndChangesNothingElse) {
  // files maps a path inside the folder to its bytes, and line is the part of the message that
  // must appear. Cases with two notes are those where the note around a bad link is kept, or where
  // the newer of two files with one id wins.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;
    const char* line;
    std::int64_t notes = 1;    // new notes, the good one included
    std::uint64_t sparse = 0;  // "grande.*" files get this size without bytes on disk
  } cases[] = {
      {"not UTF-8",
       {{"Romanos 8.1 latin1.md", "cora\xE7\xE3o"}},
       "“Romanos 8.1 latin1.md”: não está em UTF-8"},
      {"YAML that does not parse",
       {{"a.md", "---\nid: [aberto\nref: João 3:16\n---\ncorpo"}},
       "“a.md”: o cabeçalho YAML tem um erro na linha"},
      {"a field of the wrong form",
       {{"a.md", "---\nid: {a: 1}\n---\nJoão 3:16"}},
       "“a.md”: o campo “id” não é um texto"},
      {"front matter too deep",
       {{"a.md", "---\nx: " + std::string(40, '[') + "\n---\nJoão 3:16"}},
       "“a.md”: o cabeçalho tem níveis demais"},
      {"an id with a line break",
       {{"a.md", "---\nid: \"a\\nb\"\nref: João 3:17\n---\nx"}},
       "não serve (até 64 caracteres, sem quebras de linha"},
      {"an escape YAML reads as a Latin-1 byte",
       {{"a.md",
         "---\nid: x5\nref: João 3:17\nkind: sermon_heard\ndate: 2026-01-04\n"
         "preacher: \"Jo\\Não\"\n---\nx"}},
       "“a.md”: o campo “preacher” tem um caractere inválido"},
      {"an unknown kind",
       {{"a.md", "---\nid: x1\nkind: diario\nref: João 3:16\n---\nx"}},
       "“a.md”: o tipo “diario” não existe"},
      {"a passage that is none",
       {{"a.md", "---\nid: x2\nref: Livro Nenhum 9\n---\nx"}},
       "“a.md”: a passagem “Livro Nenhum 9” não foi entendida"},
      {"a book outside the catalogue",
       {{"a.md", "---\nid: x3\nbook: 99\nchapter: 1\n---\nx"}},
       "“a.md”: Livro inválido: 99"},
      {"a sermon without its date",
       {{"a.md", "---\nid: x4\nkind: sermon_heard\nref: João 3:16\n---\nx"}},
       "“a.md”: informe a data do sermão"},
      {"an empty note",
       {{"João 3.17.md", "  \n"}},
       "“João 3.17.md”: a anotação não pode ficar vazia"},
      {"a 50 MB file",
       {{"grande.md", ""}},
       "“grande.md”: tem 50.0 MB, e uma nota pode ter até 1 MB",
       1,
       50 * 1024 * 1024},
      {"a link out of the folder",
       {{"João 3.17.md", "![segredo](../fora/segredo.png)"}},
       "“João 3.17.md”: o link para “../fora/segredo.png” aponta para fora da pasta e foi "
       "recusado.",
       2},
      {"an encoded link out of the folder",
       {{"João 3.17.md", "![s](..%2F..%2Fetc%2Fsegredo.png)"}},
       "aponta para fora da pasta e foi recusado.",
       2},
      {"an absolute link",
       {{"João 3.17.md", "![s](/etc/segredo.png)"}},
       "o link para “/etc/segredo.png” aponta para fora da pasta",
       2},
      {"a file: link",
       {{"João 3.17.md", "![s](file:///etc/segredo.png)"}},
       "aponta para fora da pasta",
       2},
      {"a Windows drive",
       {{"João 3.17.md", "![s](C:\\Users\\segredo.png)"}},
       "aponta para fora da pasta",
       2},
      {"an attachment over the limit",
       {{"João 3.17.md", "![g](grande.png)"}, {"grande.png", ""}},
       "“grande.png” tem 16.0 MB; o limite é 15 MB. O link ficou como estava.",
       2,
       16 * 1024 * 1024},
      {"an image that is none",
       {{"João 3.17.md", "![f](falsa.png)"}, {"falsa.png", "<html>"}},
       "“falsa.png” não é uma imagem que dê para anexar",
       2},
      {"a missing attachment",
       {{"João 3.17.md", "![f](sumiu.png)"}},
       "o anexo “sumiu.png” não está na pasta",
       2},
      {"a note too long, with an image",
       {{"João 3.17.md", "![f](f.png) " + std::string(100'001, 'a')}, {"f.png", kPng}},
       "“João 3.17.md”: o texto passa de 100.000 caracteres"},
      {"two files with one id",
       {{"a.md", "---\nid: mesmo\nref: João 3:17\nupdated: 2026-01-02\n---\nnova"},
        {"b.md", "---\nid: mesmo\nref: João 3:17\nupdated: 2026-01-01\n---\nvelha"}},
       "“b.md” tem o mesmo id que “a.md”; ficou a versão mais nova, “a.md”.",
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Folder and Desk are new for each case, so the number of added notes starts at zero and no
    // earlier file can cause a second problem.
    kalamo::testing::TempDir base;
    const fs::path folder = base / "notas";
    writeFile(folder / "João 3.16 boa.md", kGood);
    // A real picture lies where the first outside link points, so that link must be refused for
    // leaving the folder and can't pass merely because its target is missing.
    writeFile(base / "fora" / "segredo.png", kPng);
    for (const auto& [path, bytes] : c.files) {
      writeFile(folder / path, bytes);
      // Growing the file after it is written gives it the tested size at almost no cost, so the
      // limits are checked without producing 50 MB of text.
      if (path.starts_with("grande.")) fs::resize_file(folder / path, c.sparse);
    }
    Desk desk;
    const MarkdownImport imported = importNotesMarkdown(desk.data(), desk.blobs(), folder);
    // ElementsAre with a single matcher demands exactly one problem, so a second message about the
    // same fault would fail too.
    EXPECT_THAT(imported.problems, ::testing::ElementsAre(HasSubstr(c.line)));
    EXPECT_EQ(imported.merge.notes.added, c.notes);
    EXPECT_TRUE(noteWithBody(desk.all(), kGood));
    // This matters most for the note that is too long: its f.png is a valid image, but it must not
    // be attached when the note itself is refused.
    EXPECT_TRUE(desk.all().attachments.empty()) << "no attachment of a file left out";
    // The store may not have created its folder yet, so both a missing and an empty folder count
    // as no bytes left behind.
    EXPECT_FALSE(fs::exists(desk.blobs().folder()) && !fs::is_empty(desk.blobs().folder()));
  }
}

TEST_F(NotesMarkdownTest, ReadingRefusesWhatLeavesTheFolderAndFoldersTooLargeToTake) {
  kalamo::testing::TempDir outside;
  writeFile(outside / "segredo.png", kPng);
  const fs::path root = out_.path() / "notas";
  writeFile(root / "João 3.16.md", "![](atalho.png)");
  // The first link points at a file and the second at a folder; both targets exist, so they are
  // left out for where they lead and not for being broken.
  fs::create_symlink(outside / "segredo.png", root / "atalho.png");
  fs::create_directory_symlink(outside.path(), root / "pasta-de-fora");
  writeFile(root / "nome-latin1-\xE7.md", "João 3:16");
  const auto listing = readFolder(root);
  EXPECT_EQ(listing->files().size(), 1u);
  // Directory order isn't fixed, so the problems are compared in any order. The stray byte in the
  // last name appears as U+FFFD, which keeps the message itself valid UTF-8.
  EXPECT_THAT(listing->problems(),
              ::testing::UnorderedElementsAre(
                  "“atalho.png” é um atalho para fora da pasta e ficou de fora.",
                  "“pasta-de-fora” é um atalho para fora da pasta e ficou de fora.",
                  "“nome-latin1-\uFFFD.md” tem um nome que não está em UTF-8 e ficou de fora."));

  ZipWriter slip;
  slip.write("../fora.md", "João 3:16 fora", 0);
  // Starts inside the folder but climbs out: dentro, back to the root, then one level above it.
  // Checking only how a name begins would miss this one.
  slip.write("dentro/../../fora2.md", "João 3:16 fora", 0);
  slip.write("dentro/ok.md", "João 3:16 dentro", 0);
  const auto zip = readZip(slip.finish());
  // Must stop the test on failure, since the next line reads the first element.
  ASSERT_EQ(zip->files().size(), 1u);
  EXPECT_EQ(zip->files()[0].path, "dentro/ok.md");
  EXPECT_THAT(zip->problems(),
              ::testing::ElementsAre(
                  "“../fora.md” tem um nome que sai da pasta e ficou de fora.",
                  "“dentro/../../fora2.md” tem um nome que sai da pasta e ficou de fora."));

  ZipWriter many;
  // Twice the limit of 50.000, with empty files to keep the archive small. The refusal has to come
  // as an exception and not as a shortened listing.
  for (int i = 0; i < 100'000; ++i) many.write("n/" + std::to_string(i) + ".md", "", 0);
  try {
    readZip(many.finish());
    ADD_FAILURE() << "100,000 files were listed";
  } catch (const NoteFolderError& e) {
    EXPECT_STREQ(e.what(),
                 "A pasta tem mais de 50.000 arquivos; escolha uma pasta só com as notas.");
  }
  for (const auto& [bytes, message] : std::vector<std::pair<std::string, std::string>>{
           {"não sou um zip", "O arquivo enviado não é um .zip que dê para abrir."}}) {
    try {
      readZip(bytes);
      ADD_FAILURE() << message;
    } catch (const NoteFolderError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  try {
    readFolder(out_.path() / "nenhuma");
    // Reached only if nothing was thrown: a missing folder has to be an error, because an empty
    // listing would look like a folder without notes.
    ADD_FAILURE() << "a missing folder was read";
  } catch (const NoteFolderError& e) {
    EXPECT_THAT(e.what(), HasSubstr("não existe."));
  }
}

}  // namespace
}  // namespace kalamo::data
