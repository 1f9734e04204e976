// Bible packs written by BibleWriter, read back with plain SQLite.

#include "pack/writer/bible_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "pack/expect_message.h"
#include "pack/sqlite_rows.h"
#include "support/temp_dir.h"

namespace kalamo::pack {
namespace {

using testing::queryRows;
using testing::queryValue;
using testing::Row;

// Packs are built in a temporary directory and then examined with plain SQL, so the checks cover
// the stored file and not the writer's memory. Verses are collected by addVerse() and
// cross-references by addCrossReference(); finish() then produces the pack in one go, and a
// failure there must leave the earlier file in place. Each verse carries two positions, the
// standard one used for ordering and the translation's own, and the differences between them are
// recorded by book and chapter. The same metadata serves every test.
TranslationInfo sampleInfo() {
  TranslationInfo info;
  info.id = "amostra";
  info.lang = "pt";
  info.name = "Amostra";
  info.abbreviation = "AMO";
  info.versionDate = "2024";
  // Licence, attribution and address, in the order in which the translations row returns them.
  info.source = {"CC BY 3.0 BR", "Autores da amostra", "https://example.org/amostra"};
  return info;
}

TEST(BibleWriter, WritesVersesInStandardOrderWithNativeNumbersAndAlignment) {
  testing::TempDir dir;
  const auto path = dir / "amostra.db";
  BibleWriter w(path, sampleInfo());
  // Added out of order; Malachi 4 of the standard is chapter 3 in this translation, and two
  // native verses of Joel fall on one reference verse.
  w.addVerse({39, 4, 1, 3, 19, "Porque eis que aquele dia vem."});
  w.addVerse({1, 1, 2, 1, 2, "A terra era sem forma."});
  w.addVerse({1, 1, 1, 1, 1, "No princípio criou Deus os céus e a terra."});
  // Native 3:1 and 3:2 share the standard position 2:28. They become one row holding both texts
  // joined by a space, under the number of the first.
  w.addVerse({29, 2, 28, 3, 1, "Derramarei o meu Espírito"});
  w.addVerse({29, 2, 28, 3, 2, "sobre os servos."});
  // Five calls but four verses, because the two from Joel were merged.
  EXPECT_EQ(w.verseCount(), 4u);
  w.finish();

  EXPECT_EQ(queryRows(path, "SELECT * FROM translations"),
            (std::vector<Row>{{"amostra", "pt", "ltr", "Amostra", "AMO", "CC BY 3.0 BR",
                               "Autores da amostra", "https://example.org/amostra", "2024"}}));
  // Row ids follow the standard order and not the order of the calls. The reference columns hold
  // the standard position and the plain ones the native position, so Malachi 4:1 is stored with
  // chapter 3, verse 19.
  EXPECT_EQ(
      queryRows(path,
                "SELECT id, translation_id, book, ref_chapter, ref_verse, chapter, "
                "verse, text FROM verses ORDER BY id"),
      (std::vector<Row>{
          {"1", "amostra", "1", "1", "1", "1", "1", "No princípio criou Deus os céus e a terra."},
          {"2", "amostra", "1", "1", "2", "1", "2", "A terra era sem forma."},
          {"3", "amostra", "29", "2", "28", "3", "1", "Derramarei o meu Espírito sobre os servos."},
          {"4", "amostra", "39", "4", "1", "3", "19", "Porque eis que aquele dia vem."},
      }));
  // A book counts as remapped as soon as one of its chapters has a verse whose native number
  // differs from the standard one.
  EXPECT_EQ(
      queryRows(path, "SELECT book, status, chapters, mismatched_chapters FROM alignment"),
      (std::vector<Row>{
          {"1", "aligned", "1", "0"}, {"29", "remapped", "1", "1"}, {"39", "remapped", "1", "1"}}));
  // Chapters are listed by their standard number: Malachi appears as 4, not as its native 3.
  EXPECT_EQ(queryRows(path, "SELECT book, chapter FROM misaligned_chapters ORDER BY book"),
            (std::vector<Row>{{"29", "2"}, {"39", "4"}}));
  // The table is created only when there are cross-references, so readers must allow for its
  // absence.
  EXPECT_EQ(queryValue(path, "SELECT count(*) FROM sqlite_master WHERE name = 'xrefs'"), "0");
}

TEST(BibleWriter, SeparateRowsForOneReferenceVerseWhenJoinIsOff) {
  testing::TempDir dir;
  const auto path = dir / "amostra.db";
  BibleWriter w(path, sampleInfo());
  // The false argument turns merging off, so two native verses on one reference verse keep
  // separate rows, each with its own native number.
  w.addVerse({19, 51, 1, 51, 1, "Título"}, false);
  w.addVerse({19, 51, 1, 51, 2, "Tem misericórdia"}, false);
  w.finish();
  EXPECT_EQ(queryRows(path, "SELECT ref_verse, chapter, verse, text FROM verses ORDER BY id"),
            (std::vector<Row>{{"1", "51", "1", "Título"}, {"1", "51", "2", "Tem misericórdia"}}));
}

TEST(BibleWriter, IndexHoldsNormalisedTextUnderTheSharedTokenizer) {
  testing::TempDir dir;
  const auto path = dir / "amostra.db";
  BibleWriter w(path, sampleInfo());
  w.addVerse({19, 51, 10, 51, 10, "Cria em mim, ó Deus, um CORAÇÃO puro."});
  w.addVerse({43, 1, 1, 1, 1, "Ἐν ἀρχῇ ἦν ὁ λόγος"});
  w.addVerse({1, 1, 1, 1, 1, "בְּרֵאשִׁית בָּרָא"});
  w.finish();

  // Joins each index hit to its verse, since the index uses the verse id as its rowid. The callers
  // pass quoted phrases, so a whole token has to match.
  const auto match = [&](const std::string& expr) {
    return queryRows(path,
                     "SELECT v.book FROM verses_fts f JOIN verses v ON v.id = f.rowid "
                     "WHERE verses_fts MATCH '" +
                         expr + "' ORDER BY rank");
  };
  // The stored text was lowercased and stripped of accents before indexing, so "CORAÇÃO" is found
  // as "coracao". Likewise the final sigma of λόγος is indexed as an ordinary one and Hebrew vowel
  // points are removed.
  EXPECT_EQ(match("\"coracao\""), (std::vector<Row>{{"19"}}));
  EXPECT_EQ(match("\"λογοσ\""), (std::vector<Row>{{"43"}}));
  EXPECT_EQ(match("\"ברא\""), (std::vector<Row>{{"1"}}));
  // The tokenizer leaves diacritics alone, so an accented query matches nothing. Search terms must
  // be normalised in the same way as the text before they reach the index.
  EXPECT_TRUE(match("\"coração\"").empty());
  EXPECT_NE(queryValue(path, "SELECT sql FROM sqlite_master WHERE name = 'verses_fts'")
                .find("unicode61 remove_diacritics 0"),
            std::string::npos);
}

TEST(BibleWriter, RejectsVersesOutsideTheCatalogueOrNumbering) {
  struct Case {
    VerseRecord verse;
    std::string message;
  };
  // Numbers inside the outer range can be invalid too, so the book is checked against the
  // catalogue; chapter and verse numbers start at 1.
  const Case cases[] = {
      {{72, 1, 1, 1, 1, "x"}, "Livro inválido: 72"},
      {{0, 1, 1, 1, 1, "x"}, "Livro inválido: 0"},
      {{85, 1, 1, 1, 1, "x"}, "Livro inválido: 85"},
      {{1, 0, 1, 1, 1, "x"}, "Capítulo inválido: 0"},
      {{1, 1, 1, 1, 0, "x"}, "Versículo inválido: 0"},
  };
  testing::TempDir dir;
  BibleWriter w(dir / "amostra.db", sampleInfo());
  // One writer takes all the bad verses, which shows that a rejected verse is not kept and does
  // not stop later calls.
  for (const Case& c : cases) testing::expectMessage([&] { w.addVerse(c.verse); }, c.message);
  EXPECT_THROW(w.finish(), std::runtime_error);  // nothing valid was added
}

TEST(BibleWriter, FailedBuildLeavesThePreviousPackAndNoTemporaryFile) {
  testing::TempDir dir;
  const auto path = dir / "amostra.db";
  {
    // The inner scopes destroy each writer before the file is examined, so any clean-up done by
    // the destructor is included in the check.
    BibleWriter w(path, sampleInfo());
    w.addVerse({1, 1, 1, 1, 1, "Antigo"});
    w.finish();
  }
  {
    BibleWriter w(path, sampleInfo());
    w.addVerse({1, 1, 1, 1, 1, "Novo"});
    // Target book 99 does not exist. The call accepts it, so the failure comes in finish(), after
    // the new verse has been collected.
    w.addCrossReference({1, 1, 1, 99, 1, 1, 1, 5});  // fails while writing
    EXPECT_THROW(w.finish(), std::invalid_argument);
  }
  EXPECT_EQ(queryValue(path, "SELECT text FROM verses"), "Antigo");
  // Exactly one directory entry remains: the old pack, with no partial file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(BibleWriter, CrossReferencesWrittenWithTheBibleOrAddedToAnExistingPack) {
  testing::TempDir dir;
  const auto path = dir / "amostra.db";
  {
    BibleWriter w(path, sampleInfo());
    w.addVerse({1, 1, 1, 1, 1, "No princípio"});
    // The source verse, then the target book, chapter, first and last verse, then the votes. Equal
    // first and last verses mean a single verse.
    w.addCrossReference({1, 1, 1, 58, 11, 3, 3, 264});
    w.finish();
  }
  EXPECT_EQ(queryRows(path, "SELECT * FROM xrefs"),
            (std::vector<Row>{{"1", "1", "1", "58", "11", "3", "3", "264"}}));

  // Replaces the stored cross-references instead of adding to them: the row with 264 votes is gone
  // afterwards. Votes may be negative.
  writeCrossReferences(path, {{1, 1, 1, 19, 33, 6, 9, 20}, {1, 1, 1, 43, 1, 1, 3, -2}});
  EXPECT_EQ(queryRows(path, "SELECT * FROM xrefs ORDER BY votes DESC"),
            (std::vector<Row>{{"1", "1", "1", "19", "33", "6", "9", "20"},
                              {"1", "1", "1", "43", "1", "1", "3", "-2"}}));
  // The verses in the pack are untouched by the replacement.
  EXPECT_EQ(queryValue(path, "SELECT count(*) FROM verses"), "1");
  // A missing pack is an error even with an empty list, and the attempt must not create the file,
  // as opening a SQLite database for writing often would.
  EXPECT_THROW(writeCrossReferences(dir / "ausente.db", {}), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir / "ausente.db"));
}

}  // namespace
}  // namespace kalamo::pack
