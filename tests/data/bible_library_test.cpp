// The translation library over real fixture packs: order, per-translation reads, parallel text,
// cross references, search paging and merging, and the failures of opening.

#include "data/packs/bible_library.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "data/packs/library_lookups.h"
#include "data/packs/version_descriptor.h"
#include "pack/writer/bible_writer.h"
#include "support/fixture_packs.h"
#include "text/snippet.h"

namespace kalamo::data {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::FixturePacks;

// Keeps the order of its input, so the checks on it also test the sorting.
std::vector<std::string> idsOf(const std::vector<TranslationInfo>& infos) {
  std::vector<std::string> ids;
  for (const auto& t : infos) ids.push_back(t.id);
  return ids;
}

// A one-verse translation pack.
void writeTranslation(const std::filesystem::path& packsDir, const std::string& id,
                      const std::string& lang, const std::string& name) {
  // The file name and the translation id are the same, which lets a test open the pack by that id.
  pack::BibleWriter w(packsDir / (id + ".db"),
                      pack::TranslationInfo{id, lang, "ltr", name, id, "", {}});
  // The numbers are book, reference chapter and verse, then native chapter and verse. Here both
  // numberings agree on John 3:16.
  w.addVerse(pack::VerseRecord{43, 3, 16, 3, 16, name + " João três dezesseis"});
  w.finish();
}

class BibleLibraryTest : public ::testing::Test {
 protected:
  FixturePacks fixture;
  // Refers to an object owned by the fixture, so it has to be declared after it.
  BibleLibrary& library = *fixture.study().bible;
};

TEST_F(BibleLibraryTest, OrdersByLanguageThenRankThenName) {
  // English comes before Portuguese, and livre comes before almeida although its name sorts later:
  // rank outweighs name. The language filter keeps the same order.
  EXPECT_THAT(idsOf(library.listTranslations()), ElementsAre("web", "livre", "almeida"));
  EXPECT_THAT(idsOf(library.listTranslations("pt")), ElementsAre("livre", "almeida"));
  EXPECT_THAT(library.listLanguages(), ElementsAre("en", "pt"));
}

TEST(BibleLibraryOrder, NewTestamentOnlyAndAlmeidaComeLastWithPortugueseCollation) {
  testing::TempDir dir;
  // openPacks is given ids, not paths, so the data folder has to point at the temporary directory
  // before any pack is opened.
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  const auto packs = dir.path() / "packs";
  std::filesystem::create_directories(packs);
  // Byte order would put "Bíblia" before "Ágape"; Portuguese collation does not.
  writeTranslation(packs, "almeida", "pt", "Almeida 1911");
  // By name alone this would precede "Bíblia Nova", because "Livre" sorts before "Nova". It is
  // expected after it because of its lower rank. Each pack here holds the same single verse, so
  // the rank cannot come from the books a pack contains.
  writeTranslation(packs, "blt", "pt", "Bíblia Livre para Todos");
  writeTranslation(packs, "bn", "pt", "Bíblia Nova");
  writeTranslation(packs, "agp", "pt", "Ágape");
  writeTranslation(packs, "kjv", "en", "King James Version");
  host::Databases databases;
  const auto library =
      BibleLibrary::open(testing::openPacks(databases, testing::installedPackIds(dir.path())));
  // Language goes first, then rank, then name: kjv for English, the two ordinary Portuguese texts
  // by name, blt, and almeida at the end even though its name starts with "A".
  EXPECT_THAT(idsOf(library->listTranslations()),
              ElementsAre("kjv", "agp", "bn", "blt", "almeida"));
}

TEST_F(BibleLibraryTest, VerseRangeDefaults) {
  // No bounds give the whole chapter. A start alone gives that one verse, not the rest of the
  // chapter, while an end alone counts from verse 1. Both ends are inclusive, so 2 to 4 gives
  // three verses.
  struct Case {
    std::optional<int> start, end;
    std::vector<int> verses;
  };
  for (const Case& c : std::vector<Case>{{{}, {}, {1, 2, 3, 4, 5}},
                                         {3, {}, {3}},
                                         {2, 4, {2, 3, 4}},
                                         {{}, 2, {1, 2}},
                                         {9, {}, {}}}) {
    std::vector<int> got;
    for (const Verse& v : library.getVerses("livre", 1, 1, c.start, c.end)) got.push_back(v.verse);
    EXPECT_EQ(got, c.verses) << c.start.value_or(0) << "-" << c.end.value_or(0);
  }
  // A chapter that is not there reads as empty instead of raising an error; an unknown translation
  // does raise one.
  EXPECT_TRUE(library.getVerses("livre", 1, 50).empty());
}

TEST_F(BibleLibraryTest, NativeNumbersTravelWithStandardOnes) {
  // Lookups use reference numbers: Malachi 4:1 is asked for, and the verse comes back with its
  // native place, 3:19.
  const auto verses = library.getVerses("almeida", 39, 4, 1);
  ASSERT_EQ(verses.size(), 1u);
  EXPECT_EQ(verses[0].chapter, 4);
  EXPECT_EQ(verses[0].nativeChapter, 3);
  EXPECT_EQ(verses[0].nativeVerse, 19);
  // Two native verses under reference verse 1, in native order.
  const auto psalm = library.getVerses("almeida", 19, 23, 1);
  // This translation numbers the psalm's title as verse 1 and the opening line as verse 2. Both
  // belong to reference verse 1, so one requested verse can return several records.
  ASSERT_EQ(psalm.size(), 2u);
  EXPECT_EQ(psalm[0].text, "Psalmo de David.");
  EXPECT_EQ(psalm[1].nativeVerse, 2);
}

TEST_F(BibleLibraryTest, CountsAndBooks) {
  EXPECT_THAT(library.listBooks("web"), ElementsAre(1, 19, 39, 40, 43, 45));
  // Counts follow what the pack holds; Psalms gives 23 chapters in this fixture, not 150. A
  // missing book or chapter gives 0.
  EXPECT_EQ(library.getChapterCount("web", 43), 3);
  EXPECT_EQ(library.getChapterCount("web", 2), 0);
  EXPECT_EQ(library.getVerseCount("web", 45, 8), 28);
  // Six, although reference verse 1 has two records here: the count is of reference verses, not of
  // records.
  EXPECT_EQ(library.getVerseCount("almeida", 19, 23), 6);
  EXPECT_EQ(library.getVerseCount("web", 45, 9), 0);
  EXPECT_EQ(library.booksOf("almeida").count(45), 1u);
  EXPECT_EQ(library.chapterCountOf("almeida", 19), 23);
}

TEST_F(BibleLibraryTest, MisalignedChapters) {
  // Chapters are named by reference number. Malachi 4 is reported, not chapter 3, where its first
  // verse stands in the native numbering.
  EXPECT_THAT(library.getMisalignedChapters("almeida", 39), ElementsAre(4));
  EXPECT_THAT(library.getMisalignedChapters("almeida", 19), ElementsAre(23));
  EXPECT_TRUE(library.getMisalignedChapters("web", 39).empty());
  // Narrows the given translations to those whose numbering differs in this one chapter.
  EXPECT_THAT(library.misalignedIn({"web", "almeida", "livre"}, 39, 4), ElementsAre("almeida"));
  EXPECT_TRUE(library.misalignedIn({"web", "almeida"}, 39, 3).empty());
  const auto alignment = library.getAlignment("almeida");
  ASSERT_FALSE(alignment.empty());
  EXPECT_EQ(alignment.front().book, 1);
  // Searches for the book instead of assuming a position, since the table also has rows for other
  // books.
  const auto psalms = std::find_if(alignment.begin(), alignment.end(),
                                   [](const AlignmentRow& r) { return r.book == 19; });
  ASSERT_NE(psalms, alignment.end());
  EXPECT_EQ(psalms->mismatchedChapters, 1);
  EXPECT_EQ(psalms->status, "remapped");
}

TEST_F(BibleLibraryTest, ParallelRowsJoinMergedVersesAndLeaveGapsNull) {
  const auto rows = library.getParallel({"almeida", "web"}, 19, 23, 1, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].verse, 1);
  // The two records under verse 1 are joined with a space, in native order, so the row has one
  // text per translation.
  EXPECT_EQ(rows[0].texts.at("almeida"),
            "Psalmo de David. O Senhor é o meu pastor: nada me faltará.");
  EXPECT_EQ(rows[0].texts.at("web"), "Yahweh is my shepherd; I shall lack nothing.");

