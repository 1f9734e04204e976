// The home screen's stories over real packs (the fixture packs plus a few of the tests' own) and
// a migrated user database: which groups appear on which day, their order and their texts.

#include "data/services/home_stories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "data/db/migration_runner.h"
#include "data/packs/bible_library.h"
#include "data/repos/notes_repo.h"
#include "home_packs.h"
#include "support.h"
#include "support/fixture_packs.h"
#include "text/home_day.h"
#include "text/verse_themes.h"

namespace kalamo::data {
namespace {

namespace chr = std::chrono;

// The result is dereferenced unchecked, so the text must be a valid date. The parameter does not
// hide the namespace text, because a name before :: is looked up among namespaces and types only.
chr::year_month_day day(const char* text) { return *text::parseLocalDate(text); }

// The first day from 2000 on whose verse of the day (without a theme) is `ref`.
chr::year_month_day dayOfVerse(std::string_view ref) {
  // The reference must be spelled exactly as in the table and be present in it, since the position
  // found is used directly.
  const auto it = std::find_if(text::VERSE_THEMES.begin(), text::VERSE_THEMES.end(),
                               [&](const auto& e) { return e.ref == ref; });
  const auto index = static_cast<int>(it - text::VERSE_THEMES.begin());
  // Entry 0 belongs to 1 January 2000 and each further entry to the next day, so the position is
  // simply added as days.
  return chr::year_month_day{chr::sys_days{chr::year{2000} / 1 / 1} + chr::days{index}};
}

StoryOptions options(std::optional<std::string> mainId, std::vector<Note> recent = {}) {
  StoryOptions o;
  o.mainId = std::move(mainId);
  o.recentNotes = std::move(recent);
  return o;
}

std::vector<std::string> ids(const std::vector<StoryGroup>& groups) {
  std::vector<std::string> out;
  for (const StoryGroup& g : groups) out.push_back(g.id);
  return out;
}

// The pointer leads into the vector passed in and is null when no group has the id. On a temporary
// vector it may be used only within the same expression.
const StoryGroup* find(const std::vector<StoryGroup>& groups, const std::string& id) {
  for (const StoryGroup& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

// kind / title of each slide, joined for compact comparison.
std::vector<std::string> outline(const StoryGroup& group) {
  std::vector<std::string> out;
  for (const StorySlide& s : group.slides) out.push_back(s.kind + " / " + s.title);
  return out;
}

// Packs, user database and notes are wired together here as one study. The notes repository shares
// clock_, so a test decides on which day a note was written.
class HomeStoriesTest : public ::testing::Test {
 protected:
  HomeStoriesTest() {
    // Has to come before the first call of data(), so that the extra packs are on disk when the
    // study is first asked for.
    testing::writeHomePacks(packs_.packsDir());
    user_ = DatabaseClient::openUser(packs_.databases());
    // The notes repository needs the tables the migrations create, so they run before it is built.
    runMigrations(*user_);
    notes_ = std::make_shared<NotesRepo>(*user_, clock_.clock(), testing::sequentialIds("n"));
    data().notes = notes_;
  }

  // A reference to the one study the packs hold: setting notes on it in the constructor is seen by
  // every test. A test that wants a study with parts removed takes a copy.
  StudyData& data() { return packs_.study(); }

  std::vector<StoryGroup> stories(const char* date, StoryOptions options = {}) {
    return buildStories(data(), day(date), options);
  }

  // Each note covers João 3:16–18. The clock is set, not advanced, so notes may be written in any
  // order of days.
  Note write(const std::string& body, int y, int m, int d, const char* kind = kNoteKind,
             std::optional<std::string> eventDate = {}, std::optional<std::string> source = {}) {
    // Ten hours after local midnight, 36,000,000 ms, keeps the note well inside its day.
    clock_.set(localMidnightMs(y, m, d) + 10 * 3'600'000LL);
    return notes_->create({43, 3, 16, 18, body, kind, eventDate, source});
  }

  // A POSIX zone with its own name, three hours behind UTC and without summer time. As the first
  // member it is in force before the others are built and goes last, so the day of a note does not
  // depend on the machine.
  testing::ScopedTimeZone zone_{"<-03>3"};
  testing::FixturePacks packs_;
  std::unique_ptr<DatabaseClient> user_;
  testing::ManualClock clock_;
  std::shared_ptr<NotesRepo> notes_;
};

// The slides are addressed by position below: 0 is the verse, 1 the first prompt, 2 the other
// versions and 5 the closing action. A slide added in between shifts those checks.
TEST_F(HomeStoriesTest, VerseOfTheDayComesWithPromptsOtherVersionsAndANoteAction) {
  const auto date = dayOfVerse("João 3:16");
  const auto groups = buildStories(data(), date, {});
  const StoryGroup* today = find(groups, "today");
  ASSERT_NE(today, nullptr);
  EXPECT_EQ(today->label, "Hoje");
  EXPECT_EQ(outline(*today),
            (std::vector<std::string>{"verse / Versículo do dia", "prompt / Observe",
                                      "versions / Outras versões", "prompt / Interprete",
                                      "prompt / Aplique", "action / Ore"}));
  // The prompts and the action carry the passage too, not just the slide that shows its text.
  for (const StorySlide& s : today->slides) {
    EXPECT_EQ(s.reference, "João 3:16");
    EXPECT_EQ(s.book, 43);
    EXPECT_EQ(s.chapter, 3);
    EXPECT_EQ(s.verse, 16);
  }
  // Without a chosen translation the default order picks Bíblia Livre.
  EXPECT_EQ(today->slides[0].body, data().bible->getVerses("livre", 43, 3, 16, 16).at(0).text);
  // The prompts depend on the day and on the reference, so the expected texts are asked for with
  // the same two values instead of being written out.
  const auto prompts = text::readingPrompts(text::homeDayIndex(date), "João 3:16");
  EXPECT_EQ(today->slides[1].body, prompts.observe);
  EXPECT_EQ(today->slides[5].body, prompts.pray);
  EXPECT_NE(today->slides[5].body.find("João 3:16"), std::string::npos);
  EXPECT_EQ(today->slides[5].actionLabel, "Escrever uma nota");
  EXPECT_EQ(today->slides[5].action, "note");

  // Bíblia Livre supplied the main text, so it is missing here: one other Portuguese translation
  // comes first, then the English one.
  std::vector<std::string> labels;
  for (const StoryVersion& v : today->slides[2].versions) labels.push_back(v.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"Bíblia Mundial", "WEB"}));
  EXPECT_EQ(today->slides[2].versions[1].langName, "Inglês");

  // The user's translation is read instead, and its text is no longer an "other" version.
  const auto mine = buildStories(data(), date, options("bpm"));
  EXPECT_EQ(find(mine, "today")->slides[0].body,
            "Deus amou tanto o mundo que deu o seu único Filho.");
}

// The translation being read is left out, then at most one Portuguese and one English text follow.
// With livre as main, João 3:16 gives Bíblia Mundial and WEB; with bpm as main, Bíblia Livre takes
// the Portuguese place; with web as main, the English place stays empty.
TEST_F(HomeStoriesTest, OtherVersionsTakeOnePortugueseTranslationThenEnglish) {
  struct Case {
    std::optional<std::string> main;
    int book, chapter, from, to;
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"livre", 43, 3, 16, 16, {"Bíblia Mundial", "WEB"}},
      {"bpm", 43, 3, 16, 16, {"Bíblia Livre", "WEB"}},
      {"almeida", 43, 3, 16, 17, {"Bíblia Mundial", "WEB"}},  // bpm lacks verse 17: its text is 16
                                                              // alone
      {std::nullopt, 43, 3, 17, 18, {"WEB"}},  // bpm has the book but no text for the range,
                                               // and no other pt is tried
      {"livre", 19, 23, 1, 2, {"Bíblia Mundial", "WEB"}},
      {"livre", 45, 8, 1, 1, {"WEB"}},  // bpm lacks Romanos; almeida is no candidate
      {"web", 40, 1, 1, 1, {"Bíblia Livre"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> labels;
    for (const StoryVersion& v :
         otherVersions(*data().bible, c.main, c.book, c.chapter, c.from, c.to))
      labels.push_back(v.label);
    // The message names the case by its main translation, "-" when none was chosen, with book and
    // chapter.
    EXPECT_EQ(labels, c.labels) << c.main.value_or("-") << " " << c.book << " " << c.chapter;
  }
}

TEST_F(HomeStoriesTest, WordStoryPicksAVerbNounOrAdjectiveOfTheVerse) {
  const auto date = dayOfVerse("João 3:16");
  // Candidates in order, each Strong number once: ἠγάπησεν, θεὸς, κόσμον, ἀγαθὸν, ζωὴν.
  struct Expected {
    // Title and body belong to the first slide, the word as it stands in the verse; lemma and
    // dictionary belong to the second, the word as the lexicon lists it.
    std::string title, body, lemma, dictionary;
  };
  // The order matters, because the day's pick is an index into this list. The line with the form
  // is optional: θεὸς, ἀγαθὸν and ζωὴν are expected without it. The count also sets the wording,
  // "1 vez" for one occurrence and "2 vezes" for θεός.
  const std::vector<Expected> candidates = {
      {"ἠγάπησεν",
       "ēgapēsen · G25\nNo texto: “loved” (em inglês)\nForma: verbo aoristo ativo indicativo 3ª "
       "pessoa do singular",
       "ἀγαπάω", "agapaō · G25\nNo dicionário: To love (em inglês)\nAparece 1 vez na Bíblia."},
      {"θεὸς", "theos · G2316\nNo texto: “God” (em inglês)", "θεός",
       "theos · G2316\nNo dicionário: God (em inglês)\nAparece 2 vezes na Bíblia."},
      {"κόσμον",
       "kosmon · G2889\nNo texto: “world” (em inglês)\nForma: substantivo acusativo singular "
       "masculino",
       "κόσμος", "kosmos · G2889\nNo dicionário: World (em inglês)\nAparece 1 vez na Bíblia."},
      {"ἀγαθὸν", "agathon · G18\nNo texto: “good” (em inglês)", "ἀγαθός",
       "agathos · G18\nNo dicionário: Good (em inglês)\nAparece 1 vez na Bíblia."},
      {"ζωὴν", "zōēn · G2222\nNo texto: “life” (em inglês)", "ζωή",
       "zōē · G2222\nNo dicionário: Life (em inglês)\nAparece 1 vez na Bíblia."},
  };
  // Every 366 days the table comes back to the same verse, one candidate further on.
  std::set<std::string> picked;
  // Five rounds for five candidates, at 0, 366, 732, 1098 and 1464 days after the first date. The
  // steps are table lengths and not calendar years, so the verse stays the same while the pick
  // moves on.
  for (int years = 0; years < 5; ++years) {
    const chr::year_month_day when{chr::sys_days{date} + chr::days{366 * years}};
    const auto groups = buildStories(data(), when, {});
    const StoryGroup* word = find(groups, "word");
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->label, "Original");
    // The expected entry is found with the same pick function the stories use, so the loop checks
    // the texts, whichever candidate comes up; the set checks that all of them do.
    const Expected& e = candidates[text::dayPick(text::homeDayIndex(when), candidates.size())];
    ASSERT_EQ(word->slides.size(), 3u);
    EXPECT_EQ(word->slides[0].title, e.title);
    EXPECT_EQ(word->slides[0].body, e.body);
    EXPECT_EQ(word->slides[1].title, e.lemma);
    EXPECT_EQ(word->slides[1].body, e.dictionary);
    EXPECT_EQ(outline(*word)[2], "action / Veja no texto");
    EXPECT_EQ(word->slides[2].actionLabel, "Abrir João 3:16");
    EXPECT_EQ(word->slides[2].action, "open");
    for (const StorySlide& s : word->slides) EXPECT_EQ(s.reference, "João 3:16");
    picked.insert(e.title);
  }
  // Five distinct titles out of five rounds mean that no candidate was repeated or passed over.
  EXPECT_EQ(picked.size(), candidates.size());

  // Entries without tagged parts of speech offer no candidate; no lexicon, no story.
  StudyData untagged = data();
  // Only the copy gets this lexicon, opened from the lexicon pack alone; the fixture's study keeps
  // its own.
  untagged.lexicon =
      testing::contentStudyData(testing::openPacks(packs_.databases(), {"lexicon"})).lexicon;
  // Makes sure a lexicon is present, so that the missing story below is due to its untagged
  // entries and not to its absence.
  ASSERT_NE(untagged.lexicon, nullptr);
  EXPECT_EQ(find(buildStories(untagged, date, {}), "word"), nullptr);
  untagged.lexicon = nullptr;
  EXPECT_EQ(find(buildStories(untagged, date, {}), "word"), nullptr);
}

// One devotional has the plain id "devotional" and the other adds its own name to it, so both can
// appear on the same day. A reading gives a verse slide and then its text, and a long text runs on
// in a slide marked "continuação".
TEST_F(HomeStoriesTest, EachDevotionalWithReadingsThatDayIsOneGroup) {
  const auto groups = stories("2025-01-01");
  const StoryGroup* spurgeon = find(groups, "devotional");
  ASSERT_NE(spurgeon, nullptr);
  EXPECT_EQ(spurgeon->label, "Devocional");
  EXPECT_EQ(outline(*spurgeon), (std::vector<std::string>{
                                    "verse / Spurgeon · Manhã",
                                    "prompt / Spurgeon · Manhã",
                                    "prompt / Manhã (continuação)",
                                    "verse / Spurgeon · Noite",
                                    "prompt / Spurgeon · Noite",
                                    "prompt / Noite (continuação)",
                                    "action / Dia a Dia",
                                }));
  EXPECT_EQ(spurgeon->slides[0].body, "Comeram do fruto da terra de Canaã naquele ano.");
  EXPECT_EQ(spurgeon->slides[0].reference, "Josué 5:12");
  EXPECT_EQ(spurgeon->slides[0].verse, 12);
  // The three morning slides come first, so the evening verse is at position 3.
  EXPECT_EQ(spurgeon->slides[3].reference, "Cantares de Salomão 1:4");
  // One closing slide serves the whole group, and it opens the passage of the first reading, the
  // morning one, not the evening's.
  const StorySlide& open = spurgeon->slides.back();
  EXPECT_EQ(open.body, "Meditações diárias de Charles H. Spurgeon.");
  EXPECT_EQ(open.actionLabel, "Abrir Josué 5:12");
  EXPECT_EQ(open.action, "open");

  const StoryGroup* checkbook = find(groups, "devotional-checkbook");
  ASSERT_NE(checkbook, nullptr);
  EXPECT_EQ(checkbook->label, "Livro de Cheques");
  EXPECT_EQ(outline(*checkbook),
            (std::vector<std::string>{"verse / Carlos", "prompt / Carlos", "prompt / Carlos",
                                      "action / Livro de Cheques"}));
  EXPECT_EQ(checkbook->slides.back().body, "Leituras diárias de Carlos.");
  EXPECT_EQ(checkbook->slides.back().reference, "Salmos 23:1");

  // On 2 January spurgeon has readings in English only and the stories want Portuguese.
  const auto next = stories("2025-01-02");
  // A devotional with nothing to show that day has no group at all, rather than a group without
  // slides.
  EXPECT_EQ(find(next, "devotional"), nullptr);
  EXPECT_EQ(find(next, "devotional-checkbook"), nullptr);
}

// The classic reading lists psalms 30 apart, starting at the day of the month: day 5 has 5, 35,
// 65, 95 and 125. In January the first is taken, in March the third, 5 + 60 = 65. Day 31 has four,
// because 151 would lie beyond the last psalm.
TEST_F(HomeStoriesTest, PsalmAndProverbOfTheDayReadTheFirstFiveVerses) {
  struct Case {
    // An empty psalmLabel means that no psalm group is expected; a proverb is expected in every
    // case.
    const char* date;
    std::optional<std::string> main;
    std::string psalmLabel, psalmRef, psalmAction, proverbRef;  // empty: no group
  };
  const std::string read = "Leia o capítulo inteiro, sem pressa.";
  // The range names the last verse read, so fewer than five give a shorter one: "Provérbios
  // 23:1–2" for two verses and "Salmos 31:1–1" for a single one.
  const Case cases[] = {
      // Psalm 23 from Bíblia Livre (six verses, five read); Proverbs only in bpm.
      {"2025-01-23", std::nullopt, "Salmo 23", "Salmos 23:1–5",
       read + "\n\nNa leitura clássica, o dia 23 traz os Salmos 23, 53, 83, 113 e 143.",
       "Provérbios 23:1–2"},
      // Bíblia Livre has no Psalm 31: no psalm story; the proverb comes from bpm.
      {"2025-01-31", std::nullopt, "", "", "", "Provérbios 31:1–2"},
      {"2025-01-31", "bpm", "Salmo 31", "Salmos 31:1–1",
       read + "\n\nNa leitura clássica, o dia 31 traz os Salmos 31, 61, 91 e 121.",
       "Provérbios 31:1–2"},
      {"2025-03-05", "bpm", "Salmo 65", "Salmos 65:1–1",
       read + "\n\nNa leitura clássica, o dia 5 traz os Salmos 5, 35, 65, 95 e 125.",
       "Provérbios 5:1–2"},
  };
  for (const Case& c : cases) {
    const auto groups = stories(c.date, options(c.main));
    const StoryGroup* psalm = find(groups, "psalm");
    // Compares presence with expectation in both directions, and stops the test before a missing
    // group could be dereferenced.
    ASSERT_EQ(psalm != nullptr, !c.psalmLabel.empty()) << c.date;
    if (psalm) {
      EXPECT_EQ(psalm->label, c.psalmLabel);
      EXPECT_EQ(outline(*psalm),
                (std::vector<std::string>{"verse / Salmo do dia", "action / Continue lendo"}));
      EXPECT_EQ(psalm->slides[0].reference, c.psalmRef);
      EXPECT_EQ(psalm->slides[0].verse, 1);
      EXPECT_EQ(psalm->slides[1].body, c.psalmAction);
      // Cuts off "Salmo ", six bytes, and puts the number after the plural book name: "Salmo 23"
      // becomes "Salmos 23". The label uses the singular, the reference the plural.
      const std::string whole = "Salmos " + c.psalmLabel.substr(6);
      EXPECT_EQ(psalm->slides[1].reference, whole);
      EXPECT_EQ(psalm->slides[1].actionLabel, "Abrir " + whole);
    }
    const StoryGroup* proverb = find(groups, "proverb");
    ASSERT_NE(proverb, nullptr) << c.date;
    EXPECT_EQ(proverb->slides[0].title, "Provérbio do dia");
    EXPECT_EQ(proverb->slides[0].reference, c.proverbRef);
    EXPECT_EQ(proverb->slides[1].body, read) << "no classic reading for proverbs";
  }

  // The psalm text is the verses joined by single spaces.
  const auto groups = stories("2025-01-23");
  const auto verses = data().bible->getVerses("livre", 19, 23, 1, 5);
  std::string joined;
  // The space goes before every verse but the first, so none is left at either end.
  for (const Verse& v : verses) joined += (joined.empty() ? "" : " ") + v.text;
  EXPECT_EQ(find(groups, "psalm")->slides[0].body, joined);
}

// The last dates test the halving of the day index. For -1 it must round down to -1, which wraps
// to the last hymn, position 3; the built-in division of C++ would round towards zero and give
// position 0, the hymn expected for index 1.
TEST_F(HomeStoriesTest, HymnOfTheDayWalksToTheFirstHymnWithASungStanza) {
  // Hymnals by id: abc, hinos. An even day index takes abc, an odd one hinos, starting at
  // (index ÷ 2) mod the number of its hymns.
  const auto find_hymn = [&](const char* date) { return *find(stories(date), "hymn"); };

  // 2000-01-01: index 0, abc from its first hymn, which has only a heading: the walk goes on.
  const StoryGroup abc = find_hymn("2000-01-01");
  // A copy of the group, since the vector that find_hymn searches is gone once its expression
  // ends.
  EXPECT_EQ(abc.label, "Hino");
  EXPECT_EQ(outline(abc),
            (std::vector<std::string>{"prompt / Coro primeiro", "action / Cante hoje"}));
  // The heading of the stanza stays as the first line of the text. A heading with no sung lines
  // under it does not count as a stanza, which is why the first hymn was passed over.
  EXPECT_EQ(abc.slides[0].body, "Coro\nAleluia,\namém.");
  EXPECT_EQ(abc.slides[0].reference, "Hinário ABC · nº 9");
  EXPECT_EQ(abc.slides[1].body, "Leia e cante o hino inteiro no hinário: Hinário ABC · nº 9.");
  EXPECT_EQ(abc.slides[1].actionLabel, "Abrir no hinário");
  EXPECT_EQ(abc.slides[1].action, "hymn");
  // The text slide and the action carry the same link, so either of them leads to the hymn.
  EXPECT_EQ(abc.slides[0].hymn, (StoryHymn{"abc", 2, 9}));  // its link carries nº 9
  EXPECT_EQ(abc.slides[1].hymn, (StoryHymn{"abc", 2, 9}));

  // 2000-01-08: index 7, hinos from position 3 (nº 456): the heading is skipped, the first
  // verse is shown with the author.
  const StoryGroup hinos = find_hymn("2000-01-08");
  EXPECT_EQ(hinos.slides[0].title, "It Is Well with My Soul");
  // The author follows the stanza after a blank line; the hymn from abc above is expected without
  // such a line.
  EXPECT_EQ(hinos.slides[0].body,
            "When peace, like a river, attendeth my way,\nWhen sorrows like sea billows roll;\n"
            "Whatever my lot, Thou hast taught me to say,\nIt is well, it is well with my soul."
            "\n\nHoratio G. Spafford");
  EXPECT_EQ(hinos.slides[0].reference, "Christ in Song (amostra) · nº 456");

  // 1999-12-31: index -1 is odd, and -1 ÷ 2 rounds down to -1: position 3 again.
  EXPECT_EQ(find_hymn("1999-12-31").slides[0].title, "It Is Well with My Soul");
  // 2000-01-02: index 1, hinos from position 0.
  EXPECT_EQ(find_hymn("2000-01-02").slides[0].title, "Holy, Holy, Holy");
}

TEST_F(HomeStoriesTest, NotesOfThisDayInEarlierYearsAndTheLatestNotes) {
  // The spaces around the body must not reach the slide, which expects "Nota antiga".
  const Note old = write("  Nota antiga  ", 2023, 3, 10);
  // Written on 5 January 2025 but preached on 10 March 2024: it has to be found by the date of the
  // event, not by that of writing. The blank body makes the slide fall back on kind, date and
  // place.
  const Note sermon = write(" ", 2025, 1, 5, kSermonPreached, "2024-03-10", "Igreja Central");
  // One day off, so it must not show up on 10 March.
  write("Outro dia", 2024, 3, 11);

  const auto groups = stories("2025-03-10", options(std::nullopt, notes_->recent(6)));
  const StoryGroup* year = find(groups, "year");
  ASSERT_NE(year, nullptr);
  EXPECT_EQ(year->label, "Há um ano");
  // The nearest year comes first: the sermon of 2024, then the note of 2023, although the note was
  // written earlier.
  EXPECT_EQ(outline(*year), (std::vector<std::string>{"prompt / Há 1 ano", "prompt / Há 2 anos"}));
  EXPECT_EQ(year->slides[0].body, "Sermão pregado · 10/03/2024 · Igreja Central");
  EXPECT_EQ(year->slides[1].body, "Nota antiga");
  EXPECT_EQ(year->slides[1].reference, "João 3:16–18");
  EXPECT_EQ(year->slides[1].verse, 16);
  (void)old;
  (void)sermon;

  // Nota 0 to Nota 4 fall on 1 to 5 February 2025, one a day, so their order by time is certain.
  for (int i = 0; i < 5; ++i) write("Nota " + std::to_string(i), 2025, 2, 1 + i);
  // The latest of all, so it leads the list. It has neither body nor place, which leaves just kind
  // and date on its slide.
  write("", 2025, 2, 20, kSermonHeard, "2025-02-16");
  // Nine notes exist by now and six are asked for: the heard sermon and Nota 4 down to Nota 0. The
  // three older ones fall out.
  const auto later = stories("2025-03-12", options(std::nullopt, notes_->recent(6)));
  EXPECT_EQ(find(later, "year"), nullptr) << "nothing was written on 12 March before";
  const StoryGroup* mine = find(later, "notes");
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->label, "Minhas notas");
  EXPECT_EQ(outline(*mine), (std::vector<std::string>{"prompt / Sermão ouvido", "prompt / Sua nota",
                                                      "prompt / Sua nota", "prompt / Sua nota",
                                                      "prompt / Sua nota", "prompt / Sua nota"}));
  EXPECT_EQ(mine->slides[0].body, "Sermão ouvido · 16/02/2025");
  EXPECT_EQ(mine->slides[1].body, "Nota 4");
}

TEST_F(HomeStoriesTest, GroupsKeepTheirOrderAndTheSameDayGivesTheSameStories) {
  write("Uma nota", 2024, 1, 23);
  // Qualified because the variable being declared already hides the function of the same name
  // within its own initialiser.
  const StoryOptions options = data::options("bpm", notes_->recent(6));
  const auto date = dayOfVerse("João 3:16");  // 2000-07-25 or so; any day would do
  const auto all = buildStories(data(), date, options);
  // Built twice from equal input and compared whole, so a story may depend on the day and the data
  // but not on chance or on an earlier call.
  EXPECT_EQ(all, buildStories(data(), date, options));

  // Without lexicon, devotionals and hymnals only the Bible and the notes remain.
  StudyData bare = data();
  // These are cleared on a copy, so the last check below still finds the devotionals and hymnals
  // in the fixture's study.
  bare.lexicon = nullptr;
  bare.devotionals.clear();
  bare.hymnals.clear();
  const std::vector<std::string> expected = {"today", "psalm", "proverb", "notes"};
  // This date lies in 2000, before the note of 2024 was written, so there is no group for earlier
  // years; the note still appears among the latest ones.
  EXPECT_EQ(ids(buildStories(bare, date, options)), expected);
  // A year to the day after the note was written, which brings in the "year" group.
  EXPECT_EQ(ids(buildStories(bare, day("2025-01-23"), options)),
            (std::vector<std::string>{"psalm", "proverb", "year", "notes"}))
      << "the verse of that day is in no installed translation";

  // Everything on the first of January: the verse of the day is Deuteronômio 6:5, which no pack
  // holds, so only its group is left out.
  EXPECT_EQ(ids(stories("2000-01-01", options)),
            (std::vector<std::string>{"devotional", "devotional-checkbook", "psalm", "proverb",
                                      "hymn", "notes"}));
}

}  // namespace
}  // namespace kalamo::data
