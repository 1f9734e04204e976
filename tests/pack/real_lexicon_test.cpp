// The real lexicon pack built from the open content folder ($KALAMO_CONTENT_DIR) and read back
// through the program's lexicon reader. Skipped on machines without the content.

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/lexicon_pack.h"
#include "host/data_dir.h"
#include "host/databases.h"
#include "pack/sources/bible_builds.h"
#include "pack/sources/lexicon_build.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"
#include "text/nfc.h"

namespace kalamo::pack {
namespace {

using testing::queryRows;
using testing::queryValue;
using testing::Row;

// Builds the lexicon pack and a KJV Bible once for the whole suite into one temporary folder, then
// checks the pack from two sides: with raw SQL on the file, and through the program's own reader
// on the same file. A null dir_ is the one sign that there is no content: the suite set-up leaves
// it null, and the per-test set-up skips on it. The built files are shared by the tests, which
// take their paths from dir_.
class RealLexicon : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto content = testing::content_dir();
    // An empty path and a content folder without lexicon are treated alike: dir_ stays null and
    // the tests are skipped instead of failing.
    if (content.empty() || !std::filesystem::exists(content / "lexicon")) return;
    dir_ = std::make_unique<testing::TempDir>();
    // The file has to sit at packs/lexicon.db, because Reader names this same folder as the data
    // folder and opens the pack by the name "lexicon".
    lexicon_ = buildLexicon(content, *dir_ / "packs/lexicon.db");
    // The KJV is built only as a reference for which verses exist, so it stays outside packs/.
    buildKjv(content / "bibles/en-kjv-pce/KJVPCE.imp", *dir_ / "kjv.db");
  }
  // dir_ is static, so without this reset the folder would live until the program exits.
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, which is why pack() and Reader can
    // dereference dir_ without a check.
    if (!dir_) GTEST_SKIP() << "no content folder";
  }
  static std::filesystem::path pack() { return *dir_ / "packs/lexicon.db"; }

  // The pack as the program opens it: installed in a data folder, read through the host.
  struct Reader {
    // Members are initialised in the order they are declared: the variable must be set before the
    // databases are opened, and db must exist before lexicon uses it. They are destroyed in
    // reverse, so the variable outlives the connection.
    testing::ScopedEnv env{host::kDataDirVariable, dir_->path().string()};
    host::Databases databases;
    std::shared_ptr<data::DatabaseClient> db{data::DatabaseClient::openPack(databases, "lexicon")};
    data::LexiconPack lexicon{db, data::detectPack(*db).resource};
  };

  static inline std::unique_ptr<testing::TempDir> dir_;
  static inline BuildResult lexicon_;
};

TEST_F(RealLexicon, EveryWordInStandardCoordinatesWithEntryAndMorphology) {
  // The builder's own count must agree with the rows found in the file: 305507 + 140891 = 446398,
  // with books 1-39 and 40 upwards leaving no gap.
  EXPECT_EQ(lexicon_.rows, 446398u);
  // The alias w lets a condition with a subquery refer to the outer word row, as the lexicon and
  // morphology checks below do.
  const auto count = [](const std::string& where) {
    return queryValue(pack(), "SELECT count(*) FROM words w WHERE " + where);
  };
  EXPECT_EQ(count("book <= 39"), "305507");  // the WLC words
  EXPECT_EQ(count("book >= 40"), "140891");  // the TAGNT rows of the Textus Receptus
  EXPECT_EQ(queryValue(pack(), "SELECT count(DISTINCT book) FROM words"), "66");
  EXPECT_EQ(queryValue(pack(), "SELECT count(*) FROM lexicon"), "15484");
  EXPECT_EQ(count("NOT EXISTS (SELECT 1 FROM lexicon l WHERE l.strong = w.strong)"), "0");
  // One WLC word carries a code the OSHB key does not list.
  EXPECT_EQ(count("NOT EXISTS (SELECT 1 FROM morphology m WHERE m.code = w.morph)"), "1");
  // Positions run 1, 2, ... in every verse.
  EXPECT_EQ(queryValue(pack(),
                       "SELECT count(*) FROM (SELECT book, chapter, verse FROM words GROUP BY "
                       "book, chapter, verse HAVING min(position) <> 1 OR "
                       "max(position) <> count(*))"),
            "0");
  // Every verse of the words is a KJV verse.
  std::set<Row> kjv;
  // Rows hold text, so a verse matches when its three numbers are written the same in both
  // databases.
  for (Row& r : queryRows(*dir_ / "kjv.db", "SELECT book, ref_chapter, ref_verse FROM verses"))
    kjv.insert(std::move(r));
  // Collecting the stray verses instead of counting them makes a failure print which ones they
  // are.
  std::vector<Row> outside;
  for (Row& r : queryRows(pack(), "SELECT DISTINCT book, chapter, verse FROM words"))
    if (!kjv.count(r)) outside.push_back(std::move(r));
  EXPECT_EQ(outside, std::vector<Row>{});
  EXPECT_NE(queryValue(pack(), "SELECT value FROM resource WHERE key = 'attribution'")
                .find("STEPBible.org"),
            std::string::npos);
}

