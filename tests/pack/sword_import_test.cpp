// The SWORD importer: the .conf reader, the IMP stream, versification and the bad-input cases
// over small modules written here, and the real Debian modules through the real mod2imp (each
// skipped with a message when its package is not installed).

#include "pack/sources/sword_import.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pack/expect_message.h"
#include "pack/sources/source_error.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

namespace fs = std::filesystem;
using testing::queryRows;
using testing::Row;

// A library folder with one module's .conf.
fs::path writeConf(const fs::path& library, const std::string& file, const std::string& text) {
  // The folder has to exist first, because ofstream creates files but no folders.
  // create_directories accepts a folder that is already there, so one library can be written to
  // repeatedly.
  fs::create_directories(library / "mods.d");
  // The unnamed stream closes at the end of this statement, so the text is on disk before a caller
  // gets the path. An earlier file of the same name is overwritten.
  std::ofstream(library / "mods.d" / file) << text;
  return library / "mods.d" / file;
}

// The fixed file name m.conf is what the expected error messages below begin with. Calling this
// again with the same directory replaces the previous conf, which lets the table-driven tests
// share one TempDir.
SwordModule module(const testing::TempDir& dir, const std::string& conf) {
  return readSwordConf(writeConf(dir.path() / "lib", "m.conf", conf), dir.path() / "lib");
}

// Feeds the text in small chunks, as a pipe would.
ImpProducer textProducer(std::string imp, std::string failure = {}) {
  // Both strings are moved into the lambda, so the producer owns its text and can outlive the
  // arguments it was made from.
  return [imp = std::move(imp), failure = std::move(failure)](ImpStream& stream) {
    // Seven bytes is short enough to split keys and markup between calls: "$$$Genesis 1:1\n"
    // arrives as "$$$Gene", then "sis 1:1", then a chunk starting with the newline. substr
    // shortens the last chunk when fewer than 7 bytes remain.
    for (std::size_t at = 0; at < imp.size(); at += 7)
      stream.feed(std::string_view(imp).substr(at, 7));
    // The failure text is handed back after the whole text was fed, so the importer may already
    // have taken in complete entries when it learns that the export failed.
    return failure;
  };
}

// About carries the two notations the reader must resolve: \par for a line break, and a backslash
// at the end of a line that continues the value on the next one.
const char* const kCommentaryConf =
    "[Notes]\nDataPath=./modules/comments/zcom/notes/\nModDrv=zCom\nDescription=Test Notes\n"
    "DistributionLicense=Public Domain\nVersion=1.2\nLang=en\n"
    "About=First line.\\par Second \\\n line.\n";

TEST(SwordConf, ReadsTheFieldsOfAModule) {
  testing::TempDir dir;
  const SwordModule m = module(dir, kCommentaryConf);
  EXPECT_EQ(m.name, "Notes");
  EXPECT_EQ(m.kind, SwordKind::Commentary);
  EXPECT_EQ(m.description, "Test Notes");
  EXPECT_EQ(m.version, "1.2");
  EXPECT_EQ(m.license, "Public Domain");
  // The space after \par is dropped, and the continued line joins with a single space although
  // there is one on each side of the break: "Second \" plus " line." gives "Second line."
  EXPECT_EQ(m.about, "First line.\nSecond line.");
  EXPECT_FALSE(m.locked);
}

// ModDrv alone settles most of these cases, but a dictionary driver needs the Feature line too:
// zLD without one is Topics, while RawLD4 with GreekDef is Strongs. A driver outside the known
// families gives Other instead of an error.
TEST(SwordConf, TellsTheKindsApart) {
  testing::TempDir dir;
  const struct {
    const char* extra;
    SwordKind kind;
  } cases[] = {
      {"ModDrv=zText\n", SwordKind::Bible},
      {"ModDrv=RawCom4\n", SwordKind::Commentary},
      {"ModDrv=zLD\n", SwordKind::Topics},
      {"ModDrv=RawLD4\nFeature=GreekDef\n", SwordKind::Strongs},
      {"ModDrv=RawGenBook\n", SwordKind::Other},
  };
  // DataPath is added to each case because a conf without it is refused before its kind could be
  // compared.
  for (const auto& c : cases)
    EXPECT_EQ(module(dir, std::string("[M]\nDataPath=./x/\n") + c.extra).kind, c.kind) << c.extra;
}

