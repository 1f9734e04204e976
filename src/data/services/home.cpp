/*
 * Builds the home screen's data for one date as a single JSON envelope. getHome first turns away
 * what it cannot serve (no packs, an unreadable date, no translation), then reads the stored
 * settings, and these steer the passage to resume, the stories and the hymn. The passage to resume
 * in turn decides which translations are listed. The recent notes are fetched once and shared by
 * the stories and the note cards.
 */
#include "data/services/home.h"

#include <algorithm>
#include <chrono>

#include "data/packs/bible_library.h"
#include "data/packs/devotional_pack.h"
#include "data/packs/hymnal_pack.h"
#include "data/packs/library_lookups.h"
#include "data/packs/version_descriptor.h"
#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/services/envelope.h"
#include "data/services/home_stories.h"
#include "data/services/note_card.h"
#include "data/services/passage.h"
#include "data/services/plans.h"
#include "data/services/request_fields.h"
#include "text/home_day.h"
#include "text/reference.h"
#include "text/verse_themes.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr const char* kFallbackResume = "Romanos 8:1-4";
constexpr std::int64_t kStoryNotes = 6;
// Must not exceed kStoryNotes if the screen is to get this many cards, since the cards are cut
// from the notes fetched for the stories.
constexpr std::size_t kRecentCards = 5;

// A passage already checked against an installed translation. ref keeps the text it was parsed
// from, while title is rebuilt from the parsed reference.
struct Resume {
  std::string ref;
  std::string title;
  int book = 0;
  VersionDescriptor version;
};

// The passage `text` in an installed translation (`version` when it has the book), or none when
// the text names no passage or no translation holds its book, chapter and first verse.
std::optional<Resume> tryResume(BibleLibrary& library, const std::string& text,
                                const std::optional<std::string>& version) {
  const auto ref = text::parseReference(text, {"pt"});
  if (!ref) return std::nullopt;
  const auto id = resolveVersionForBook(library, ref->book, version);
  if (!id) return std::nullopt;
  // A reference to a whole book counts as its chapter 1, and below a whole chapter counts as its
  // verse 1.
  const int chapter = ref->chapter.value_or(1);
  // The chapter is checked before its verses are counted, so getVerseCount is not asked about a
  // chapter past the end of the book.
  if (chapter > library.chapterCountOf(*id, ref->book)) return std::nullopt;
  if (ref->verseStart.value_or(1) > library.getVerseCount(*id, ref->book, chapter))
    return std::nullopt;
  return Resume{text, text::displayReference(text::formatReference(*ref)), ref->book,
                versionDescriptor(library.translation(*id))};
}

std::vector<std::string> splitSeen(const std::optional<std::string>& value) {
  std::vector<std::string> ids;
  if (!value) return ids;
  std::size_t from = 0;
  // Empty pieces are skipped: "a,,b" gives a and b, and empty text gives nothing. After the last
  // piece, from becomes size + 1, which ends the loop; a trailing comma costs one more round that
  // adds nothing.
  while (from <= value->size()) {
    std::size_t comma = value->find(',', from);
    if (comma == std::string::npos) comma = value->size();
    if (comma > from) ids.push_back(value->substr(from, comma - from));
    from = comma + 1;
  }
  return ids;
}

json orNull(const std::optional<std::string>& value) { return value ? json(*value) : json(); }

// The hymn of the day: in the stored hymnal when installed, else the first, the index entry at
// (days since 1970-01-01) mod its length. {hymnal, hymn}, or null without a hymn.
json suggestedHymn(StudyData& data, const std::optional<std::string>& stored,
                   std::chrono::year_month_day date) {
  if (data.hymnals.empty()) return nullptr;
  std::shared_ptr<HymnalPack> hymnal = data.hymnals.front();
  for (const auto& h : data.hymnals)
    if (stored && h->id() == *stored) hymnal = h;
  const std::vector<HymnSummary>& index = hymnal->index();
  if (index.empty()) return nullptr;
  // The count is negative for dates before 1970, and % keeps the sign. With 10 hymns, day -1 gives
  // -1, then 9 after adding the size, a valid index; day 23 gives 3, then 13, and the second %
  // brings it back to 3. The empty index was turned away above, since % by zero is undefined.
  const auto days = std::chrono::sys_days(date).time_since_epoch().count();
  const auto size = static_cast<std::int64_t>(index.size());
  return {{"hymnal", hymnal->describe()},
          {"hymn", index[static_cast<std::size_t>(((days % size) + size) % size)]}};
}

