/*
 * Turns one date into the home screen's list of story groups. buildStories reduces the date to a
 * Day, parses the verse of the day once for the first two builders, then calls one builder per
 * kind of story. A builder answers nullopt when its pack, text or notes are missing, and the local
 * `add` drops it, so one absent part leaves the rest intact and the order of the calls is the
 * order on screen. Slides are made in steps: `slide` fills the text, `at` the place in the Bible
 * and `acting` the button.
 */
#include "data/services/home_stories.h"

#include <algorithm>
#include <map>
#include <regex>
#include <set>

#include "data/clock.h"
#include "data/packs/bible_library.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/lexicon_pack.h"
#include "data/packs/library_lookups.h"
#include "data/packs/translation_lists.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/notes_repo.h"
#include "data/services/sermon_label.h"
#include "data/services/verse_text.h"
#include "text/books.h"
#include "text/home_day.h"
#include "text/reference.h"
#include "text/spaces.h"
#include "text/story_word.h"
#include "text/strong.h"

namespace kalamo::data {

namespace chr = std::chrono;

namespace {

// Book numbers as the Bible library and the reference formatter count them; chapterStory also
// tells its two uses apart by kPsalms.
constexpr int kPsalms = 19;
constexpr int kProverbs = 20;
constexpr std::size_t kMaxNoteSlides = 6;
constexpr std::size_t kMaxOtherVersions = 3;

// Leaving out `to` makes a single verse, since `from` then stands for both ends; leaving out both
// names the whole chapter.
std::string displayOf(int book, int chapter, std::optional<int> from = {},
                      std::optional<int> to = {}) {
  text::PassageRef ref{book, chapter, from, to ? to : from};
  return text::displayReference(text::formatReference(ref));
}

// What one day's stories are built from.
struct Day {
  // The calendar fields choose by month and day (devotionals, the proverb, notes of past years),
  // while `index` drives the rotating choices, where a steady count of days is needed.
  chr::year_month_day date;
  std::int64_t index = 0;
  int year = 0;
  int month = 0;
  int dayOfMonth = 0;