// A message names the line when one line is at fault, as in "m.conf:2:" for the text without an
// equals sign. It names the file alone when a required field is absent from the whole conf.
TEST(SwordConf, ADamagedConfSaysWhatIsWrong) {
  testing::TempDir dir;
  const struct {
    const char* conf;
    const char* message;
  } cases[] = {
      {"", "m.conf: falta o cabeçalho [Nome] do módulo"},
      {"DataPath=./x/\n", "m.conf:1: falta o cabeçalho [Nome] do módulo"},
      {"[M\nModDrv=zText\n", "m.conf:1: cabeçalho [Nome] ilegível"},
      {"[M]\nthis is not a field\n", "m.conf:2: linha sem \"Chave=valor\": this is not a field"},
      {"[M]\nDataPath=./x/\n", "m.conf: falta ModDrv (o tipo do módulo)"},
      {"[M]\nModDrv=zText\n", "m.conf: falta DataPath (onde estão os dados)"},
  };
  for (const auto& c : cases)
    testing::expectMessage<SourceError>([&] { module(dir, c.conf); }, c.message);
}

TEST(SwordImport, RefusesLockedAndStrongsModulesWritingNothing) {
  testing::TempDir dir;
  const fs::path out = dir.path() / "out";
  // The CipherKey line is what makes this module locked. Without it, the same driver and path
  // would describe an ordinary commentary.
  const SwordModule locked = module(dir, "[Locked]\nDataPath=./x/\nModDrv=zCom\nCipherKey=\n");
  testing::expectMessage<SourceError>(
      [&] { importSwordModule(locked, out, textProducer("$$$Genesis 1:1\nx\n")); },
      "Locked: o módulo é bloqueado (cifrado) e não pode ser importado; só os módulos abertos "
      "podem virar pacotes");
  const SwordModule strongs =
      module(dir, "[StrongsGreek]\nDataPath=./x/\nModDrv=RawLD4\nFeature=GreekDef\n");
  // A Strong's dictionary raises SwordSkipped where the locked module raised SourceError, so a
  // caller can tell a module passed over on purpose from one that failed.
  testing::expectMessage<SwordSkipped>(
      [&] { importSwordModule(strongs, out, textProducer("$$$G0001\nx\n")); },
      "StrongsGreek: dicionário de Strong ignorado (o pacote do léxico já traz as definições)");
  // The refusal may come before or after the output folder is made, so both states pass. The
  // existence test goes first because is_empty throws on a path that does not exist.
  EXPECT_TRUE(!fs::exists(out) || fs::is_empty(out));
}

TEST(SwordImport, ACutOffOrFailedExportLeavesNoPack) {
  testing::TempDir dir;
  const fs::path out = dir.path() / "out";
  const SwordModule m = module(dir, kCommentaryConf);
  testing::expectMessage<SourceError>(
      [&] {
        // The first entry is complete and the second stops inside a word, with no closing newline.
        // The good entry must not be kept either, since a shortened pack would look like a
        // finished one.
        importSwordModule(
            m, out, textProducer("$$$Genesis 1:1\nIn the beginning.\n$$$Genesis 1:2\nAnd the ear"));
      },
      "Notes: a exportação do mod2imp terminou no meio de uma entrada (saída cortada); nenhum "
      "pacote foi gravado");
  testing::expectMessage<SourceError>(
      [&] {
        // This text ends properly, so the producer's returned message is the one sign of trouble.
        // The importer has to check it even when the stream itself reads well.
        importSwordModule(
            m, out,
            textProducer("$$$Genesis 1:1\nIn the beginning.\n", "o mod2imp terminou com erro 1"));
      },
      "Notes: a exportação falhou (o mod2imp terminou com erro 1); nenhum pacote foi gravado");
  // Here is_empty is called without an existence test, so the output folder must still be there
  // after both failures, with no partial pack or temporary file in it.
  EXPECT_TRUE(fs::is_empty(out));
}

