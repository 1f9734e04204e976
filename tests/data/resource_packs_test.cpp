// The lexicon, devotional, hymnal and book readers over fixture packs, and their algorithms:
// hymn number prefixes, title/lyrics and exactness ordering, best lines, section neighbours and
// the devotional language fallback.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/packs/detect_pack.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/ebook_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "pack/writer/book_writer.h"
#include "pack/writer/devotional_writer.h"
#include "pack/writer/hymnal_writer.h"
#include "support/fixture_packs.h"

namespace kalamo::data {
namespace {

using ::testing::ElementsAre;
using testing::FixturePacks;

class ResourcePacksTest : public ::testing::Test {
 protected:
  FixturePacks fixture;
  // Refers to data reached through fixture, so fixture has to be declared first and outlive it.
  StudyData& study = fixture.study();

  // Opens one installed pack by id as the reader of its kind.
  template <class Reader>
  std::shared_ptr<Reader> open(const std::string& id) {
    auto db = DatabaseClient::openPack(fixture.databases(), id);
    std::shared_ptr<DatabaseClient> shared(std::move(db));
    const DetectedPack detected = detectPack(*shared);
    EXPECT_TRUE(detected.isResource()) << id;
    return std::make_shared<Reader>(shared, detected.resource);
  }
};

// ---- lexicon

TEST_F(ResourcePacksTest, LexiconWordsOfAVerseRange) {
  LexiconPack& lexicon = *study.lexicon;
  EXPECT_EQ(lexicon.words(1, 1).size(), 8u);  // verses 1 to 1000
  // One verse number means that verse alone: seven of the chapter's eight words. The eighth turns
  // up in the range 2 to 5 below.
  const auto words = lexicon.words(1, 1, 1);
  ASSERT_EQ(words.size(), 7u);
  // A word made of a prefix and a root carries both numbers, split into parts in their written
  // order.
  EXPECT_EQ(words[0].parts, (std::vector<std::string>{"H9003", "H7225"}));
  EXPECT_EQ(words[0].morphText, "preposition + noun common feminine singular absolute");
  EXPECT_EQ(words[1].parts, (std::vector<std::string>{"H1254a"}));
  EXPECT_EQ(words[3].morphText, std::nullopt);  // HTo has no description
  EXPECT_EQ(words[5].parts, (std::vector<std::string>{"H9002", "H0853"}));
  EXPECT_EQ(lexicon.words(1, 1, 2, 5).size(), 1u);
  // A missing description is written as an explicit null. The key has to be there, because
  // operator[] on a const json object must not be given an absent key.
  const nlohmann::json j = words[3];
  EXPECT_TRUE(j["morphText"].is_null());
}

TEST_F(ResourcePacksTest, LexiconEntriesAndOccurrences) {
  LexiconPack& lexicon = *study.lexicon;
  EXPECT_EQ(lexicon.entry("G2316")->lemma, "θεός");
  EXPECT_EQ(lexicon.entry("G9999"), std::nullopt);
  std::vector<std::string> strongs;
  // Four ids are asked for and two entries come back: the unknown G9999 is skipped without an
  // error and the repeated G2316 is given once.
  for (const auto& e : lexicon.entries({"G2316", "H0430", "G9999", "G2316"}))
    strongs.push_back(e.strong);
  EXPECT_THAT(strongs, ElementsAre("G2316", "H0430"));
  // Counts words, not verses: the two verses below hold the number 2 times and 1 time, which makes
  // 3.
  EXPECT_EQ(lexicon.count("G3588"), 3);
  EXPECT_THAT(lexicon.occurrences("G3588"),
              ElementsAre(WordOccurrence{43, 3, 16, 2}, WordOccurrence{62, 4, 8, 1}));
  // The two extra arguments page through the same list, here one row after skipping one, which
  // leaves the second verse.
  EXPECT_THAT(lexicon.occurrences("G3588", 1, 1), ElementsAre(WordOccurrence{62, 4, 8, 1}));
  EXPECT_THAT(lexicon.countsByBook("G2316"), ElementsAre(BookCount{43, 1}, BookCount{62, 1}));
}

TEST(StrongParts, SplitsOnPlusAndSlash) {
  EXPECT_EQ(splitStrongParts("H9002/H9009/H0776"),
            (std::vector<std::string>{"H9002", "H9009", "H0776"}));
  EXPECT_EQ(splitStrongParts("H9002 + H0853"), (std::vector<std::string>{"H9002", "H0853"}));
  // Empty input gives no parts at all, not one empty part.
  EXPECT_TRUE(splitStrongParts("").empty());
}

// ---- devotionals

TEST_F(ResourcePacksTest, DevotionalReadingsMorningFirstInTheRequestedLanguage) {
  DevotionalPack& spurgeon = *study.devotionals.front();
  const auto pt = spurgeon.forDay(1, 1, "pt");
  ASSERT_EQ(pt.size(), 2u);
  EXPECT_EQ(pt[0].period, "morning");
  EXPECT_EQ(pt[0].reference, "Josué 5:12");
  EXPECT_EQ(pt[1].reference, "Cantares de Salomão 1:4");
  EXPECT_EQ(pt[0].verseIndexes, std::vector<int>{1});
  EXPECT_EQ(pt[0].work, "Dia a Dia");
  EXPECT_EQ(pt[0].author, "C. H. Spurgeon");
  // An English reading names its passage in the interface's language too.
  EXPECT_EQ(spurgeon.forDay(1, 1, "en")[1].reference, "Cantares de Salomão 1:4");
  // reference follows the interface's language, while spokenReference follows the language of the
  // reading itself, so the two differ only when an English text is shown here. For a Portuguese
  // reading they are the same.
  EXPECT_EQ(spurgeon.forDay(1, 1, "en")[1].spokenReference, "Song of Solomon 1:4");
  EXPECT_EQ(pt[1].spokenReference, "Cantares de Salomão 1:4");
  // A language the pack does not list falls back to English.
  EXPECT_EQ(spurgeon.forDay(1, 1, "de")[0].lang, "en");
  // A whole-chapter reading has no verse.
  const auto whole = spurgeon.forDay(1, 2, "en");
  ASSERT_EQ(whole.size(), 2u);
  EXPECT_EQ(whole[1].reference, "Salmos 23");
  EXPECT_EQ(whole[1].verse, std::nullopt);
}

TEST(DevotionalFallback, PackWithoutPortugueseAnswersInEnglish) {
  testing::TempDir dir;
  // The packs are written under this folder and later opened by id alone, so the variable has to
  // be set before openPacks runs.
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  testing::writeDevotionalPack(dir.path() / "packs");
  {
    // The inner block ends the writer's life before the pack is opened for reading.
    pack::DevotionalWriter w(dir.path() / "packs" / "dailylight.db",
                             pack::ResourceInfo{"dailylight", "Daily Light", {}, {}});
    // The numbers 45, 8, 28 and 30 are book, chapter, first verse and last verse; they come back
    // below as "Romanos 8:28-30".
    w.addReading(pack::DevotionalReading{1,
                                         2,
                                         "en",
                                         "morning",
                                         45,
                                         8,
                                         28,
                                         30,
                                         "All things.",
                                         {"All things work together for good."},
                                         {0}});
    w.finish();
  }
  host::Databases databases;
  StudyData study =
      testing::contentStudyData(testing::openPacks(databases, {"dailylight", "spurgeon"}));
  ASSERT_EQ(study.devotionals.size(), 2u);
  EXPECT_EQ(study.devotionals[0]->id(), "spurgeon");  // spurgeon first whatever the list order
  // The fallback to English depends on the languages a pack lists, not on what it holds for one
  // day. Dailylight has no Portuguese, so it answers in English; spurgeon lists Portuguese, so its
  // empty day drops it from the result instead.
  const auto day = devotionalsForDay(study.devotionals, 1, 2, "pt");
  ASSERT_EQ(day.size(), 1u);  // spurgeon lists pt but has no pt reading that day
  EXPECT_EQ(day[0].id, "dailylight");
  EXPECT_EQ(day[0].readings[0].reference, "Romanos 8:28-30");
  EXPECT_EQ(pickDevotional(study.devotionals, "dailylight")->id(), "dailylight");
  // An unknown id falls back to the first pack of the list, which is spurgeon after the ordering
  // checked above.
  EXPECT_EQ(pickDevotional(study.devotionals, "nenhum")->id(), "spurgeon");
  // With no packs there is nothing to fall back to, so callers have to expect null.
  EXPECT_EQ(pickDevotional({}, "x"), nullptr);
}

// ---- hymnal

TEST(HymnNumberQuery, PrefixesAndDigitCounts) {
  struct Case {
    const char* query;
    std::optional<std::string> digits;
  };
  // A number query is one to four digits after an optional prefix, with spaces around them
  // ignored: "  hino   1234 " gives "1234". Five digits, a letter after the digits, a prefix with
  // no digits or a longer word such as "nono" give nullopt, and the query is then treated as text.
  for (const Case& c : std::vector<Case>{{"23", "23"},
                                         {"nº 23", "23"},
                                         {"Nº23", "23"},
                                         {"n° 23", "23"},
                                         {"n. 23", "23"},
                                         {"no 23", "23"},
                                         {"N 23", "23"},
                                         {"Hino 23", "23"},
                                         {"  hino   1234 ", "1234"},
                                         {"12345", std::nullopt},
                                         {"nono 23", std::nullopt},
                                         {"hino", std::nullopt},
                                         {"n 2a", std::nullopt},
                                         {"novo", std::nullopt}}) {
    EXPECT_EQ(hymnNumberQuery(c.query), c.digits) << c.query;
  }
}

TEST_F(ResourcePacksTest, HymnSearchByNumberTitleAndLyrics) {
  HymnalPack& hymnal = *study.hymnals.front();
  // Each spelling has to lead to the printed number 23. A number hit comes alone and without a
  // snippet, since no words were matched.
  for (const char* query : {"23", "nº 23", "n. 23", "no 23", "Hino 23"}) {
    const auto hits = hymnal.search(query);
    ASSERT_EQ(hits.size(), 1u) << query;
    EXPECT_EQ(hits[0].summary.title, "Amazing Grace");
    EXPECT_EQ(hits[0].found, HymnFound::Number);
    EXPECT_EQ(hits[0].snippet, "");
  }
  EXPECT_TRUE(hymnal.search("12345").empty());  // text search, finds nothing

  // The last word may be unfinished: "gra" finds "Grace". The lyrics open with the same words, yet
  // the hymn is listed once, as a title hit.
  const auto title = hymnal.search("amazing gra");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_EQ(title[0].found, HymnFound::Title);
  EXPECT_EQ(title[0].snippet, "");

  // The words need not be adjacent. The snippet wraps each matched word in \x02 and \x03 and joins
  // the two chosen lines with " / ".
  const auto lyrics = hymnal.search("sweet sound");
  ASSERT_EQ(lyrics.size(), 1u);
  EXPECT_EQ(lyrics[0].found, HymnFound::Lyrics);
  EXPECT_EQ(lyrics[0].snippet,
            "Amazing grace! how \x02sweet\x03 the \x02sound\x03, / That saved a wretch like me!");

  // The chorus is sung; the best pair of lines holds both words.
  const auto chorus = hymnal.search("peace river");
  ASSERT_EQ(chorus.size(), 1u);
  EXPECT_EQ(chorus[0].snippet,
            "When \x02peace\x03, like a \x02river\x03, attendeth my way, / When sorrows like sea "
            "billows roll;");
}

TEST(HymnSearch, ExactPhraseHitsComeBeforeBetterRankedScatteredOnes) {
  testing::TempDir dir;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  std::filesystem::create_directories(dir.path() / "packs");
  {
    pack::HymnalWriter w(dir.path() / "packs" / "h.db", pack::ResourceInfo{"h", "H", {}, {}});
    // Short lyrics rank better under bm25, but hold the words out of order.
    w.addHymn({1, "First", "", "", "", {{"verse", {"Grace is sweet", "and the sound"}, 1}}});
    // Holds "sweet grace" side by side, so "sweet gra" matches it as a phrase with an unfinished
    // last word. The long lines around it are there to weaken its rank.
    w.addHymn({2,
               "Second",
               "",
               "",
               "",
               {{"verse",
                 {"Long ago in a land far away we heard it",
                  "the sweet grace of the one who calls us home",
                  "and we were glad and sang all day long"},
                 1}}});
    w.finish();
  }
  host::Databases databases;
  StudyData study = testing::contentStudyData(testing::openPacks(databases, {"h"}));
  const auto hits = study.hymnals.front()->search("sweet gra");
  ASSERT_EQ(hits.size(), 2u);
  // The phrase match goes first although the rank alone would put hymn 1 ahead.
  EXPECT_EQ(hits[0].summary.seq, 2);
  EXPECT_EQ(hits[1].summary.seq, 1);
  // Case is ignored, and the last word of the query may be the start of a longer one.
  EXPECT_TRUE(containsInSequence("the sweet grace of", "Sweet GRA"));
  EXPECT_FALSE(containsInSequence("grace is sweet", "sweet grace"));
  // The first word has to begin where a word of the text begins, so the "sweet" inside
  // "bittersweet" does not count.
  EXPECT_FALSE(containsInSequence("bittersweet grace", "sweet grace"));
}

TEST(HymnLines, BestTwoLinesPreferLongTokensAndEarlierLines) {
  const std::vector<std::string> lines = {"x y", "of", "love of God", "end"};
  // Lines 0+1 hold only "of" (1); lines 1+2 and 2+3 both hold "of" and "love" (11): the earlier
  // pair wins.
  EXPECT_EQ(bestTwoLines(lines, "of love"), "of / love of God");
  // Only the last pair holds the word, so the line before it comes along as context.
  EXPECT_EQ(bestTwoLines(lines, "end"), "love of God / end");
  // A single line cannot form a pair and is returned as it is, without the separator.
  EXPECT_EQ(bestTwoLines({"only"}, "only"), "only");
}

TEST_F(ResourcePacksTest, HymnWithNeighboursAndDescription) {
  HymnalPack& hymnal = *study.hymnals.front();
  EXPECT_EQ(hymnal.describe().count, 4);
  // get() takes the position in the pack, not the printed number: position 2 is the hymn numbered
  // 23. Search results carry the same position in summary.seq.
  const auto hymn = hymnal.get(2);
  ASSERT_TRUE(hymn);
  EXPECT_EQ(hymn->summary.number, 23);
  EXPECT_EQ(hymn->previous->seq, 1);
  EXPECT_EQ(hymn->next->seq, 3);
  ASSERT_EQ(hymn->stanzas.size(), 2u);
  EXPECT_EQ(hymn->stanzas[1].number, 2);
  // The first and last hymns have an absent neighbour; the list does not wrap round.
  EXPECT_EQ(hymnal.get(1)->previous, std::nullopt);
  EXPECT_EQ(hymnal.get(4)->next, std::nullopt);
  EXPECT_EQ(hymnal.get(4)->stanzas[0].kind, "label");
  EXPECT_EQ(hymnal.get(99), std::nullopt);
  // The absent neighbour stays in the JSON as null, and a present one carries its first line as
  // well as its position.
  const nlohmann::json j = *hymnal.get(1);
  EXPECT_TRUE(j["previous"].is_null());
  EXPECT_EQ(j["next"]["firstLine"], "Amazing grace! how sweet the sound,");
}

// ---- books

TEST_F(ResourcePacksTest, SectionNeighboursSkipHeadingOnlySections) {
  EbookPack& book = *study.ebooks.front();
  // The index still lists the sections that hold only a heading; it is first() and the neighbours
  // that pass over them.
  ASSERT_EQ(book.index().size(), 5u);
  EXPECT_EQ(book.first()->seq, 2);
  struct Case {
    std::int64_t seq;
    std::optional<std::int64_t> previous, next;
  };
  // Sections 1 and 3 hold only a heading. They can be opened themselves, but no other section
  // names them as a neighbour: going on from 2 skips 3 and lands on 4, and going back from 4 lands
  // on 2. Section 2 has no previous one because only section 1 lies before it.
  for (const Case& c :
       std::vector<Case>{{1, {}, 2}, {2, {}, 4}, {3, 2, 4}, {4, 2, 5}, {5, 4, {}}}) {
    const auto section = book.get(c.seq);
    ASSERT_TRUE(section) << c.seq;
    // The neighbour is reduced to an optional position, so that an absent one compares equal to
    // the empty value in the table.
    EXPECT_EQ(section->previous ? std::optional(section->previous->seq) : std::nullopt, c.previous)
        << c.seq;
    EXPECT_EQ(section->next ? std::optional(section->next->seq) : std::nullopt, c.next) << c.seq;
  }
  EXPECT_EQ(book.get(2)->blocks[0], (SectionBlock{"h", "Qual é o fim principal do homem?"}));
  EXPECT_EQ(book.get(42), std::nullopt);
}

// A catechism's question is the section's title; its first heading saying the same is not
// shown twice. A heading that says something else stays.
TEST(BookSections, AFirstHeadingThatRepeatsTheTitleIsLeftOut) {
  testing::TempDir dir;
  testing::ScopedEnv env("KALAMO_DATA_DIR", dir.path().string());
  // Before the comparison a leading number such as "1. " or "12) " is dropped from the title, and
  // spaces around the heading are ignored. What remains has to match as a whole: "Da Escritura"
  // against "Das Escrituras" is a different text, so that heading is kept.
  const struct {
    const char* title;
    const char* heading;
    bool kept;
  } cases[] = {
      {"1. Qual é o fim principal do homem?", "Qual é o fim principal do homem?", false},
      {"12) Que é a fé?", "  Que é a fé?", false},
      {"Da Escritura", "Da Escritura", false},
      {"Pergunta 1", "Qual é o fim principal do homem?", true},
      {"2. Da Escritura", "Das Escrituras", true},
  };
  std::filesystem::create_directories(dir.path() / "packs");
  {
    pack::BookWriter w(dir.path() / "packs" / "teste.db",
                       pack::ResourceInfo{"teste", "Teste", {}, {{"lang", "pt"}}});
    for (const auto& c : cases)
      w.addSection(pack::Section{c.title, 0, {{"h", c.heading}, {"p", "Resposta."}}});
    w.finish();
  }
  host::Databases databases;
  StudyData study = testing::contentStudyData(testing::openPacks(databases, {"teste"}));
  ASSERT_EQ(study.ebooks.size(), 1u);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // Positions start at 1 in the order of writing, so case i is section i + 1.
    const auto section = study.ebooks.front()->get(static_cast<std::int64_t>(i) + 1);
    ASSERT_TRUE(section) << cases[i].title;
    // Each section was written with a heading and a paragraph: two blocks when the heading is
    // kept, one when it is left out.
    EXPECT_EQ(section->blocks.size(), cases[i].kept ? 2u : 1u) << cases[i].title;
    // The paragraph has to survive in both outcomes.
    EXPECT_EQ(section->blocks.back().t, "Resposta.");
  }
}

TEST_F(ResourcePacksTest, BookDescriptionYearAndSeries) {
  EbookPack& book = *study.ebooks.front();
  const BookDescription d = book.describe();
  EXPECT_EQ(d.year, 1647);
  EXPECT_EQ(d.series, std::nullopt);
  EXPECT_EQ(d.lang, "pt");
  EXPECT_EQ(d.sections, 5);
  struct Case {
    std::optional<std::string> year;
    std::optional<std::int64_t> expected;
  };
  // A year counts only if the whole text is a positive number: "1689a" is not cut down to 1689,
  // and zero, negative, wordy or absent values leave the year empty.
  for (const Case& c : std::vector<Case>{
           {"0", {}}, {"-5", {}}, {"1689a", {}}, {"abc", {}}, {std::nullopt, {}}, {"1689", 1689}}) {
    // A copy, so the changes below do not reach the book shared by the fixture.
    ResourceInfo info = book.info();
    // Erased first so that the nullopt case really has no year; without this the fixture's 1647
    // would remain.
    info.meta.erase("year");
    // With no language given, the description falls back to "en".
    info.meta.erase("lang");
    info.meta["series"] = "Confissões";
    if (c.year) info.meta["year"] = *c.year;
    // The same pack is opened under the altered info, which shows that describe() takes these
    // fields from the info it was given.
    EbookPack other(DatabaseClient::openPack(fixture.databases(), "catecismo"), info);
    const BookDescription v = other.describe();
    EXPECT_EQ(v.year, c.expected) << c.year.value_or("absent");
    EXPECT_EQ(v.series, "Confissões");
    EXPECT_EQ(v.lang, "en");
  }
}

TEST_F(ResourcePacksTest, BookCategoryCarriesItsPortugueseWords) {
  // An unknown category and a missing one get the same treatment, an empty name and the group
  // "Outros livros". The raw value still passes through, so "poem" stays "poem" while a missing
  // one becomes an empty string.
  const struct {
    std::optional<std::string> category;
    const char* name;
    const char* group;
  } cases[] = {{"catechism", "Catecismo", "Catecismos"},
               {"confession", "Confissão", "Confissões"},
               {"creed", "Credo", "Credos"},
               {"sermons", "Sermões", "Sermões"},
               {"poem", "", "Outros livros"},
               {std::nullopt, "", "Outros livros"}};
  for (const auto& c : cases) {
    ResourceInfo info = study.ebooks.front()->info();
    info.meta.erase("category");
    if (c.category) info.meta["category"] = *c.category;
    EbookPack other(DatabaseClient::openPack(fixture.databases(), "catecismo"), info);
    const nlohmann::json j = other.describe();
    EXPECT_EQ(j.at("category"), c.category.value_or("")) << j.dump();
    EXPECT_EQ(j.at("categoryName"), c.name);
    EXPECT_EQ(j.at("categoryGroup"), c.group);
  }
}

TEST_F(ResourcePacksTest, BookSearchSnippetsComeFromTheBestNonHeadingBlock) {
  EbookPack& book = *study.ebooks.front();
  const auto hits = book.search("fim principal");
  // The heading and the paragraph of section 2 both match, but a section is listed once.
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].seq, 2);
  EXPECT_EQ(hits[0].author, "Assembleia de Westminster");
  // The heading holds the words too, but headings are never excerpted.
  EXPECT_EQ(hits[0].snippet,
            "O \x02"
            "fim\x03 \x02principal\x03 do homem é glorificar a Deus e gozá-lo para sempre.");
  // Found only by the title: no block scores, no snippet.
  const auto byTitle = book.search("pergunta 2");
  ASSERT_EQ(byTitle.size(), 1u);
  EXPECT_EQ(byTitle[0].seq, 4);
  EXPECT_EQ(byTitle[0].snippet, "");
  // Line breaks of verse blocks become spaces.
  const auto verse = book.search("bebais");
  ASSERT_EQ(verse.size(), 1u);
  EXPECT_EQ(verse[0].snippet.find('\n'), std::string::npos);
  // A query of punctuation alone has no words to look for and gives an empty list, not an error.
  EXPECT_TRUE(book.search("...").empty());
}

}  // namespace
}  // namespace kalamo::data