  // `index` can be negative for early dates, which hymnStory has to allow for when it divides.
  explicit Day(chr::year_month_day d)
      : date(d),
        index(text::homeDayIndex(d)),
        year(int(d.year())),
        month(int(unsigned(d.month()))),
        dayOfMonth(int(unsigned(d.day()))) {}
};

// The verse of the day as parsed, with a chapter and a verse.
struct DayVerse {
  text::PassageRef ref;
  int chapter = 0;
  int from = 0;
  int to = 0;
};

// Parses the day's reference as Portuguese text. An unset theme is passed on as nullopt, which is
// not the same as an empty theme string. A reference without a chapter or a verse gives nullopt,
// and buildStories then skips both the verse and the word story.
std::optional<DayVerse> dayVerse(const Day& day, const std::optional<std::string>& theme) {
  std::optional<std::string_view> wanted;
  if (theme) wanted = *theme;
  const auto ref = text::parseReference(text::verseOfTheDay(day.date, wanted), {"pt"});
  if (!ref || !ref->chapter || !ref->verseStart) return std::nullopt;
  return DayVerse{*ref, *ref->chapter, *ref->verseStart, *ref->verseEnd};
}

StorySlide slide(std::string kind, std::string title, std::string body) {
  StorySlide s;
  s.kind = std::move(kind);
  s.title = std::move(title);
  s.body = std::move(body);
  return s;
}

// Changes the slide in place and returns the same object, so calls can be nested. The `placed`
// lambdas below take their slide by value and return by value, so they hand back a copy and not a
// reference to their own parameter.
StorySlide& at(StorySlide& s, std::string reference, int book, std::optional<int> chapter,
               std::optional<int> verse) {
  s.reference = std::move(reference);
  s.book = book;
  s.chapter = chapter;
  s.verse = verse;
  return s;
}

// The label is what the user reads on the button; the action is the code for what it does: "note",
// "open" or "hymn" here.
StorySlide& acting(StorySlide& s, std::string label, std::string action) {
  s.actionLabel = std::move(label);
  s.action = std::move(action);
  return s;
}

// ---- 1. The verse of the day with the reading prompts

std::optional<StoryGroup> todayStory(StudyData& data, const Day& day, const DayVerse& verse,
                                     const std::optional<std::string>& mainId) {
  const int book = verse.ref.book;
  // The translation is settled for this book first, because the user's main one may be unset.
  // Without a version, or without text for the range, the whole group is dropped: prompts about a
  // verse that can't be shown would make no sense.
  const auto version = resolveVersionForBook(*data.bible, book, mainId);
  if (!version) return std::nullopt;
  const std::string body =
      verseRangeText(*data.bible, *version, book, verse.chapter, verse.from, verse.to);
  if (body.empty()) return std::nullopt;

  const std::string reference = text::displayReference(text::formatReference(verse.ref));
  const text::ReadingPrompts prompts = text::readingPrompts(day.index, reference);
  // Each slide of the group carries the same place, the first verse of the range, so the passage
  // can be reached from whichever slide is on screen.
  auto placed = [&](StorySlide s) { return at(s, reference, book, verse.chapter, verse.from); };

  StoryGroup group{"today", "Hoje", {}};
  group.slides.push_back(placed(slide("verse", "Versículo do dia", body)));
  group.slides.push_back(placed(slide("prompt", "Observe", prompts.observe)));
  // Passes the version resolved above, not mainId, so the translation already shown on the first
  // slide is not offered again as another version.
  auto versions = otherVersions(*data.bible, version, book, verse.chapter, verse.from, verse.to);
  if (!versions.empty()) {
    StorySlide s = slide("versions", "Outras versões", "");
    s.versions = std::move(versions);
    group.slides.push_back(placed(std::move(s)));
  }
  group.slides.push_back(placed(slide("prompt", "Interprete", prompts.interpret)));
  group.slides.push_back(placed(slide("prompt", "Aplique", prompts.apply)));
  StorySlide pray = placed(slide("action", "Ore", prompts.pray));
  group.slides.push_back(acting(pray, "Escrever uma nota", "note"));
  return group;
}

// ---- 2. A word of the original text

bool isContentWord(const std::string& partOfSpeech) {
  // The language letter and colon must be followed by exactly V, N or A, then "-", "/" or the end.
  // "G:N-M" and "H:V" pass; "G:ADV" does not, because a D follows the A, and neither does
  // "G:PREP". Static, so the pattern is compiled once.
  static const std::regex kVerbNounAdjective(R"(^[GHA]:(V|N|A)(-|/|$))");
  return std::regex_search(partOfSpeech, kVerbNounAdjective);
}

// Collects the distinct content words of the verse range in text order and lets the day's index
// pick one. Deuterocanonical books (testament "DC") are left out before the lexicon is asked.
std::optional<StoryGroup> wordStory(StudyData& data, const Day& day, const DayVerse& verse) {
  const int book = verse.ref.book;
  if (!data.lexicon || text::bookInfo(book).testament == "DC") return std::nullopt;

  struct Candidate {
    LexiconWord word;
    LexiconEntry entry;
  };
  std::vector<Candidate> candidates;
  std::set<std::string> seen;
  for (LexiconWord& word : data.lexicon->words(book, verse.chapter, verse.from, verse.to)) {
    // A Strong number counts once, so a word repeated in the range does not get a better chance of
    // being picked, and the candidate keeps the verse where it came first.
    if (word.strong.empty() || seen.count(word.strong)) continue;
    auto entry = data.lexicon->entry(word.strong);
    if (!entry || !isContentWord(entry->pos)) continue;
    // Must run before the next line, which moves `word` and its Strong number away.
    seen.insert(word.strong);
    candidates.push_back({std::move(word), std::move(*entry)});
  }
  if (candidates.empty()) return std::nullopt;

  // `pick` and `word` refer into `candidates`, so the vector must not change from here on. It is
  // not empty at this point, so there is an element to pick.
  const Candidate& pick = candidates[text::dayPick(day.index, candidates.size())];
  const LexiconWord& word = pick.word;
  const std::string label = text::strongLabel(word.strong);
  const std::string reference = displayOf(book, verse.chapter, word.verse);
  const std::int64_t count = data.lexicon->count(word.strong);

  std::string inText = word.translit + " · " + label + "\nNo texto: \u201C" +
                       text::trimGloss(word.gloss) + "\u201D (em inglês)";
  if (word.morphText) inText += "\nForma: " + *word.morphText;
  // Describes the dictionary entry, while `inText` describes the form found in the verse; the two
  // go on separate slides under the word as written and its lemma. A count of 1 needs the singular
  // "1 vez".
  const std::string inDictionary =
      pick.entry.translit + " · " + label +
      "\nNo dicionário: " + text::upperFirst(pick.entry.gloss) + " (em inglês)\nAparece " +
      (count == 1 ? std::string("1 vez") : std::to_string(count) + " vezes") + " na Bíblia.";

  // Points to the verse the word stands in, not to the start of the range: for a word of verse 17
  // in a range 16-18, the slides and the button lead to 17.
  auto placed = [&](StorySlide s) { return at(s, reference, book, verse.chapter, word.verse); };
  StoryGroup group{"word", "Original", {}};
  group.slides.push_back(placed(slide("prompt", text::storyWordTitle(word.text), inText)));
  group.slides.push_back(placed(slide("prompt", pick.entry.lemma, inDictionary)));
  StorySlide open = placed(slide(
      "action", "Veja no texto",
      "Abra a passagem e leia o texto original, palavra por palavra, com a análise de cada uma."));
  group.slides.push_back(acting(open, "Abrir " + reference, "open"));
  return group;
}

// ---- 3. The devotionals

// The last word of the author (all of it when it has no space).
std::string lastWord(const std::string& author) {
  const std::size_t space = author.find_last_of(' ');
  return space == std::string::npos ? author : author.substr(space + 1);
}

// One group for one devotional pack. `first` means the first pack in the list, not the first with
// readings: if that pack has none for the day, the later ones still use their own id and name. The
// pack id in the group id keeps the groups of several packs apart.
std::optional<StoryGroup> devotionalStory(DevotionalPack& pack, const Day& day, bool first) {
  const std::vector<DevotionalReading> readings = pack.forDay(day.month, day.dayOfMonth, "pt");
  if (readings.empty()) return std::nullopt;
  const std::string who = lastWord(readings.front().author);
  const bool single = readings.size() == 1;

  // Does the work of `at` for a reading, whose book may be missing; the slide then keeps its
  // default book.
  auto placed = [](StorySlide s, const DevotionalReading& r) {
    s.reference = r.reference;
    if (r.book) s.book = *r.book;
    s.chapter = r.chapter;
    s.verse = r.verse;
    return s;
  };

  StoryGroup group{
      first ? "devotional" : "devotional-" + pack.id(), first ? "Devocional" : pack.name(), {}};
  for (const DevotionalReading& r : readings) {
    // A lone reading needs no time of day. With several, whatever is not "morning" is labelled
    // "Noite".
    const std::string period = single ? "" : r.period == "morning" ? "Manhã" : "Noite";
    const std::string title = single ? who : who + " · " + period;
    group.slides.push_back(placed(slide("verse", title, r.epigraph), r));
    // The first paragraph keeps the title of the epigraph slide and later ones are marked as
    // continuing. With two readings, a morning one of three paragraphs gives the epigraph and
    // paragraph 1 under "author · Manhã", then two slides titled "Manhã (continuação)". With one
    // reading the author's last word is the title throughout.
    for (std::size_t i = 0; i < r.paragraphs.size(); ++i) {
      const std::string following = single ? who : period + " (continuação)";
      group.slides.push_back(
          placed(slide("prompt", i == 0 ? title : following, r.paragraphs[i]), r));
    }
  }
  // The closing slide speaks for the whole pack but opens the passage of the first reading only.
  const DevotionalReading& main = readings.front();
  const std::string body = pack.id() == "spurgeon" ? "Meditações diárias de Charles H. Spurgeon."
                                                   : "Leituras diárias de " + main.author + ".";
  StorySlide open = placed(slide("action", main.work, body), main);
  group.slides.push_back(acting(open, "Abrir " + main.reference, "open"));
  return group;
}

// ---- 4. The psalm and the proverb of the day

std::string joinAnd(const std::vector<int>& numbers) {
  // Portuguese list: {30, 60, 90} gives "30, 60 e 90", since " e " goes in only before the last
  // number (i + 1 = 3); {30, 60} gives "30 e 60".
  std::string out;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += i + 1 == numbers.size() ? " e " : ", ";
    out += std::to_string(numbers[i]);
  }
  return out;
}

// Serves both the psalm and the proverb: an opening of up to five verses, then a slide that opens
// the whole chapter. `extra` is added as it stands to the closing text, so it has to bring its own
// line breaks.
std::optional<StoryGroup> chapterStory(StudyData& data, int book, int chapter,
                                       const std::optional<std::string>& mainId,
                                       const std::string& extra) {
  const auto version = resolveVersionForBook(*data.bible, book, mainId);
  if (!version) return std::nullopt;
  const std::vector<Verse> verses = data.bible->getVerses(*version, book, chapter, 1, 5);
  if (verses.empty()) return std::nullopt;
  const bool psalm = book == kPsalms;
  const std::string bookName(text::bookInfo(book).name("pt"));
  const std::string whole = bookName + " " + std::to_string(chapter);

  StoryGroup group{
      psalm ? "psalm" : "proverb", (psalm ? "Salmo " : "Provérbio ") + std::to_string(chapter), {}};
  StorySlide text =
      slide("verse", psalm ? "Salmo do dia" : "Provérbio do dia", joinVerseTexts(verses));
  // The range ends at the last verse received, not at 5: a chapter of two verses reads ":1–2".
  group.slides.push_back(
      at(text, whole + ":1\u2013" + std::to_string(verses.back().verse), book, chapter, 1));
  StorySlide open =
      slide("action", "Continue lendo", "Leia o capítulo inteiro, sem pressa." + extra);
  // No verse here, so the button is about the chapter as a whole.
  at(open, whole, book, chapter, std::nullopt);
  group.slides.push_back(acting(open, "Abrir " + whole, "open"));
  return group;
}

// ---- 5. A hymn

std::optional<StoryGroup> hymnStory(StudyData& data, const Day& day) {
  if (data.hymnals.empty()) return std::nullopt;
  // Sorts a copy by id, so the order in which the hymnals were loaded does not affect the choice
  // and the shared list stays as it was. The copied pointers also keep the chosen pack alive while
  // `hymnal` and `index` refer into it.
  std::vector<std::shared_ptr<HymnalPack>> hymnals = data.hymnals;
  std::stable_sort(hymnals.begin(), hymnals.end(),
                   [](const auto& a, const auto& b) { return a->id() < b->id(); });
  HymnalPack& hymnal = *hymnals[text::dayPick(day.index, hymnals.size())];
  const std::vector<HymnSummary>& index = hymnal.index();
  if (index.empty()) return std::nullopt;

  // Floor division, so that days before 2000 keep walking the same way.
  const auto n = static_cast<std::int64_t>(hymnals.size());
  // The round goes up by one every n days, giving the place to start in the index. With n = 2,
  // days 0 and 1 are round 0 and days 2 and 3 round 1; days -1 and -2 are round -1 and day -3 is
  // round -2. Plain division would round toward zero and put day -1 in round 0 too.
  const std::int64_t round = day.index >= 0 ? day.index / n : -((-day.index + n - 1) / n);
  const std::size_t start = text::dayPick(round, index.size());
  // Tries the entries from `start`, wrapping at the end (5 hymns from 3: 3, 4, 0, 1, 2), until one
  // can be loaded and has a stanza with lines that is not just a label. If none does, there is no
  // hymn story.
  for (std::size_t step = 0; step < index.size(); ++step) {
    const auto hymn = hymnal.get(index[(start + step) % index.size()].seq);
    if (!hymn) continue;
    const auto sung = std::find_if(hymn->stanzas.begin(), hymn->stanzas.end(), [](const auto& s) {
      return s.kind != "label" && !s.lines.empty();
    });
    if (sung == hymn->stanzas.end()) continue;

    const nlohmann::json& number = hymn->summary.number;
    // The number is kept as JSON and may be text or numeric. Text is read out directly because
    // dump() would put quotes around it.
    const std::string place = hymn->hymnalName + " · nº " +
                              (number.is_string() ? number.get<std::string>() : number.dump());
    std::string body = sung->kind == "chorus" ? "Coro\n" : "";
    for (std::size_t i = 0; i < sung->lines.size(); ++i) body += (i ? "\n" : "") + sung->lines[i];
    if (!hymn->author.empty()) body += "\n\n" + hymn->author;

    // Both slides carry this identity, which names the hymn by hymnal and `seq`, as hymnal.get
    // needs; the number is for display.
    const StoryHymn which{hymnal.id(), hymn->summary.seq, hymn->summary.number};
    StoryGroup group{"hymn", "Hino", {}};
    StorySlide lyrics = slide("prompt", hymn->summary.title, body);
    lyrics.reference = place;
    lyrics.hymn = which;
    StorySlide sing =
        slide("action", "Cante hoje", "Leia e cante o hino inteiro no hinário: " + place + ".");
    sing.hymn = which;
    group.slides.push_back(std::move(lyrics));
    group.slides.push_back(acting(sing, "Abrir no hinário", "hymn"));
    return group;
  }
  return std::nullopt;
}

// ---- 6 and 7. The user's notes

StorySlide noteSlide(const Note& note, std::string title) {
  // A view into the note's body, copied when the slide is made. A note with a blank body shows its
  // sermon label instead of an empty slide.
  const std::string_view trimmed = text::trimSpaces(note.body);
  StorySlide s =
      slide("prompt", std::move(title), trimmed.empty() ? sermonLabel(note) : std::string(trimmed));
  const auto book = static_cast<int>(note.book);
  const auto chapter = static_cast<int>(note.chapter);
  const auto from = static_cast<int>(note.verseStart);
  return at(s, displayOf(book, chapter, from, static_cast<int>(note.verseEnd)), book, chapter,
            from);
}

// The year a note belongs to: its event date for a dated sermon, else the local year of its
// creation.
int noteYear(const Note& note) {
  // The date is checked before stoi, which would throw on text that is not a number. A sermon with
  // a missing or invalid event date falls through to its creation date.
  if (note.kind != kNoteKind && note.eventDate && text::isValidIsoDate(*note.eventDate))
    return std::stoi(note.eventDate->substr(0, 4));
  return localDateOf(note.createdAt).year;
}

// Each slide tells its own distance in years: in 2024, a note of 2023 reads "Há 1 ano" and one of
// 2019 "Há 5 anos".
std::optional<StoryGroup> yearStory(StudyData& data, const Day& day) {
  if (!data.notes) return std::nullopt;
  StoryGroup group{"year", "Há um ano", {}};
  for (const Note& note : data.notes->onThisDay(day.month, day.dayOfMonth, day.year, 6)) {
    const int years = day.year - noteYear(note);
    group.slides.push_back(
        noteSlide(note, years == 1 ? "Há 1 ano" : "Há " + std::to_string(years) + " anos"));
  }
  if (group.slides.empty()) return std::nullopt;
  return group;
}

// Works from the list given in the options and not from the notes store, keeping its order and
// taking the first six.
std::optional<StoryGroup> notesStory(const std::vector<Note>& recent) {
  StoryGroup group{"notes", "Minhas notas", {}};
  for (std::size_t i = 0; i < recent.size() && i < kMaxNoteSlides; ++i) {
    const Note& note = recent[i];
    const char* title = note.kind == kSermonPreached ? "Sermão pregado"
                        : note.kind == kSermonHeard  ? "Sermão ouvido"
                                                     : "Sua nota";
    group.slides.push_back(noteSlide(note, title));
  }
  if (group.slides.empty()) return std::nullopt;
  return group;
}

}  // namespace

