// The real packs built from the open content folder ($KALAMO_CONTENT_DIR), once per run into a
// temporary folder. Skipped on machines without the content.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "pack/sources/bible_builds.h"
#include "pack/sources/resource_builds.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

using testing::queryRows;
using testing::queryValue;
using testing::Row;

// The packs are built once and held in static members, because building them for each test would
// repeat all the work. The tests share the files and only read them, so they can run in any order.
class RealPacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto content = testing::content_dir();
    // Returning here leaves dir_ null, and that is the sign SetUp uses to skip every test.
    if (content.empty() || !std::filesystem::exists(content / "bibles")) return;
    dir_ = std::make_unique<testing::TempDir>();
    const auto bibles = content / "bibles";
    livre_ = buildLivre(bibles / "pt-biblia-livre/tr", *dir_ / "livre.db");
    // This adds to the pack that buildLivre has just written, so it must come after it and take
    // the same path.
    xrefs_ = addCrossReferences(content / "crossrefs/openbible/cross_references.txt",
                                *dir_ / "livre.db");
    web_ = buildWeb(bibles / "en-web/engWEB2015eb.imp", *dir_ / "web.db");
    tischendorf_ = buildTischendorf(bibles / "grc-tischendorf8/unicode", *dir_ / "tis.db");
    codex_ = buildCodex(bibles / "hbo-wlc-morphhb/wlc", *dir_ / "codex.db");
    spurgeon_ = buildSpurgeon(
        content / "devotionals/spurgeon-morning-evening/spurgeon-morning-evening.json",
        *dir_ / "spurgeon.db");
    dailyLight_ =
        buildDailyLight(content / "devotionals/daily-light/Daily_Light.psv", *dir_ / "daily.db");
    hymnal_ = buildChristInSong(content / "hymnals/christ-in-song-1908/hymns", *dir_ / "cis.db");
    // The creeds become one pack per book, so this takes a folder and returns a list of results,
    // where the other builders take a single file.
    creeds_ = buildCreeds(content / "books/creeds/creeds", *dir_ / "creeds");
    sermons_ = buildSermons(content / "books/spurgeon-sermons-vol1/sermons", *dir_ / "sermons.db");
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so the bodies and pack() can dereference
    // dir_ without checking it.
    if (!dir_) GTEST_SKIP() << "no content folder";
  }
  static std::filesystem::path pack(const std::string& name) { return *dir_ / name; }

  // Static because SetUpTestSuite is static and GoogleTest makes a new fixture object for every
  // test; inline lets them be defined inside the class.
  static inline std::unique_ptr<testing::TempDir> dir_;
  static inline BuildResult livre_, xrefs_, web_, tischendorf_, codex_;
  static inline BuildResult spurgeon_, dailyLight_, hymnal_, sermons_;
  static inline std::vector<BuildResult> creeds_;
};

// ref_chapter and ref_verse hold the standard numbering, and chapter and verse the edition's own.
// The footnote patterns use GLOB because it respects letter case, where LIKE would also match
// "SBL" or "Lit." in small letters.
TEST_F(RealPacks, LivreHasEveryVerseWithCrossReferences) {
  // The count is checked in the build result, in the table and in the search index, so a verse
  // lost at any of the three shows. queryValue gives text, hence the quoted numbers below.
  EXPECT_EQ(livre_.rows, 31101u);
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM verses"), "31101");
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(DISTINCT book) FROM verses"), "66");
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM verses_fts"), "31101");
  // In SQL the sum over no rows is NULL and not 0, so this also needs the alignment table to be
  // filled.
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT sum(mismatched_chapters) FROM alignment"), "0");
  // No markup survives in the text.
  EXPECT_EQ(queryValue(pack("livre.db"),
                       "SELECT count(*) FROM verses WHERE text LIKE '%\\%' "
                       "OR text LIKE '%*fn%' OR text LIKE '%  %'"),
            "0");
  EXPECT_EQ(queryValue(pack("livre.db"),
                       "SELECT text FROM verses WHERE book = 43 AND "
                       "ref_chapter = 11 AND ref_verse = 35"),
            "Jesus chorou.");
  // No footnote text in a verse: the footnotes' own words (editions, alternative renderings,
  // literal readings, cross references by chapter and verse).
  EXPECT_EQ(
      queryRows(pack("livre.db"),
                "SELECT book, ref_chapter, ref_verse FROM verses WHERE text GLOB '*N4*' "
                "OR text GLOB '*RP[,:]*' OR text GLOB '*TR[,:]*' OR text GLOB '*SBL*' "
                "OR text GLOB '* [Oo]u: [a-z]*' OR text GLOB 'Ou: [a-z]*' OR text GLOB '*Lit. *' "
                "OR text GLOB '*Trad. alt*' OR text GLOB '*Comparar*' "
                "OR text GLOB '*[0-9]:[0-9]*'"),
      std::vector<Row>{});
  EXPECT_EQ(queryValue(pack("livre.db"),
                       "SELECT text FROM verses WHERE book = 40 AND "
                       "ref_chapter = 5 AND ref_verse = 44"),
            "Porém eu vos digo: amai vossos inimigos, bendizei os que vos maldizem, fazei bem "
            "aos que vos odeiam, e orai pelos que vos maltratam e vos perseguem,");
  // Every OpenBible row is kept; 655 ranges across chapters keep their first verse only.
  EXPECT_EQ(xrefs_.rows, 344799u);
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM xrefs"), "344799");
  // The cross reference with the most votes from Genesis 1:1 is John 1:1, which checks the book
  // numbers and the votes together.
  EXPECT_EQ(queryRows(pack("livre.db"),
                      "SELECT to_book, to_chapter, to_verse, votes FROM xrefs "
                      "WHERE from_book = 1 AND from_chapter = 1 AND "
                      "from_verse = 1 ORDER BY votes DESC LIMIT 1"),
            (std::vector<Row>{{"43", "1", "1", "360"}}));
}