TEST_F(RealLexicon, WordsAreComposedWithoutParagraphSignsAndNameTheirEditions) {
  // Text that is already composed comes out of toNfc unchanged, so a difference marks a row stored
  // in another form.
  std::size_t notComposed = 0;
  for (const char* query : {"SELECT text FROM words", "SELECT lemma FROM lexicon"})
    for (const Row& r : queryRows(pack(), query))
      if (text::toNfc(r[0]) != r[0]) ++notComposed;
  EXPECT_EQ(notComposed, 0u);
  EXPECT_EQ(queryValue(pack(), "SELECT count(*) FROM words WHERE text LIKE '%¶%'"), "0");
  // The last word by position still has its full stop, so losing the paragraph signs did not cost
  // the words their punctuation.
  EXPECT_EQ(queryValue(pack(),
                       "SELECT text FROM words WHERE book = 40 AND chapter = 1 AND "
                       "verse = 11 ORDER BY position DESC LIMIT 1"),
            "Βαβυλῶνος.");
  EXPECT_EQ(queryRows(pack(),
                      "SELECT key, value FROM resource WHERE key LIKE 'text_name_%' "
                      "ORDER BY key"),
            (std::vector<Row>{{"text_name_grc", "Textus Receptus (grego)"},
                              {"text_name_hbo", "Leningrado (hebraico)"}}));
}

TEST_F(RealLexicon, KnownEntriesAndWordsThroughTheReader) {
  Reader r;
  const auto agape = r.lexicon.entry("G0026");
  ASSERT_TRUE(agape);
  // The escapes pin the code points: U+03AC here and U+1F71 look the same on screen but are
  // different bytes, and only the first is composed form.
  EXPECT_EQ(agape->lemma,
            "\u1F00\u03B3\u03AC\u03C0\u03B7");  // ἀγάπη, composed (the source has oxia)
  EXPECT_EQ(agape->translit, "agápē");
  EXPECT_EQ(agape->gloss, "love");
  EXPECT_EQ(agape->pos, "n");
  const auto elohim = r.lexicon.entry("H0430");
  // Stops the test before an empty result is dereferenced.
  ASSERT_TRUE(elohim);
  EXPECT_EQ(elohim->lemma, "אֱלֹהִים");
  EXPECT_EQ(elohim->translit, "ʼĕlôhîym");
  EXPECT_EQ(elohim->gloss, "God");
  EXPECT_EQ(r.lexicon.count("G0026"), 116);
  EXPECT_EQ(r.lexicon.count("H0430"), 2598);

  const auto john = r.lexicon.words(43, 3, 16);
  // The size is asserted because the lines below index up to john[25], the last of the 26 words.
  ASSERT_EQ(john.size(), 26u);
  EXPECT_EQ(john[0].text, "οὕτως");
  EXPECT_EQ(john[2].text, "\u1F20\u03B3\u03AC\u03C0\u03B7\u03C3\u03B5\u03BD");  // ἠγάπησεν
  EXPECT_EQ(john[2].translit, "ēgapēsen");
  EXPECT_EQ(john[2].gloss, "loved");
  EXPECT_EQ(john[2].strong, "G0025");
  EXPECT_EQ(john[2].parts, (std::vector<std::string>{"G0025"}));
  EXPECT_EQ(john[2].morph, "V-AAI-3S");
  EXPECT_EQ(john[2].morphText, "Verb Aorist Active Indicative 3rd Singular");
  EXPECT_EQ(john[4].strong, "G2316");
  EXPECT_EQ(john[25].text, "\u03B1\u1F30\u03CE\u03BD\u03B9\u03BF\u03BD.");  // αἰώνιον.

  const auto genesis = r.lexicon.words(1, 1, 1);
  ASSERT_EQ(genesis.size(), 7u);
  // Canonical order sorts the marks on one letter by combining class: sheva (10) before dagesh
  // (21), and hiriq (14) before the shin dot (24) and the accent (220).
  EXPECT_EQ(genesis[0].text,  // בְּרֵאשִׁ֖ית, its points in canonical order
            "\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u0596\u05D9\u05EA");
  EXPECT_EQ(genesis[0].strong, "H7225");
  // parts lists the prefix and the noun in written order, while strong names only the noun.
  EXPECT_EQ(genesis[0].parts, (std::vector<std::string>{"H9003", "H7225"}));
  EXPECT_EQ(genesis[0].morphText, "Hebrew: Preposition; Noun common feminine singular absolute");
  // The letter suffix is part of the key: the same "H1254a" must find an entry below.
  EXPECT_EQ(genesis[1].strong, "H1254a");
  EXPECT_EQ(genesis[1].gloss, "to create");
  EXPECT_EQ(genesis[2].strong, "H0430");
  ASSERT_TRUE(r.lexicon.entry("H1254a"));
  ASSERT_TRUE(r.lexicon.entry("H9003"));

  // κἀγὼ (Matthew 2:8) is two lexical words.
  const auto matthew = r.lexicon.words(40, 2, 8);
  // The word is looked up by its text, so the test does not depend on its position in the verse.
  const auto kago = std::find_if(matthew.begin(), matthew.end(),
                                 [](const data::LexiconWord& w) { return w.text == "κἀγὼ"; });
  ASSERT_NE(kago, matthew.end());
  EXPECT_EQ(kago->parts, (std::vector<std::string>{"G1473", "G2532"}));
  // Romans 9:11 ends with the words the Greek edition numbers 9:12.
  EXPECT_EQ(r.lexicon.words(45, 9, 11).back().text, "καλοῦντος,");
}

}  // namespace
}  // namespace kalamo::pack
