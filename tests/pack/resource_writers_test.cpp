// Lexicon, devotional, hymnal and book packs written by the writers, read back with plain SQLite.

#include <gtest/gtest.h>

#include "pack/expect_message.h"
#include "pack/sqlite_rows.h"
#include "pack/writer/book_writer.h"
#include "pack/writer/devotional_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "pack/writer/lexicon_writer.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

using testing::queryRows;
using testing::queryValue;
using testing::Row;

// Writes small packs through the lexicon, devotional, hymnal and book writers into fresh temporary
// folders and checks the stored tables with plain SQL, without the program's own readers. This
// helper supplies the identity and licence that each writer takes, plus optional extra keys. In
// each test rows are added first, finish() completes the pack, and only then is the file queried.
// Input that must be refused is offered before finish(), so the later comparisons also show that
// it left no row behind.
ResourceInfo info(std::string id, std::vector<std::pair<std::string, std::string>> extra = {}) {
  return ResourceInfo{
      id, "Nome de " + id, {"Public domain", "Fonte", "https://example.org"}, std::move(extra)};
}

TEST(ResourceWriters, ResourceTableCarriesKindIdentityLicenceAndExtraKeys) {
  testing::TempDir dir;
  const auto path = dir / "manha.db";
  DevotionalWriter w(path, info("manha", {{"author", "C. H. Spurgeon"}, {"languages", "en"}}));
  // A pack may be finished without any reading; its resource table is written all the same.
  w.finish();
  // Ordering by rowid checks the order of writing: the six fixed keys come first, then the extra
  // ones as given. The kind is supplied by the writer, not by the caller.
  EXPECT_EQ(queryRows(path, "SELECT key, value FROM resource ORDER BY rowid"),
            (std::vector<Row>{{"kind", "devotional"},
                              {"id", "manha"},
                              {"name", "Nome de manha"},
                              {"license", "Public domain"},
                              {"attribution", "Fonte"},
                              {"source_url", "https://example.org"},
                              {"author", "C. H. Spurgeon"},
                              {"languages", "en"}}));
  // Since the writer sets kind itself, an extra key of that name is refused in the constructor.
  EXPECT_THROW(DevotionalWriter(dir / "x.db", info("x", {{"kind", "book"}})),
               std::invalid_argument);
}

TEST(ResourceWriters, LexiconWordsEntriesAndMorphology) {
  testing::TempDir dir;
  const auto path = dir / "lexicon.db";
  LexiconWriter w(path, info("lexicon"));
  w.addWord(
      {1, 1, 1, 1, "בְּ/רֵאשִׁית", "bə·rê·šîṯ", "in the beginning", "H7225", "H9003/H7225", "HR/Ncfsa"});
  w.addWord({43, 1, 1, 2, "ἀρχῇ", "archē", "beginning", "G0746", "", "N-DSF"});
  w.addEntry({"G0746", "ἀρχή", "archḗ", "N", "beginning", "(properly abstract) a commencement"});
  // G0746 is already stored. The refused call must not replace it, and the query below still finds
  // the gloss "beginning".
  EXPECT_THROW(w.addEntry({"G0746", "", "", "", "", ""}), std::invalid_argument);
  // Position 0 lies below the first valid position, 1, and the row has no text either; the table
  // must still hold just two words afterwards.
  EXPECT_THROW(w.addWord({1, 1, 1, 0, "", "", "", "", "", ""}), std::invalid_argument);
  w.addMorphology("N-DSF", "noun dative singular feminine");
  // Unlike a repeated entry, a repeated code raises no error: the first description stays and the
  // second is dropped.
  w.addMorphology("N-DSF", "ignored second description");
  w.finish();

  // SELECT * also fixes the order of the columns. The numbers are compared as text, since the
  // helper returns strings.
  EXPECT_EQ(queryRows(path, "SELECT * FROM words ORDER BY book"),
            (std::vector<Row>{
                {"1", "1", "1", "1", "בְּ/רֵאשִׁית", "bə·rê·šîṯ", "in the beginning", "H7225",
                 "H9003/H7225", "HR/Ncfsa"},
                {"43", "1", "1", "2", "ἀρχῇ", "archē", "beginning", "G0746", "", "N-DSF"}}));
  EXPECT_EQ(queryRows(path, "SELECT strong, gloss FROM lexicon"),
            (std::vector<Row>{{"G0746", "beginning"}}));
  EXPECT_EQ(queryRows(path, "SELECT * FROM morphology"),
            (std::vector<Row>{{"N-DSF", "noun dative singular feminine"}}));
}

