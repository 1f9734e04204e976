// The real packs built from the open content folder ($KALAMO_CONTENT_DIR), once per run into a
// temporary folder. Skipped on machines without the content.

#include <gtest/gtest.h>

#include <memory>

#include "pack/sources/bible_builds.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

using testing::queryRows;
using testing::queryValue;
using testing::Row;

class RealPacks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto content = testing::content_dir();
    if (content.empty() || !std::filesystem::exists(content / "bibles")) return;
    dir_ = std::make_unique<testing::TempDir>();
    const auto bibles = content / "bibles";
    livre_ = buildLivre(bibles / "pt-biblia-livre/tr", *dir_ / "livre.db");
    xrefs_ = addCrossReferences(content / "crossrefs/openbible/cross_references.txt",
                                *dir_ / "livre.db");
    web_ = buildWeb(bibles / "en-web/engWEB2015eb.imp", *dir_ / "web.db");
    tischendorf_ = buildTischendorf(bibles / "grc-tischendorf8/unicode", *dir_ / "tis.db");
    codex_ = buildCodex(bibles / "hbo-wlc-morphhb/wlc", *dir_ / "codex.db");
  }
  static void TearDownTestSuite() { dir_.reset(); }
  void SetUp() override {
    if (!dir_) GTEST_SKIP() << "no content folder";
  }
  static std::filesystem::path pack(const std::string& name) { return *dir_ / name; }

  static inline std::unique_ptr<testing::TempDir> dir_;
  static inline BuildResult livre_, xrefs_, web_, tischendorf_, codex_;
};

TEST_F(RealPacks, LivreHasEveryVerseWithCrossReferences) {
  EXPECT_EQ(livre_.rows, 31101u);
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM verses"), "31101");
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(DISTINCT book) FROM verses"), "66");
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM verses_fts"), "31101");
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
  // Every OpenBible row is kept; 655 ranges across chapters keep their first verse only.
  EXPECT_EQ(xrefs_.rows, 344799u);
  EXPECT_EQ(queryValue(pack("livre.db"), "SELECT count(*) FROM xrefs"), "344799");
  EXPECT_EQ(queryRows(pack("livre.db"),
                      "SELECT to_book, to_chapter, to_verse, votes FROM xrefs "
                      "WHERE from_book = 1 AND from_chapter = 1 AND "
                      "from_verse = 1 ORDER BY votes DESC LIMIT 1"),
            (std::vector<Row>{{"43", "1", "1", "360"}}));
}

TEST_F(RealPacks, WebJoinsItsExtraVersesIntoTheStandardOnes) {
  EXPECT_EQ(queryRows(pack("web.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 64 AND "
                      "ref_chapter = 1 AND ref_verse = 14"),
            (std::vector<Row>{{"1", "14"}}));
  EXPECT_EQ(queryRows(pack("web.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 66 AND "
                      "ref_chapter = 13 AND ref_verse = 1"),
            (std::vector<Row>{{"12", "18"}}));
  EXPECT_EQ(
      queryRows(pack("web.db"), "SELECT book, chapter FROM misaligned_chapters ORDER BY book"),
      (std::vector<Row>{{"64", "1"}, {"66", "13"}}));
  EXPECT_EQ(queryValue(pack("web.db"), "SELECT count(*) FROM verses WHERE book BETWEEN 1 AND 66"),
            "31102");
}

TEST_F(RealPacks, TischendorfAndCodexInStandardNumbering) {
  EXPECT_EQ(queryValue(pack("tis.db"), "SELECT count(DISTINCT book) FROM verses"), "27");
  EXPECT_EQ(queryValue(pack("tis.db"), "SELECT lang FROM translations"), "grc");
  EXPECT_EQ(queryRows(pack("tis.db"),
                      "SELECT chapter, verse FROM verses WHERE book = 43 AND "
                      "ref_chapter = 1 AND ref_verse = 51"),
            (std::vector<Row>{{"1", "52"}}));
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

}  // namespace
}  // namespace kalamo::pack