std::vector<StoryVersion> otherVersions(BibleLibrary& library,
                                        const std::optional<std::string>& main, int book,
                                        int chapter, int from, int to) {
  // Every testament other than "NT" gets the Old Testament source text; a book it does not hold is
  // dropped by the booksOf check below.
  const std::string_view original =
      text::bookInfo(book).testament == "NT" ? kOriginalNewTestament : kOriginalOldTestament;
  std::vector<std::string> ids;
  // The main translation is never one of the others.
  for (std::string_view id : {std::string_view("bpm"), std::string_view("onbv"),
                              std::string_view("livre"), std::string_view("web"), original})
    if (!main || *main != id) ids.emplace_back(id);

  std::vector<StoryVersion> out;
  bool portugueseTaken = false;
  for (const std::string& id : ids) {
    if (out.size() >= kMaxOtherVersions) break;
    // `has` comes first so that booksOf and translation are asked only about ids the library
    // holds.
    if (!library.has(id) || !library.booksOf(id).count(book)) continue;
    const TranslationInfo& info = library.translation(id);
    if (info.lang == "pt") {
      if (portugueseTaken) continue;
      // Taken before the text is read, so a Portuguese translation that has the book but no text
      // for the range still uses up the single Portuguese place. With main "bpm" and the others
      // installed, "onbv" takes it and "livre" is passed over.
      portugueseTaken = true;
    }
    std::string text = verseRangeText(library, id, book, chapter, from, to);
    if (text.empty()) continue;
    const auto label = shortLabel(id);
    out.push_back({label ? std::string(*label) : info.name, languageName(info.lang), info.direction,
                   std::move(text)});
  }
  return out;
}