TEST(ResourceWriters, LexiconWordsAndLemmasAreStoredComposed) {
  struct Case {
    const char* written;
    const char* stored;
  };
  // Each pair is canonically the same text, so only the code points differ: U+1F71 becomes U+03AC,
  // and a letter with a separate accent becomes one character. The last case is already composed
  // and must pass through unchanged.
  const std::vector<Case> cases = {
      {"\u1F00\u03B3\u1F71\u03C0\u03B7", "\u1F00\u03B3\u03AC\u03C0\u03B7"},  // oxia -> tonos
      {"\u03B1\u0301", "\u03AC"},                                            // decomposed accent
      {"\u05D1\u05BC\u05B0", "\u05D1\u05B0\u05BC"},  // Hebrew points in canonical order
      {"λόγος", "λόγος"},
  };
  testing::TempDir dir;
  const auto path = dir / "lexicon.db";
  LexiconWriter w(path, info("lexicon"));
  std::vector<Row> words, lemmas;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Gives G0001 to G0004, so sorting by strong keeps the order of the cases. That holds for up
    // to nine cases: a tenth would be G00010, which sorts before G0002.
    const std::string strong = "G000" + std::to_string(i + 1);
    // Positions start at 1, hence i + 1; the query on words sorts by them to get the cases back in
    // order.
    w.addWord({43, 1, 1, static_cast<int>(i + 1), cases[i].written, "", "", strong, "", "N"});
    w.addEntry({strong, cases[i].written, "", "", "", ""});
    words.push_back({cases[i].stored});
    lemmas.push_back({cases[i].stored});
  }
  w.finish();
  EXPECT_EQ(queryRows(path, "SELECT text FROM words ORDER BY position"), words);
  EXPECT_EQ(queryRows(path, "SELECT lemma FROM lexicon ORDER BY strong"), lemmas);
}

TEST(ResourceWriters, DevotionalReadingsKeepJsonListsAndNullVerses) {
  testing::TempDir dir;
  const auto path = dir / "dl.db";
  DevotionalWriter w(path, info("dl"));
  // The final {1} is a zero-based index that marks the second paragraph as the quotation.
  w.addReading({1,
                1,
                "en",
                "morning",
                43,
                3,
                16,
                17,
                "For God so loved",
                {"Intro \"quoted\"", "For God so loved the world"},
                {1}});
  // 29 February is a valid day, and a passage may name a chapter without verses.
  w.addReading({2, 29, "en", "evening", 19, 23, std::nullopt, std::nullopt, "", {"x"}, {}});
  struct Bad {
    DevotionalReading reading;
    std::string message;
  };
  // Each reading has a single fault. In the last, index 1 is out of range because one paragraph
  // allows only index 0.
  const Bad bad[] = {
      {{2, 30, "en", "morning", 1, 1, 1, 1, "", {"x"}, {}}, "Data inválida: 2/30"},
      {{13, 1, "en", "morning", 1, 1, 1, 1, "", {"x"}, {}}, "Data inválida: 13/1"},
      {{1, 1, "en", "noon", 1, 1, 1, 1, "", {"x"}, {}}, "Período inválido: noon"},
      {{1, 1, "en", "morning", 1, 1, 1, 1, "", {"x"}, {1}},
       "Índice de citação fora dos parágrafos: 1"},
  };
  for (const Bad& b : bad) testing::expectMessage([&] { w.addReading(b.reading); }, b.message);
  w.finish();
  // Ids 1 and 2 alone show that the refused readings were not stored. Missing verses are SQL NULL,
  // shown as "NULL" by the helper, while an empty index list is stored as "[]". Quotes inside a
  // paragraph are escaped as JSON.
  EXPECT_EQ(
      queryRows(path, "SELECT * FROM readings ORDER BY id"),
      (std::vector<Row>{
          {"1", "1", "1", "en", "morning", "43", "3", "16", "17", "For God so loved",
           "[\"Intro \\\"quoted\\\"\",\"For God so loved the world\"]", "[1]"},
          {"2", "2", "29", "en", "evening", "19", "23", "NULL", "NULL", "", "[\"x\"]", "[]"}}));
}