// The plans card and the week strip; a failure leaves them out, as for a user with no plan.
json plansOrNull(StudyData& data, const std::string& today) {
  try {
    return planOverview(data, today);
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

json getHome(StudyData& data, const json& request) {
  if (data.empty()) return noPacksEnvelope(data);
  // value() throws on JSON that is not an object, hence the test; such a request is treated like
  // one without a date.
  const json dateField = request.is_object() ? request.value("date", json()) : json();
  // A missing or null date becomes empty text, and a value of another type becomes its JSON text,
  // so the failure message can quote what was sent.
  const std::string dateText = dateField.is_string() ? dateField.get<std::string>()
                               : dateField.is_null() ? ""
                                                     : dateField.dump();
  const auto date = text::parseLocalDate(dateText);
  if (!date)
    return failureEnvelope("bad-reference", "Data inválida: \u201C" + dateText + "\u201D.");
  // Everything below relies on this check: library is a reference to *data.bible.
  if (!data.bible || data.bible->listTranslations().empty())
    return failureEnvelope("no-data", kNoBibleMessage);
  const std::string lang = stringField(request, "lang").value_or("pt");
  BibleLibrary& library = *data.bible;

  // Without a settings store all five stay empty, and the page is built as for someone with
  // nothing stored.
  std::optional<std::string> lastRef, lastVersion, seen, verseTheme, hymnal;
  if (data.settings) {
    lastRef = data.settings->get("last_ref");
    lastVersion = data.settings->get("last_version");
    // The key contains the date, so each day has its own list of seen stories.
    seen = data.settings->get("seen:" + dateText);
    verseTheme = data.settings->get("verse_theme");
    hymnal = data.settings->get("hymnal");
  }

  std::optional<Resume> resume;
  if (lastRef) resume = tryResume(library, *lastRef, lastVersion);
  // Whether the passage is one the user read, or the suggestion for someone who has read nothing.
  const bool read = resume.has_value();
  // Must come after read is taken, or the suggestion would be reported as a passage the user had
  // read. It may fail too, when no translation holds the passage; resume then stays null and
  // versions stays empty.
  if (!resume) resume = tryResume(library, kFallbackResume, std::nullopt);

  StoryOptions options{lastVersion, {}, verseTheme};
  if (data.notes) options.recentNotes = data.notes->recent(kStoryNotes);

  json versions = json::array();
  if (resume) {
    // Only translations that contain the resumed book are offered, so one holding just the New
    // Testament is left out when the passage is in Genesis.
    for (const TranslationInfo& t : library.listTranslations())
      if (library.booksOf(t.id).count(resume->book)) versions.push_back(versionDescriptor(t));
  }

  // The min keeps the end iterator inside the list: six notes give five cards, two notes give two.
  const std::vector<Note> firstNotes(
      options.recentNotes.begin(),
      options.recentNotes.begin() +
          static_cast<std::ptrdiff_t>(std::min(kRecentCards, options.recentNotes.size())));
  const int month = int(unsigned(date->month()));
  const int day = int(unsigned(date->day()));

  // lastRef and lastVersion are sent as stored, even when the stored passage could not be resolved
  // and resume holds the suggestion. readings comes from the first devotional pack alone, while
  // devotionals is given the whole list of packs.
  json out = {{"ok", true},
              {"date", dateText},
              {"stories", buildStories(data, *date, options)},
              {"seen", splitSeen(seen)},
              {"lastRef", orNull(lastRef)},
              {"lastVersion", orNull(lastVersion)},
              {"resume", nullptr},
              {"versions", versions},
              {"recent", noteCards(firstNotes)},
              {"readings", data.devotionals.empty()
                               ? json::array()
                               : json(data.devotionals.front()->forDay(month, day, lang))},
              {"devotionals", devotionalsForDay(data.devotionals, month, day, lang)},
              {"plans", plansOrNull(data, dateText)},
              {"hymn", suggestedHymn(data, hymnal, *date)},
              {"verseTheme", verseTheme.value_or("")},
              {"verseThemes", text::kThemeVocabulary}};
  if (resume)
    out["resume"] = {{"ref", resume->ref},
                     {"title", resume->title},
                     {"version", resume->version.id},
                     {"versionLabel", resume->version.label},
                     {"langName", resume->version.langName},
                     {"read", read}};
  return out;
}

}  // namespace kalamo::data