TEST(SwordImport, CommentaryEntriesWithTheirRangesAndTheReport) {
  testing::TempDir dir;
  const SwordModule m = module(dir, kCommentaryConf);
  // Each entry exercises one rule: two headings with nothing but markup, an ordinary verse with a
  // reference, three neighbouring verses with equal text, an unclosed tag, an unknown book, and
  // one psalm entry holding several expositions.
  const std::string imp =
      "$$$[ Testament 1 Heading ]\n<milestone/>\n"
      "$$$Genesis 1:0\n<chapter n=\"1\"/>\n"
      "$$$Genesis 1:1\n<hi type=\"italic\">In the beginning</hi> see <reference "
      "osisRef=\"John.1.1\">Joh 1:1</reference>.\n"
      "$$$Genesis 1:2\nLinked.\n$$$Genesis 1:3\nLinked.\n$$$Genesis 1:4\nLinked.\n"
      "$$$Genesis 1:5\nBroken <hi>markup\n"
      "$$$IV Maccabees 1:1\nUnknown book.\n"
      "$$$Psalms 23:1\n<title>OVERVIEW</title>The pearl of psalms. <title>EXPOSITION</title>"
      "<div type=\"x-p\"/><hi type=\"bold\">Verse 1.</hi> The Lord is my shepherd."
      "<div type=\"x-p\"/><hi type=\"bold\">Verses 2-3.</hi> Green pastures.\n";
  const BuildResult r = importSwordModule(m, dir.path() / "out", textProducer(imp));
  EXPECT_EQ(r.id, "notes");
  // Genesis 1:2 to 1:4 carry the same text and become one row with the range 2-4. Psalm 23:1
  // becomes three rows: the overview has verses 0-0, meaning the whole psalm, and the bold "Verse
  // 1." and "Verses 2-3." give 1-1 and 2-3, both under the title EXPOSITION.
  EXPECT_EQ(queryRows(r.file,
                      "SELECT book, chapter, verse_start, verse_end, title FROM entries "
                      "ORDER BY id"),
            (std::vector<Row>{{"1", "1", "1", "1", ""},
                              {"1", "1", "2", "4", ""},
                              {"19", "23", "0", "0", "OVERVIEW"},
                              {"19", "23", "1", "1", "EXPOSITION"},
                              {"19", "23", "2", "3", "EXPOSITION"}}));
  // The comparison is exact, so spaces around the reference and the full stop after it must
  // survive as separate pieces. John.1.1 is stored with book number 43.
  EXPECT_EQ(
      queryRows(r.file, "SELECT body FROM entries WHERE id = 1").front().front(),
      R"([{"k":"p","s":[{"e":true,"t":"In the beginning"},{"t":" see "},{"r":[43,1,1,1],"t":"Joh 1:1"},{"t":"."}]}])");
  // Both problems cost their own entry but not the import. The malformed ones are counted
  // together, with the place and reason of the first, while the markup-only headings cause no
  // note.
  EXPECT_EQ(r.notes, (std::vector<std::string>{
                         "livro fora do catálogo ignorado: IV Maccabees",
                         "entradas com marcação malformada ignoradas: 1 (a primeira em Genesis "
                         "1:5: <hi> sem fechamento)"}));
  // The query returns values without their keys, so ORDER BY key fixes which is which: about,
  // kind, version.
  EXPECT_EQ(queryRows(r.file,
                      "SELECT value FROM resource WHERE key IN ('kind', 'version', "
                      "'about') ORDER BY key"),
            (std::vector<Row>{{"First line.\nSecond line."}, {"commentary"}, {"1.2"}}));
  // The word occurs in the last psalm entry alone, so a count of 1 shows that the split bodies
  // went into the full-text index separately.
  EXPECT_EQ(
      queryRows(r.file, "SELECT count(*) FROM entries_fts WHERE entries_fts MATCH 'pastures'"),
      (std::vector<Row>{{"1"}}));
}

// In the Hebrew numbering the title of Psalm 51 takes up verses 1 and 2, so 51:3 becomes 51:1 with
// the title text joined in front, and 51:4 becomes 51:2. Malachi 3:19 to 3:24 become 4:1 to 4:6 by
// subtracting 18, and 3:18 stays where it is.
TEST(SwordImport, HebrewNumberingMovesToTheStandardVerses) {
  testing::TempDir dir;
  const SwordModule m =
      module(dir, "[Heb]\nDataPath=./x/\nModDrv=zText\nVersification=Leningrad\nLang=he\n");
  const std::string imp =
      "$$$Psalms 51:1\nTitle part one.\n$$$Psalms 51:2\nTitle part two.\n"
      "$$$Psalms 51:3\nHave mercy.\n$$$Psalms 51:4\nWash me.\n"
      "$$$Malachi 3:18\nThen shall ye return.\n$$$Malachi 3:19\nFor, behold, the day cometh.\n"
      "$$$Malachi 3:24\nAnd he shall turn.\n";
  const BuildResult r = importSwordModule(m, dir.path() / "out", textProducer(imp));
  EXPECT_EQ(queryRows(r.file,
                      "SELECT book, ref_chapter, ref_verse, text FROM verses ORDER "
                      "BY book, ref_chapter, ref_verse"),
            (std::vector<Row>{{"19", "51", "1", "Title part one. Title part two. Have mercy."},
                              {"19", "51", "2", "Wash me."},
                              {"39", "3", "18", "Then shall ye return."},
                              {"39", "4", "1", "For, behold, the day cometh."},
                              {"39", "4", "6", "And he shall turn."}}));
  // A numbering that could be converted leaves no note, unlike the unknown one in the next test.
  EXPECT_TRUE(r.notes.empty());
}