TEST_F(RealPacks, WebJoinsItsExtraVersesIntoTheStandardOnes) {
  // Exactly one row may answer for the standard verse, so an extra verse joined to it must not
  // leave a second row. The row keeps its own number 14.
  EXPECT_EQ(queryRows(pack("web.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 64 AND "
                      "ref_chapter = 1 AND ref_verse = 14"),
            (std::vector<Row>{{"1", "14"}}));
  // The edition ends chapter 12 with a verse 18 that belongs to the standard 13:1. The joined row
  // carries the number of its first part, 12:18, and is still found under 13:1.
  EXPECT_EQ(queryRows(pack("web.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 66 AND "
                      "ref_chapter = 13 AND ref_verse = 1"),
            (std::vector<Row>{{"12", "18"}}));
  // The two chapters above, and no others, are listed as differing from the standard numbering.
  EXPECT_EQ(
      queryRows(pack("web.db"), "SELECT book, chapter FROM misaligned_chapters ORDER BY book"),
      (std::vector<Row>{{"64", "1"}, {"66", "13"}}));
  // The count is limited to books 1 to 66, so anything the pack might hold outside them does not
  // change it.
  EXPECT_EQ(queryValue(pack("web.db"), "SELECT count(*) FROM verses WHERE book BETWEEN 1 AND 66"),
            "31102");
}

TEST_F(RealPacks, TischendorfAndCodexInStandardNumbering) {
  EXPECT_EQ(queryValue(pack("tis.db"), "SELECT count(DISTINCT book) FROM verses"), "27");
  EXPECT_EQ(queryValue(pack("tis.db"), "SELECT lang FROM translations"), "grc");
  // The edition's own number is one higher here: the standard John 1:51 is its 1:52.
  EXPECT_EQ(queryRows(pack("tis.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 43 AND "
                      "ref_chapter = 1 AND ref_verse = 51"),
            (std::vector<Row>{{"1", "52"}}));
  // Books are numbered in the order of the Christian canon, so Malachi is 39 even in the Hebrew
  // pack.
  EXPECT_EQ(queryValue(pack("codex.db"), "SELECT count(DISTINCT book) FROM verses"), "39");
  EXPECT_EQ(queryValue(pack("codex.db"), "SELECT direction FROM translations"), "rtl");
  // Malachi 3:19-24 of the Hebrew text are the standard 4:1-6.
  EXPECT_EQ(queryRows(pack("codex.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 39 AND "
                      "ref_chapter = 4 AND ref_verse = 1"),
            (std::vector<Row>{{"3", "19"}}));
  // Searching without vowel points finds the pointed text.
  EXPECT_EQ(queryValue(pack("codex.db"),
                       "SELECT count(*) FROM verses_fts WHERE verses_fts "
                       "MATCH '\"בראשית\"'"),
            "5");
}

TEST_F(RealPacks, DevotionalsHaveMorningAndEveningForEveryDay) {
  // Only the first element names std::pair; its type is deduced from there, and the second braced
  // pair is converted to it.
  for (const auto& [result, file] :
       {std::pair{spurgeon_, "spurgeon.db"}, {dailyLight_, "daily.db"}}) {
    // 366 days, with 29 February among them, times two readings make 732.
    EXPECT_EQ(result.rows, 732u) << file;
    // month * 100 + day gives each date its own number, 229 for 29 February; a plain sum would
    // make different dates equal.
    EXPECT_EQ(queryValue(pack(file), "SELECT count(DISTINCT month * 100 + day) FROM readings"),
              "366")
        << file;
    // The total and the number of days alone would still allow a day with two mornings and another
    // with two evenings, so each period is counted too.
    EXPECT_EQ(queryRows(pack(file),
                        "SELECT period, count(*) FROM readings GROUP BY period ORDER BY period"),
              (std::vector<Row>{{"evening", "366"}, {"morning", "366"}}))
        << file;
    EXPECT_EQ(queryValue(pack(file), "SELECT count(*) FROM readings WHERE paragraphs = '[]'"), "0")
        << file;
  }
  // Every key verse of Morning and Evening names its passage.
  EXPECT_EQ(queryValue(pack("spurgeon.db"), "SELECT count(*) FROM readings WHERE book IS NULL"),
            "0");
  // The first reading of the year points to Joshua 5:12, Joshua being book 6.
  EXPECT_EQ(queryRows(pack("spurgeon.db"),
                      "SELECT book, chapter, verse_start FROM readings WHERE month = 1 AND "
                      "day = 1 AND period = 'morning'"),
            (std::vector<Row>{{"6", "5", "12"}}));
  EXPECT_EQ(queryValue(pack("daily.db"), "SELECT value FROM resource WHERE key = 'languages'"),
            "en");
}

TEST_F(RealPacks, ChristInSongHasEveryHymnWithItsStanzas) {
  // The build result and the search index must agree, so no hymn can be stored and left out of the
  // search.
  EXPECT_EQ(hymnal_.rows, 947u);
  EXPECT_EQ(queryValue(pack("cis.db"), "SELECT count(*) FROM hymns_fts"), "947");
  EXPECT_EQ(queryValue(pack("cis.db"),
                       "SELECT count(*) FROM hymns WHERE stanzas = '[]' OR "
                       "first_line = ''"),
            "0");
  EXPECT_EQ(
      queryRows(pack("cis.db"), "SELECT title, author, first_line FROM hymns WHERE number = 234"),
      (std::vector<Row>{{"My Song", "F. E. Belden", "O Jesus my Redeemer,"}}));
  // No refrain mark survives in the lyrics.
  EXPECT_EQ(queryValue(pack("cis.db"),
                       "SELECT count(*) FROM hymns WHERE stanzas LIKE '%[Chorus]%' "
                       "OR stanzas LIKE '%[Refrain]%'"),
            "0");
}

TEST_F(RealPacks, BooksFromTheCreedsAndTheSermons) {
  EXPECT_EQ(creeds_.size(), 35u);
  std::map<std::string, std::size_t> sections;
  // Keyed by the pack's id, which is also its file name without ".db", as the paths below rely on.
  for (const BuildResult& r : creeds_) sections[r.id] = r.rows;
  // operator[] adds a zero for an id that is missing, so a book that was not built fails here as 0
  // against 33.
  EXPECT_EQ(sections["westminster-confession-of-faith"], 33u);
  EXPECT_EQ(sections["westminster-shorter-catechism"], 107u);
  EXPECT_EQ(sections["heidelberg-catechism"], 129u);
  EXPECT_EQ(sections["apostles-creed"], 1u);
  const auto westminster = *dir_ / "creeds" / "westminster-confession-of-faith.db";
  EXPECT_EQ(
      queryRows(westminster,
                "SELECT key, value FROM resource WHERE key IN "
                "('kind', 'year', 'author') ORDER BY key"),
      (std::vector<Row>{{"author", "Westminster Assembly"}, {"kind", "book"}, {"year", "1647"}}));
  std::map<std::string, int> categories;
  std::set<std::string> authors;
  for (const BuildResult& r : creeds_) {
    const std::filesystem::path db = *dir_ / "creeds" / (r.id + ".db");
    ++categories[queryValue(db, "SELECT value FROM resource WHERE key = 'category'")];
    authors.insert(queryValue(db, "SELECT value FROM resource WHERE key = 'author'"));
    // In LIKE only % and _ are wildcards, so this looks for a literal "?. ?" left in a title, as
    // well as for empty titles.
    EXPECT_EQ(queryValue(db,
                         "SELECT count(*) FROM sections WHERE title LIKE '%?. ?%' OR "
                         "title = ''"),
              "0")
        << r.id;
  }
  // 10, 17 and 8 add up to the 35 packs, so no book has another category or none.
  EXPECT_EQ(categories,
            (std::map<std::string, int>{{"catechism", 10}, {"confession", 17}, {"creed", 8}}));
  // The author must appear under one spelling, so the short form is required and the long one must
  // be gone.
  EXPECT_TRUE(authors.count("C. H. Spurgeon"));
  EXPECT_FALSE(authors.count("Charles Spurgeon"));
  // A work by several authors holds them all in one value, separated by commas.
  EXPECT_TRUE(authors.count("First Council of Constantinople, First Council of Nicaea"));
  // size() counts bytes, so accented letters take up more than one of the 80.
  for (const std::string& a : authors) EXPECT_LE(a.size(), 80u) << a;
  EXPECT_EQ(queryValue(pack("sermons.db"), "SELECT value FROM resource WHERE key = 'category'"),
            "sermons");
  EXPECT_EQ(sermons_.rows, 50u);
  // Sections are numbered from 1, and the sermon's number is part of the title.
  EXPECT_EQ(queryValue(pack("sermons.db"), "SELECT title FROM sections WHERE seq = 1"),
            "The Immutability of God (Sermon 1)");
  EXPECT_EQ(queryValue(pack("sermons.db"),
                       "SELECT count(*) FROM sections WHERE chars = 0 OR "
                       "body LIKE '%&mdash;%'"),
            "0");
}

}  // namespace
}  // namespace kalamo::pack