std::vector<StoryGroup> buildStories(StudyData& data, chr::year_month_day date,
                                     const StoryOptions& options) {
  const Day day(date);
  std::vector<StoryGroup> groups;
  auto add = [&](std::optional<StoryGroup> group) {
    if (group) groups.push_back(std::move(*group));
  };

  // Without a usable verse only the two stories built on it are lost. The word story needs the
  // lexicon but no Bible, so it is not tied to data.bible.
  const auto verse = dayVerse(day, options.verseTheme);
  if (verse && data.bible) add(todayStory(data, day, *verse, options.mainId));
  if (verse) add(wordStory(data, day, *verse));
  for (std::size_t i = 0; i < data.devotionals.size(); ++i)
    add(devotionalStory(*data.devotionals[i], day, i == 0));

  if (data.bible) {
    const text::PsalmOfTheDay psalm = text::psalmOfTheDay(date);
    std::string classic;
    // The classic reading is mentioned only when the day has several psalms to name; the story
    // itself shows just psalm.chapter.
    if (psalm.candidates.size() > 1)
      classic = "\n\nNa leitura clássica, o dia " + std::to_string(day.dayOfMonth) +
                " traz os Salmos " + joinAnd(psalm.candidates) + ".";
    add(chapterStory(data, kPsalms, psalm.chapter, options.mainId, classic));
    // The day of the month is the chapter: Proverbs has 31, so even the longest month has one for
    // each day.
    add(chapterStory(data, kProverbs, day.dayOfMonth, options.mainId, ""));
  }
  add(hymnStory(data, day));
  add(yearStory(data, day));
  add(notesStory(options.recentNotes));
  return groups;
}

}  // namespace kalamo::data