// An unknown numbering does not stop the import. The user is told instead, because references may
// then point to other verses than in the standard numbering.
TEST(SwordImport, AnUnknownNumberingIsKeptAndReported) {
  testing::TempDir dir;
  const SwordModule m = module(dir, "[Vg]\nDataPath=./x/\nModDrv=zText\nVersification=Vulg\n");
  const BuildResult r =
      importSwordModule(m, dir.path() / "out", textProducer("$$$Psalms 9:22\nUt quid.\n"));
  EXPECT_EQ(r.notes, (std::vector<std::string>{
                         "numeração Vulg desconhecida: os versículos ficaram com os números do "
                         "módulo"}));
}

TEST(SwordImport, AModuleThatIsNotInstalledIsNamed) {
  testing::TempDir dir;
  writeConf(dir.path() / "lib", "notes.conf", kCommentaryConf);
  // The lookup ignores case, and the name that comes back is spelled as in the [Notes] header, not
  // as it was asked for.
  EXPECT_EQ(findSwordModule("NOTES", {dir.path() / "lib"}).name, "Notes");
  testing::expectMessage<SourceError>(
      [&] { findSwordModule("Nothing", {dir.path() / "lib"}); },
      "Nothing: módulo SWORD não instalado em " + (dir.path() / "lib").string());
}

// ---- The real Debian modules ------------------------------------------------------------------

const fs::path kDebianLibrary = "/usr/share/sword";

// GoogleTest builds a new fixture object for each test, so each one gets its own empty folder and
// the checks for an empty folder after a refusal hold.
class DebianModule : public ::testing::Test {
 protected:
  testing::TempDir dir_;
};

// This cannot be wrapped in a block, because it declares var for the rest of the test. GTEST_SKIP
// returns from the enclosing function, so the macro belongs directly in a test body. name and
// package must be string literals, since they are joined to the message by placing them side by
// side.
#define IMPORT_OR_SKIP(var, conf, name, package)                                 \
  if (!fs::exists(kDebianLibrary / "mods.d" / conf))                             \
    GTEST_SKIP() << "módulo " name " ausente: instale o pacote Debian " package; \
  const BuildResult var = buildSword(name, {kDebianLibrary}, dir_.path())

TEST_F(DebianModule, TreasuryOfDavidIsSplitIntoItsVerses) {
  IMPORT_OR_SKIP(r, "tdavid.conf", "TDavid", "sword-comm-tdavid");
  EXPECT_EQ(r.id, "tdavid");
  // A lower bound instead of an exact count, so small differences between copies of the module do
  // not matter.
  EXPECT_GT(r.rows, 10000u);
  // Psalm 119:105 has its own exposition; Psalm 23 its overview on the whole psalm.
  EXPECT_EQ(queryRows(r.file,
                      "SELECT count(*) > 0 FROM entries WHERE book = 19 AND chapter = 119 "
                      "AND verse_start <= 105 AND verse_end >= 105 AND title LIKE "
                      "'EXPOSITION%'"),
            (std::vector<Row>{{"1"}}));
  EXPECT_EQ(queryRows(r.file,
                      "SELECT title FROM entries WHERE book = 19 AND chapter = 23 AND "
                      "verse_start = 0 ORDER BY id LIMIT 1"),
            (std::vector<Row>{{"Psalm 23 OVERVIEW"}}));
  // The work covers the Psalms, book 19, so a row under another book would mean a wrongly read
  // key.
  EXPECT_EQ(queryRows(r.file, "SELECT count(*) FROM entries WHERE book <> 19"),
            (std::vector<Row>{{"0"}}));
}