  // Almeida lacks Matthew 1:3; livre is not asked for.
  const auto matthew = library.getParallel({"web", "almeida"}, 40, 1);
  ASSERT_EQ(matthew.size(), 3u);
  // A translation that was asked for but lacks the verse keeps its key with an empty value; one
  // that was not asked for has no key. Callers can tell the two apart, and the JSON keeps the
  // difference by writing null.
  EXPECT_EQ(matthew[2].texts.at("almeida"), std::nullopt);
  EXPECT_TRUE(matthew[2].texts.at("web").has_value());
  EXPECT_EQ(matthew[2].texts.count("livre"), 0u);
  const nlohmann::json row = matthew[2];
  EXPECT_TRUE(row["texts"]["almeida"].is_null());
}

TEST_F(BibleLibraryTest, UnknownTranslationIsNamedInEveryOperation) {
  const std::vector<std::function<void()>> calls = {
      [&] { library.getVerses("ara", 1, 1); },
      [&] { library.listBooks("ara"); },
      [&] { library.getChapterCount("ara", 1); },
      [&] { library.getVerseCount("ara", 1, 1); },
      [&] { library.getAlignment("ara"); },
      [&] { library.getMisalignedChapters("ara", 1); },
      [&] {
        // The valid id comes first to show that one unknown id fails the whole call; it is not
        // skipped in favour of the other. The parallel read below follows the same rule.
        library.misalignedIn({"web", "ara"}, 1, 1);
      },
      [&] {
        library.getParallel({"web", "ara"}, 1, 1);
      },
      [&] { library.search("luz", LibrarySearchOptions{.translationId = "ara"}); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // Caught by hand because the message matters as well as the type. An exception of another type
    // escapes the handler and fails the test.
    try {
      calls[i]();
      ADD_FAILURE() << "call " << i << " did not fail";
    } catch (const TranslationNotInstalledError& e) {
      EXPECT_STREQ(e.what(), "Tradução não instalada: ara") << "call " << i;
    }
  }
}

TEST_F(BibleLibraryTest, CrossReferencesByVotesThenTarget) {
  EXPECT_TRUE(library.hasCrossReferences());
  const auto refs = library.getCrossReferences(43, 3, 16);
  ASSERT_EQ(refs.size(), 3u);
  // The fields are target book, chapter, first verse, last verse and votes. This one and the next
  // tie at 120 votes, so the lower book number goes first.
  EXPECT_EQ(refs[0], (CrossReference{45, 5, 8, 8, 120}));
  // None of the fixture's translations contains book 62, so a reference is returned even when its
  // target cannot be read.
  EXPECT_EQ(refs[1], (CrossReference{62, 4, 9, 9, 120}));
  EXPECT_EQ(refs[2].votes, 90);
  EXPECT_EQ(library.getCrossReferences(1, 1, 1, 1).front(), (CrossReference{43, 1, 1, 3, 400}));
  EXPECT_TRUE(library.getCrossReferences(1, 1, 2).empty());
}

TEST(BibleLibraryCrossReferences, FirstPackInHostOrderThatHasThem) {
  testing::TempDir dir;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  const auto packs = dir.path() / "packs";
  testing::writeLivrePack(packs);
  testing::writeWebPack(packs);
  // Gives livre a reference of its own, from John 3:16 to Matthew 1:1 with 7 votes, so that both
  // packs can answer.
  pack::writeCrossReferences(packs / "livre.db", {{43, 3, 16, 40, 1, 1, 1, 7}});
  host::Databases databases;
  struct Case {
    std::vector<std::string> order;
    int firstBook;
  };
  // The same two packs are opened in both orders. A merge sorted by votes would start with the
  // same book each time; the changing first book shows that a single pack supplies the list.
  for (const Case& c : std::vector<Case>{{{"livre", "web"}, 40}, {{"web", "livre"}, 45}}) {
    const auto library = BibleLibrary::open(testing::openPacks(databases, c.order));
    const auto refs = library->getCrossReferences(43, 3, 16);
    ASSERT_FALSE(refs.empty());
    EXPECT_EQ(refs.front().book, c.firstBook) << c.order.front();
  }
  // Without any xrefs table: an empty list, not an error.
  testing::writeLivrePack(packs);  // rewrite livre without cross references
  const auto plain = BibleLibrary::open(testing::openPacks(databases, {"livre"}));
  EXPECT_FALSE(plain->hasCrossReferences());
  EXPECT_TRUE(plain->getCrossReferences(43, 3, 16).empty());
}

TEST_F(BibleLibraryTest, SearchMarksHitsAndFilters) {
  const auto hits = library.search("pastor");
  ASSERT_EQ(hits.size(), 2u);  // livre and almeida; web says shepherd
  for (const SearchHit& h : hits) {
    EXPECT_EQ(h.verse.book, 19);
    // The matched word is enclosed in the control characters 2 and 3, which mark where a hit
    // starts and ends.
    EXPECT_NE(h.snippet.find("\x02pastor\x03"), std::string::npos) << h.snippet;
  }
  EXPECT_TRUE(library.search("pastor", {.lang = "en"}).empty());
  EXPECT_EQ(library.search("luz", {.translationId = "almeida"}).size(), 3u);
  EXPECT_EQ(library.search("Deus", {.translationId = "livre", .book = 43}).size(), 3u);
  // Accents and case are folded on both sides.
  EXPECT_FALSE(library.search("ESPIRITO", {.translationId = "livre"}).empty());
  // A query made of punctuation has no words to look for and gives an empty list, not an error.
  EXPECT_TRUE(library.search("?!").empty());
  // Any-word mode drops stop words and keeps what is left.
  EXPECT_EQ(library.search("o que diz sobre o pastor", {.match = MatchMode::Any}).size(), 2u);
}

TEST_F(BibleLibraryTest, SearchPagesTheMergedRankOrder) {
  // "god" is found in one translation, "deus" in two (livre before almeida on equal ranks).
  for (const char* query : {"god", "deus"}) {
    const auto all = library.search(query, {.limit = 100});
    // Eight hits are the least that can fill the last page tested, offset 5 with limit 3.
    ASSERT_GE(all.size(), 8u) << query;
    // A lower rank is a better match, so the values may stay equal or rise but not fall.
    for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].rank, all[i].rank);
    for (int offset : {0, 2, 5}) {
      // The offset applies to the merged list. Skipping that many hits in each translation
      // separately would drop too many for "deus", which is found in two.
      const auto page = library.search(query, {.limit = 3, .offset = offset});
      ASSERT_EQ(page.size(), 3u);
      for (int i = 0; i < 3; ++i) {
        // Both translation and verse are compared, because hits of equal rank must keep the same
        // order from one page to the next.
        EXPECT_EQ(page[i].translationId, all[offset + i].translationId) << query << offset;
        EXPECT_EQ(page[i].verse, all[offset + i].verse) << query << offset;
      }
    }
    EXPECT_TRUE(library.search(query, {.limit = 5, .offset = 500}).empty());
  }
}