TEST(ResourceWriters, HymnsGetSeqFirstLineAndWeightedIndexColumns) {
  testing::TempDir dir;
  const auto path = dir / "hinos.db";
  HymnalWriter w(path, info("hinos"));
  // The third field, the first line, is empty here, so it is taken from the first verse; the label
  // stanza ahead of it is passed over.
  w.addHymn({23,
             "Amazing Grace",
             "",
             "",
             "John Newton",
             {{"label", {"Refrain heading"}, std::nullopt},
              {"verse", {"Amazing grace! how sweet the sound", "That saved a wretch like me"}, 1},
              {"chorus", {"Grace, grace"}, std::nullopt}}});
  // A first line that is given is kept, even though the verse begins with other words.
  w.addHymn({24, "Grace Abounding", "Sung first", "", "", {{"verse", {"Amazing love"}, 1}}});
  // A hymn with neither title nor stanzas is refused.
  EXPECT_THROW(w.addHymn({25, "", "", "", "", {}}), std::invalid_argument);
  w.finish();

  // seq counts hymns in the order they were added, from 1, and is independent of the printed
  // number: hymn 23 gets seq 1.
  EXPECT_EQ(queryRows(path, "SELECT seq, number, title, first_line, author FROM hymns"),
            (std::vector<Row>{
                {"1", "23", "Amazing Grace", "Amazing grace! how sweet the sound", "John Newton"},
                {"2", "24", "Grace Abounding", "Sung first", ""}}));
  EXPECT_EQ(queryValue(path, "SELECT stanzas FROM hymns WHERE seq = 2"),
            "[{\"kind\":\"verse\",\"lines\":[\"Amazing love\"],\"number\":1}]");
  // A title hit outweighs a lyrics hit; label stanzas are not indexed.
  EXPECT_EQ(queryRows(path,
                      "SELECT rowid FROM hymns_fts WHERE hymns_fts MATCH '\"grace\"' "
                      "ORDER BY bm25(hymns_fts, 10.0, 1.0)"),
            (std::vector<Row>{{"2"}, {"1"}}));
  // The word "heading" occurs only in the label stanza, so an empty result shows that labels stay
  // out of the index.
  EXPECT_TRUE(
      queryRows(path, "SELECT rowid FROM hymns_fts WHERE hymns_fts MATCH 'heading'").empty());
}

TEST(ResourceWriters, BookSectionsCountUtf16UnitsAndIndexTitleAndBody) {
  testing::TempDir dir;
  const auto path = dir / "credo.db";
  BookWriter w(path, info("credo", {{"author", "Vários"}, {"lang", "en"}, {"year", "1647"}}));
  // A section may have no blocks at all, such as a bare parent heading; its character count is
  // then 0.
  w.addSection({"Confession", 0, {}});
  // The count is 9 + 12 + 9 = 30. The middle block has 12 units because 𝔸 lies outside the basic
  // plane and takes two; counting code points would give 29. Neither the title nor any separator
  // between blocks is counted.
  w.addSection({"Of the Holy Scripture",
                1,
                {{"h", "Chapter I"}, {"p", "Ação 𝔸\nline"}, {"q", "Scripture"}}});
  w.finish();
  EXPECT_EQ(
      queryRows(path, "SELECT seq, title, depth, chars FROM sections"),
      (std::vector<Row>{{"1", "Confession", "0", "0"}, {"2", "Of the Holy Scripture", "1", "30"}}));
  EXPECT_EQ(queryValue(path, "SELECT body FROM sections WHERE seq = 2"),
            "[{\"k\":\"h\",\"t\":\"Chapter I\"},{\"k\":\"p\",\"t\":\"Ação 𝔸\\nline\"},"
            "{\"k\":\"q\",\"t\":\"Scripture\"}]");
  // Two quoted terms side by side must both match. The plain "acao" finds "Ação", so the index
  // ignores case and accents.
  EXPECT_EQ(queryRows(path,
                      "SELECT rowid FROM sections_fts WHERE sections_fts MATCH "
                      "'\"acao\" \"scripture\"' ORDER BY bm25(sections_fts, 8.0, 1.0)"),
            (std::vector<Row>{{"2"}}));
  EXPECT_EQ(queryValue(path, "SELECT value FROM resource WHERE key = 'year'"), "1647");
}

}  // namespace
}  // namespace kalamo::pack