TEST_F(DebianModule, ScofieldNotesAreCommentaryEntries) {
  IMPORT_OR_SKIP(r, "scofield.conf", "Scofield", "sword-comm-scofield");
  EXPECT_EQ(queryRows(r.file, "SELECT count(*) > 0 FROM entries WHERE book = 43 AND chapter = 3"),
            (std::vector<Row>{{"1"}}));
  EXPECT_EQ(queryRows(r.file, "SELECT value FROM resource WHERE key = 'license'"),
            (std::vector<Row>{{"Public Domain"}}));
}

TEST_F(DebianModule, NavesTopicsListTheirPassages) {
  IMPORT_OR_SKIP(r, "nave.conf", "Nave", "sword-dict-naves");
  // Topics are looked up by a lower-case key, and passages point to them through seq. Ordering by
  // rowid gives the order of insertion, so the first two must be Exodus 6:16-20 and Joshua 21:4.
  EXPECT_EQ(queryRows(r.file,
                      "SELECT p.book, p.chapter, p.verse_start, p.verse_end FROM "
                      "topic_passages p JOIN topics t ON t.seq = p.topic WHERE t.key = "
                      "'aaron' ORDER BY p.rowid LIMIT 2"),
            (std::vector<Row>{{"2", "6", "16", "20"}, {"6", "21", "4", "4"}}));
  EXPECT_EQ(queryRows(r.file, "SELECT name FROM topics WHERE key = 'aaron'"),
            (std::vector<Row>{{"Aaron"}}));
}

TEST_F(DebianModule, ReinaValeraIsABibleInTheStandardNumbering) {
  IMPORT_OR_SKIP(r, "spaRV1909eb.conf", "spaRV1909eb", "sword-text-sparv");
  EXPECT_EQ(queryRows(r.file, "SELECT lang FROM translations"), (std::vector<Row>{{"es"}}));
  // The Psalm title is part of verse 1, as the standard numbering counts it; Malachi has 4
  // chapters.
  EXPECT_EQ(queryRows(r.file,
                      "SELECT substr(text, 1, 14) FROM verses WHERE book = 19 AND "
                      "chapter = 3 AND verse = 1"),
            (std::vector<Row>{{"Salmo de David"}}));
  // The Hebrew numbering gives Malachi three chapters, so a highest chapter of 4 tells the two
  // apart.
  EXPECT_EQ(queryRows(r.file, "SELECT max(chapter) FROM verses WHERE book = 39"),
            (std::vector<Row>{{"4"}}));
}

TEST_F(DebianModule, TheDamagedMhccDataIsRefused) {
  if (!fs::exists(kDebianLibrary / "mods.d" / "mhcc.conf"))
    GTEST_SKIP() << "módulo MHCC ausente: instale o pacote Debian sword-comm-mhcc";
  // Whether the data is damaged depends on the installed copy, so a clean import passes as well.
  // EXPECT_THROW would fail on such a copy.
  try {
    buildSword("MHCC", {kDebianLibrary}, dir_.path());
    SUCCEED() << "this copy of MHCC reads cleanly";
  } catch (const SourceError& e) {
    EXPECT_NE(std::string(e.what()).find("danificados"), std::string::npos) << e.what();
    EXPECT_TRUE(fs::is_empty(dir_.path()));
  }
}

TEST_F(DebianModule, ACutOffRealExportIsRefused) {
  if (!fs::exists(kDebianLibrary / "mods.d" / "scofield.conf"))
    GTEST_SKIP() << "módulo Scofield ausente: instale o pacote Debian sword-comm-scofield";
  const SwordModule m = findSwordModule("Scofield", {kDebianLibrary});
  // The real export, stopped in the middle of an entry.
  const ImpProducer real = mod2impProducer(m);
  // The real export is first collected in full, because the place to cut depends on its length.
  // Each entry is written back in the form the stream reads: a "$$$" key line, then the body and a
  // newline.
  const ImpProducer cut = [&](ImpStream& stream) {
    std::string text;
    ImpStream collect([&](std::string_view key, std::string_view body) {
      text += "$$$" + std::string(key) + "\n" + std::string(body) + "\n";
    });
    real(collect);
    // The last entry has no following key line to close it, so the collector must be told that the
    // input is over.
    collect.finish();
    // For a text of 1000 bytes this feeds the first 517.
    stream.feed(std::string_view(text).substr(0, text.size() / 2 + 17));
    // No failure is reported, which leaves the importer to notice the cut from the text alone.
    return std::string();
  };
  EXPECT_THROW(importSwordModule(m, dir_.path(), cut), SourceError);
  EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace kalamo::pack
