// Packs that do not hold what their kind promises: every reader answers with a clear error
// naming the pack, never a crash; detection ignores what is not a pack.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "data/packs/bible_library.h"
#include "data/packs/detect_pack.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "support/fixture_packs.h"
#include "support/hostile_json.h"

namespace kalamo::data {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Members are initialised in the order they are declared: dir must come first, because env and
// packs are built from its path. Destruction runs the other way, so databases goes away before the
// environment variable and the directory it worked with.
class BrokenPacksTest : public ::testing::Test {
 protected:
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  host::Databases databases;
  std::filesystem::path packs = dir.path() / "packs";

  void SetUp() override { std::filesystem::create_directories(packs); }
  std::filesystem::path file(const std::string& id) { return packs / (id + ".db"); }
  // Opening and reading are separate steps in these tests: this call succeeds even for a file that
  // is no database, and the error comes with the first query.
  std::shared_ptr<DatabaseClient> open(const std::string& id) {
    return DatabaseClient::openPack(databases, id);
  }
  // EXPECT is used because the ASSERT macros need a void function. When detection fails the test
  // is marked as failed, yet it goes on with whatever resource detectPack filled in.
  ResourceInfo resource(const std::string& id) {
    const DetectedPack detected = detectPack(*open(id));
    EXPECT_TRUE(detected.isResource()) << id;
    return detected.resource;
  }
};

// Runs `call`, which must fail with a PackError naming `pack` and containing `detail`.
template <class Call>
void expectPackError(Call call, const std::string& pack, const std::string& detail) {
  // Only PackError is caught. An exception of another type leaves the helper and fails the test,
  // so a raw host or JSON error that slips through a reader is noticed.
  try {
    call();
    ADD_FAILURE() << "no error for " << pack << " (" << detail << ")";
  } catch (const PackError& e) {
    // The whole prefix is compared, so the name in parentheses must be exactly `pack`; `detail`
    // may stand anywhere after it.
    EXPECT_THAT(e.what(), StartsWith("Pacote danificado (" + pack + "): "));
    EXPECT_THAT(e.what(), HasSubstr(detail));
  }
}

TEST_F(BrokenPacksTest, DetectionClassifiesWhatADatabaseHolds) {
  // resourceId is read only for cases of type Resource; in the others it stays empty and is not
  // compared.
  struct Case {
    std::string id;
    std::string sql;
    DetectedPack::Type type;
    std::string resourceId;
  };
  const std::string resourceTable = "CREATE TABLE resource (key TEXT, value TEXT);";
  // "both" holds the two marker tables and must come out as a Bible, which fixes the order of
  // precedence. "atlas" has a kind that is not known and "nokind" has none: both are ignored.
  // "bare" has no id and so takes its kind, "book", as id, not its file name.
  for (const Case& c : std::vector<Case>{
           {"bible", "CREATE TABLE translations (id TEXT);", DetectedPack::Type::Bible, ""},
           {"both",
            "CREATE TABLE translations (id TEXT);" + resourceTable +
                "INSERT INTO resource VALUES ('kind', 'hymnal');",
            DetectedPack::Type::Bible, ""},
           {"atlas", resourceTable + "INSERT INTO resource VALUES ('kind', 'atlas');",
            DetectedPack::Type::Ignored, ""},
           {"nokind", resourceTable + "INSERT INTO resource VALUES ('id', 'x');",
            DetectedPack::Type::Ignored, ""},
           {"bare", resourceTable + "INSERT INTO resource VALUES ('kind', 'book');",
            DetectedPack::Type::Resource, "book"},
           {"named",
            resourceTable + "INSERT INTO resource VALUES ('kind', 'lexicon'), ('id', 'lx'), "
                            "('source_url', 'https://x');",
            DetectedPack::Type::Resource, "lx"},
           {"other", "CREATE TABLE notes (id TEXT);", DetectedPack::Type::Ignored, ""},
       }) {
    testing::execOnFile(file(c.id), c.sql);
    const DetectedPack d = detectPack(*open(c.id));
    EXPECT_EQ(d.type, c.type) << c.id;
    // An ignored database that can be read is no problem: the text stays empty for "atlas" and
    // "other", unlike for a file that SQLite cannot read.
    EXPECT_EQ(d.problem, "") << c.id;
    if (d.isResource()) {
      EXPECT_EQ(d.resource.id, c.resourceId) << c.id;
      EXPECT_EQ(d.resource.name, d.resource.kind) << c.id;  // no name: the kind
    }
  }
  // The loop left named.db on disk, so it can be detected again here for the fields that the table
  // does not compare.
  EXPECT_EQ(resource("named").sourceUrl, "https://x");
  EXPECT_EQ(resource("named").meta.at("kind"), "lexicon");
}

TEST_F(BrokenPacksTest, AFileThatIsNotSqliteIsIgnoredByDetectionAndRefusedByReaders) {
  // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
  // the file closed before anything opens it. The padding makes the file longer than the header of
  // a SQLite database, so it is its content that is refused, not its size.
  std::ofstream(file("lixo")) << "isto não é um banco de dados SQLite, só texto comum.\n"
                              << std::string(4096, 'x');
  // Detection does not throw here: it reports the pack as ignored and keeps the host's message in
  // `problem`.
  const DetectedPack d = detectPack(*open("lixo"));
  EXPECT_EQ(d.type, DetectedPack::Type::Ignored);
  EXPECT_THAT(d.problem, HasSubstr("not a database"));
  // The library skips it; a reader opened over it directly names it.
  EXPECT_TRUE(BibleLibrary::open({open("lixo")})->listTranslations().empty());
  // The constructor stands outside expectPackError, so it must not throw; the damage shows when
  // the translation is read.
  BiblePack bible(open("lixo"), "lixo");
  expectPackError([&] { bible.translation(); }, "lixo", "not a database");
  // Detection gives no resource for this file, so the ResourceInfo is made by hand, as if the file
  // had been accepted as a hymnal.
  HymnalPack hymnal(open("lixo"), ResourceInfo{"hymnal", "lixo", "lixo", "", "", "", {}});
  expectPackError([&] { hymnal.index(); }, "lixo", "not a database");
}

TEST_F(BrokenPacksTest, MissingTablesAndColumns) {
  // The translations row is complete, so the library opens and lists "sv". Each missing table is
  // found only by the call that needs it, and the error names the translation id, "sv", not the
  // file, "semversos".
  testing::execOnFile(file("semversos"),
                      "CREATE TABLE translations (id TEXT, lang TEXT, direction TEXT, name TEXT, "
                      "abbreviation TEXT, license TEXT, attribution TEXT, source_url TEXT, "
                      "version_date TEXT);"
                      "INSERT INTO translations VALUES ('sv', 'pt', 'ltr', 'Sem versos', 'SV', '', "
                      "'', '', '');");
  const auto library = BibleLibrary::open({open("semversos")});
  expectPackError([&] { library->getVerses("sv", 1, 1); }, "sv", "no such table: verses");
  expectPackError([&] { library->search("luz"); }, "sv", "no such table: verses_fts");
  expectPackError([&] { library->getAlignment("sv"); }, "sv", "no such table: alignment");
  // Cross references are the exception: a pack without them gives an empty list, not an error.
  EXPECT_TRUE(library->getCrossReferences(1, 1, 1).empty());

  // A translations table without the columns the reader needs.
  testing::execOnFile(
      file("pobre"), "CREATE TABLE translations (id TEXT); INSERT INTO translations VALUES ('p');");
  // Here opening itself fails, because the translation rows are read at that point. The id column
  // could be read, so the error can name "p" although the file is called "pobre".
  expectPackError([&] { BibleLibrary::open({open("pobre")}); }, "p", "coluna ausente: lang");

  const std::string resourceTable = "CREATE TABLE resource (key TEXT, value TEXT);";
  // The four files differ in name and kind but share the id "vazio". The errors below name that
  // id, which shows that readers take the name from the resource table.
  for (const char* kind : {"lexicon", "devotional", "hymnal", "book"})
    testing::execOnFile(
        file(std::string("vazio-") + kind),
        resourceTable + "INSERT INTO resource VALUES ('kind', '" + kind + "'), ('id', 'vazio');");
  LexiconPack lexicon(open("vazio-lexicon"), resource("vazio-lexicon"));
  expectPackError([&] { lexicon.words(1, 1); }, "vazio", "no such table: words");
  DevotionalPack devotional(open("vazio-devotional"), resource("vazio-devotional"));
  expectPackError([&] { devotional.forDay(1, 1); }, "vazio", "no such table: readings");
  HymnalPack hymnal(open("vazio-hymnal"), resource("vazio-hymnal"));
  // Even describing the hymnal needs the hymns table, so a pack with nothing but its resource
  // table fails here too.
  expectPackError([&] { hymnal.describe(); }, "vazio", "no such table: hymns");
  EbookPack book(open("vazio-book"), resource("vazio-book"));
  expectPackError([&] { book.search("graça"); }, "vazio", "no such table: sections_fts");
}

TEST_F(BrokenPacksTest, MalformedJsonInStoredLists) {
  // The writers produce sound packs, and single rows are then spoiled with plain SQL, so the rows
  // left alone show that damage in one does not spread to the others.
  testing::writeHymnalPack(packs);
  testing::writeBookPack(packs);
  testing::writeDevotionalPack(packs);
  // Three kinds of damage: text cut off in the middle, valid JSON that is an object where a list
  // is due, and a list whose stanza holds the number 1 as a line. Each has its own message below.
  testing::execOnFile(file("hinos"),
                      "UPDATE hymns SET stanzas = '[{\"kind\": \"verse\", ' WHERE seq = 2;"
                      "UPDATE hymns SET stanzas = '{\"lines\": []}' WHERE seq = 3;"
                      "UPDATE hymns SET stanzas = '[{\"lines\": [1]}]' WHERE seq = 4;");
  // Row 2 is not JSON at all; row 4 parses, but its block has a "k" and no text.
  testing::execOnFile(file("catecismo"),
                      "UPDATE sections SET body = 'não é json' WHERE seq = 2;"
                      "UPDATE sections SET body = '[{\"k\": \"p\"}]' WHERE seq = 4;");
  // The first update touches only the English reading of 1 January. The second has no language
  // filter and changes the readings of 2 January in whatever language they are.
  testing::execOnFile(file("spurgeon"),
                      "UPDATE readings SET paragraphs = '[\"a\",' WHERE month = 1 AND day = 1 AND "
                      "lang = 'en';"
                      "UPDATE readings SET verses = '[\"x\"]' WHERE month = 1 AND day = 2;");
  HymnalPack hymnal(open("hinos"), resource("hinos"));
  EXPECT_TRUE(hymnal.get(1));  // the good hymn still reads
  expectPackError([&] { hymnal.get(2); }, "hinos", "JSON inválido em stanzas do hino 2");
  expectPackError([&] { hymnal.get(3); }, "hinos", "stanzas do hino 3 não é uma lista");
  expectPackError([&] { hymnal.get(4); }, "hinos", "stanzas do hino 4 tem uma linha");
  // A search also fails with the error of the damaged hymn, instead of leaving it out and
  // returning the other hits.
  expectPackError([&] { hymnal.search("amazing"); }, "hinos", "JSON inválido");
  EbookPack book(open("catecismo"), resource("catecismo"));
  expectPackError([&] { book.get(2); }, "catecismo", "JSON inválido em body da seção 2");
  expectPackError([&] { book.get(4); }, "catecismo", "body da seção 4 tem um bloco sem texto");
  DevotionalPack devotional(open("spurgeon"), resource("spurgeon"));
  // The Portuguese readings of the same day are intact, so both are returned; asking for "en"
  // reaches the damaged row.
  EXPECT_EQ(devotional.forDay(1, 1, "pt").size(), 2u);
  expectPackError([&] { devotional.forDay(1, 1, "en"); }, "spurgeon",
                  "JSON inválido em paragraphs");
  // The stored list is well-formed JSON, so what is refused is the shape of its item.
  expectPackError([&] { devotional.forDay(1, 2, "en"); }, "spurgeon", "verses da leitura");
}

// Each hostile text stored in each JSON column: the reader refuses what parseJsonInput refuses
// (and a column over its byte limit) as invalid JSON, and reads or refuses the rest by its shape.
TEST_F(BrokenPacksTest, HostileJsonInStoredLists) {
  testing::writeHymnalPack(packs);
  testing::writeBookPack(packs);
  testing::writeDevotionalPack(packs);
  // The readers are opened once and stay open while the rows change under them, so each read has
  // to fetch the text just stored.
  HymnalPack hymnal(open("hinos"), resource("hinos"));
  EbookPack book(open("catecismo"), resource("catecismo"));
  DevotionalPack devotional(open("spurgeon"), resource("spurgeon"));
  // The lambdas hold references to the readers above, which must outlive this array. The text is
  // bound as ?1, not pasted into the SQL, so quotes inside it cannot change the statement.
  const struct {
    std::string pack;
    std::string update;
    std::function<void()> read;
  } columns[] = {
      {"hinos", "UPDATE hymns SET stanzas = ?1 WHERE seq = 2", [&] { hymnal.get(2); }},
      {"catecismo", "UPDATE sections SET body = ?1 WHERE seq = 2", [&] { book.get(2); }},
      {"spurgeon",
       "UPDATE readings SET paragraphs = ?1 WHERE month = 1 AND day = 1 AND lang = 'en'",
       [&] { devotional.forDay(1, 1, "en"); }},
  };
  for (const auto& c : testing::hostileJson([](std::string value) { return value; }, 0)) {
    if (c.name == testing::kInvalidUtf8) continue;  // the host reads pack text as valid UTF-8
    SCOPED_TRACE(c.name);
    // A text can be refused for either reason: it does not parse under the input rules, or it is
    // longer than the limit. One of exactly the limit is still read.
    const bool refused = !c.readable || c.text.size() > text::kPackColumnJsonMaxBytes;
    for (const auto& column : columns) {
      testing::execOnFile(file(column.pack), column.update, c.text);
      // Not being refused does not mean being read: a valid text such as a bare number may still
      // have the wrong shape for the column.
      try {
        column.read();
        EXPECT_FALSE(refused) << column.pack;
      } catch (const PackError& e) {
        // The test works in both directions: a refused text must be reported as invalid JSON, and
        // an accepted text of the wrong shape must be reported in other words.
        EXPECT_EQ(std::string(e.what()).find("JSON inválido em") != std::string::npos, refused)
            << e.what();
      }
    }
  }
}

}  // namespace
}  // namespace kalamo::data