TEST(BibleLibraryOpen, RefusesAnEmptyTranslationTableAndDuplicateIds) {
  testing::TempDir dir;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  const auto packs = dir.path() / "packs";
  testing::writeLivrePack(packs);
  // The copy has another file name but the same translation id inside, and it is the id inside
  // that must be unique.
  std::filesystem::copy_file(packs / "livre.db", packs / "copia.db");
  host::Databases databases;
  try {
    BibleLibrary::open(testing::openPacks(databases, {"livre", "copia"}));
    ADD_FAILURE() << "duplicate id accepted";
  } catch (const BibleLibraryError& e) {
    EXPECT_STREQ(e.what(), "Tradução duplicada: livre");
  }
  // Empties the table in the copy, so the same pair of packs now fails for the other reason.
  testing::execOnFile(packs / "copia.db", "DELETE FROM translations");
  try {
    BibleLibrary::open(testing::openPacks(databases, {"livre", "copia"}));
    ADD_FAILURE() << "pack without translation accepted";
  } catch (const BibleLibraryError& e) {
    EXPECT_STREQ(e.what(), "Pacote de Bíblia sem tradução cadastrada");
  }
}

TEST_F(BibleLibraryTest, ResolvesTheTranslationForABook) {
  // A preferred translation wins if it is installed and has the book. No preference, or an unknown
  // one, leads to livre, although web is listed first. Book 62 is in none of them, so even a valid
  // preference gives no result.
  struct Case {
    int book;
    std::optional<std::string> preferred;
    std::optional<std::string> expected;
  };
  for (const Case& c : std::vector<Case>{{43, "web", "web"},
                                         {43, std::nullopt, "livre"},
                                         {43, "ara", "livre"},
                                         {62, "web", std::nullopt}}) {
    EXPECT_EQ(resolveVersionForBook(library, c.book, c.preferred), c.expected)
        << c.book << " " << c.preferred.value_or("-");
  }
}

TEST(BibleLibraryLookups, FallsBackToTheFirstTranslationWithTheBook) {
  testing::TempDir dir;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  testing::writeWebPack(dir.path() / "packs");
  host::Databases databases;
  auto library = BibleLibrary::open(testing::openPacks(databases, {"web"}));
  // With livre absent, the choice falls to a translation that does have the book.
  EXPECT_EQ(resolveVersionForBook(*library, 1), "web");
}

}  // namespace
}  // namespace kalamo::data
