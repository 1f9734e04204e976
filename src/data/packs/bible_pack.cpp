/*
 * Reads one Bible database and turns its rows into typed records, with all SQL going through one
 * PackSource. Verses are found by reference numbering, and the translation's own chapter and verse
 * travel with them. Search comes in two shapes: search gives ranked, paged hits with snippets,
 * while searchPlaces and placesOf give bare positions whose rowids versesByRowid can turn into
 * text. No call order is needed: the translation info is cached on first use, and search asks for
 * it itself.
 */
#include "data/packs/bible_pack.h"

#include "data/packs/bible_library_error.h"
#include "text/search_query.h"
#include "text/snippet.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr const char* kVerseColumns = "book, ref_chapter, ref_verse, chapter, verse, text";

// The values follow the field order of Verse: reference numbers first, native ones after the text.
// Both pairs are plain ints, so swapping them would still compile. The row needs every column
// listed in kVerseColumns.
Verse verseOf(const PackSource& s, const json& row) {
  return Verse{static_cast<int>(s.integer(row, "book")),
               static_cast<int>(s.integer(row, "ref_chapter")),
               static_cast<int>(s.integer(row, "ref_verse")),
               s.text(row, "text"),
               static_cast<int>(s.integer(row, "chapter")),
               static_cast<int>(s.integer(row, "verse"))};
}

std::vector<int> integersOf(const PackSource& s, const json& rows, const char* column) {
  std::vector<int> out;
  out.reserve(rows.size());
  for (const json& row : rows) out.push_back(static_cast<int>(s.integer(row, column)));
  return out;
}

// MAX without GROUP BY gives one row even when no verse matches, with a null n, so the 0 for an
// unknown book or chapter comes from value_or and not from the missing-row test.
int maxOf(const PackSource& s, const std::optional<json>& row) {
  if (!row) return 0;
  return static_cast<int>(s.optionalInteger(*row, "n").value_or(0));
}

}  // namespace

BiblePack::BiblePack(std::shared_ptr<DatabaseClient> db, std::string name)
    : source_(std::move(db), std::move(name)) {}

// The returned reference points into translation_, which is filled once and not replaced
// afterwards, so callers may hold it while the pack itself stays in place.
const TranslationInfo& BiblePack::translation() {
  if (translation_) return *translation_;
  const auto row = source_.get("SELECT * FROM translations LIMIT 1");
  if (!row) throw BibleLibraryError(kMissingTranslationRow);
  const PackSource& s = source_;
  TranslationInfo t;
  t.id = s.text(*row, "id");
  if (t.id.empty()) s.broken("tradução sem identificador");
  // A label given to the constructor is kept; only an empty one is replaced. Doing it before the
  // other columns are read lets errors about those columns already carry the id.
  if (source_.name().empty()) source_.setName(t.id);
  t.lang = s.text(*row, "lang");
  t.direction = s.text(*row, "direction");
  t.name = s.text(*row, "name");
  t.abbreviation = s.text(*row, "abbreviation");
  t.license = s.text(*row, "license");
  t.attribution = s.text(*row, "attribution");
  t.sourceUrl = s.text(*row, "source_url");
  t.versionDate = s.text(*row, "version_date");
  // Stored only after every column has been read, so a failure part way leaves the cache empty and
  // the next call tries again.
  translation_ = std::move(t);
  return *translation_;
}

std::vector<Verse> BiblePack::getVerses(int book, int chapter, std::optional<int> verseStart,
                                        std::optional<int> verseEnd) {
  // The range is inclusive. Start 3 and end 5 give 3..5, start 3 alone gives 3..3, end 5 alone
  // gives 1..5, and neither gives 1..kMaxIpcInteger. An end before the start matches nothing.
  const int start = verseStart.value_or(1);
  // No end: the start verse alone when a start was given, else the whole chapter.
  const std::int64_t end = verseEnd ? *verseEnd : verseStart ? *verseStart : kMaxIpcInteger;
  // Several rows can share one ref_verse when the translation splits a verse; the native chapter
  // and verse then keep its parts in reading order.
  const json rows = source_.all(std::string("SELECT ") + kVerseColumns +
                                    " FROM verses WHERE book = ? AND ref_chapter = ? AND "
                                    "ref_verse BETWEEN ? AND ? ORDER BY ref_verse, chapter, verse",
                                {book, chapter, start, end});
  std::vector<Verse> verses;
  verses.reserve(rows.size());
  for (const json& row : rows) verses.push_back(verseOf(source_, row));
  return verses;
}

bool BiblePack::hasCrossReferences() { return source_.hasTable("xrefs"); }

std::vector<CrossReference> BiblePack::crossReferences(int book, int chapter, int verse,
                                                       int limit) {
  // Equal votes are ordered by target, so LIMIT cuts the list at a predictable place.
  const json rows = source_.all(
      "SELECT to_book, to_chapter, to_verse, to_verse_end, votes FROM xrefs "
      "WHERE from_book = ? AND from_chapter = ? AND from_verse = ? "
      "ORDER BY votes DESC, to_book, to_chapter, to_verse LIMIT ?",
      {book, chapter, verse, limit});
  std::vector<CrossReference> refs;
  refs.reserve(rows.size());
  const PackSource& s = source_;
  for (const json& row : rows)
    refs.push_back(CrossReference{static_cast<int>(s.integer(row, "to_book")),
                                  static_cast<int>(s.integer(row, "to_chapter")),
                                  static_cast<int>(s.integer(row, "to_verse")),
                                  static_cast<int>(s.integer(row, "to_verse_end")),
                                  static_cast<int>(s.integer(row, "votes"))});
  return refs;
}

std::vector<int> BiblePack::listBooks() {
  return integersOf(source_, source_.all("SELECT DISTINCT book FROM verses ORDER BY book"), "book");
}

// This is the highest number present, not a count: chapters 1, 2 and 5 give 5. getVerseCount works
// the same way.
int BiblePack::getChapterCount(int book) {
  return maxOf(source_,
               source_.get("SELECT MAX(ref_chapter) AS n FROM verses WHERE book = ?", {book}));
}

int BiblePack::getVerseCount(int book, int chapter) {
  return maxOf(source_, source_.get("SELECT MAX(ref_verse) AS n FROM verses WHERE book = ? AND "
                                    "ref_chapter = ?",
                                    {book, chapter}));
}

std::vector<AlignmentRow> BiblePack::getAlignment() {
  const json rows = source_.all(
      "SELECT book, status, chapters, mismatched_chapters FROM alignment ORDER BY book");
  std::vector<AlignmentRow> out;
  const PackSource& s = source_;
  for (const json& row : rows)
    out.push_back(AlignmentRow{static_cast<int>(s.integer(row, "book")), s.text(row, "status"),
                               static_cast<int>(s.integer(row, "chapters")),
                               static_cast<int>(s.integer(row, "mismatched_chapters"))});
  return out;
}

std::vector<int> BiblePack::getMisalignedChapters(int book) {
  return integersOf(
      source_,
      source_.all("SELECT chapter FROM misaligned_chapters WHERE book = ? ORDER BY chapter",
                  {book}),
      "chapter");
}

namespace {

// Builds the MATCH expression for both search and searchPlaces, so the two agree on what a hit is.
// An empty optional means there is nothing to search for, and callers must return before running
// SQL. wholeWords is negated because the text function takes the opposite flag, and it has no
// effect outside Phrases.
std::optional<std::string> expressionOf(std::string_view query, const BibleSearchOptions& options) {
  switch (options.match) {
    case MatchMode::Any:
      return text::anyWordsQuery(query);
    case MatchMode::Phrases:
      return text::quotedPhraseQuery(query, !options.wholeWords);
    case MatchMode::All:
      break;
  }
  return text::allWordsQuery(query);
}

}  // namespace

// The book range alone limits the books here, inclusive at both ends; options.book is not read. No
// rank is selected and no order is set, so callers that need an order must sort.
std::vector<HitPlace> BiblePack::searchPlaces(std::string_view query,
                                              const BibleSearchOptions& options, int bookFrom,
                                              int bookTo) {
  const auto expression = expressionOf(query, options);
  if (!expression) return {};
  const json rows = source_.all(
      "SELECT v.id AS id, v.book AS book, v.ref_chapter AS c, v.ref_verse AS v FROM verses_fts "
      "JOIN verses v ON v.id = verses_fts.rowid WHERE verses_fts MATCH ? AND v.book BETWEEN ? "
      "AND ?",
      {*expression, bookFrom, bookTo});
  return placesOfRows(rows);
}

// The rows must use the aliases id, book, c and v, which both calling queries set. A new query
// that feeds this method has to do the same.
std::vector<HitPlace> BiblePack::placesOfRows(const json& rows) {
  std::vector<HitPlace> places;
  places.reserve(rows.size());
  for (const json& row : rows)
    places.push_back({source_.integer(row, "id"), static_cast<int>(source_.integer(row, "book")),
                      static_cast<int>(source_.integer(row, "c")),
                      static_cast<int>(source_.integer(row, "v"))});
  return places;
}

std::vector<HitPlace> BiblePack::placesOf(const std::vector<std::array<int, 3>>& verses,
                                          int bookFrom, int bookTo) {
  if (verses.empty()) return {};
  // The verses travel as one JSON parameter, so the SQL text stays the same for a list of any
  // length. With books 40..66, {43,3,16} and {1,1,1} become [[43,3,16]]. If the filter drops them
  // all, the list is [] and the join gives no rows. A verse listed twice gives its places twice.
  json list = json::array();
  for (const auto& [book, chapter, verse] : verses)
    if (book >= bookFrom && book <= bookTo) list.push_back({book, chapter, verse});
  const json rows = source_.all(
      "SELECT v.id AS id, v.book AS book, v.ref_chapter AS c, v.ref_verse AS v FROM json_each(?) "
      "AS w JOIN verses v ON v.book = json_extract(w.value, '$[0]') AND v.ref_chapter = "
      "json_extract(w.value, '$[1]') AND v.ref_verse = json_extract(w.value, '$[2]')",
      {list.dump()});
  return placesOfRows(rows);
}

// The map is ordered by rowid, not by the order asked for. A repeated rowid appears once and an
// unknown one is absent, so callers should look up each id instead of pairing results by position.
std::map<std::int64_t, Verse> BiblePack::versesByRowid(const std::vector<std::int64_t>& rowids) {
  if (rowids.empty()) return {};
  json ids = json::array();
  for (std::int64_t id : rowids) ids.push_back(id);
  const json rows = source_.all(std::string("SELECT id, ") + kVerseColumns +
                                    " FROM verses WHERE id IN (SELECT value FROM json_each(?))",
                                {ids.dump()});
  std::map<std::int64_t, Verse> out;
  for (const json& row : rows) out.emplace(source_.integer(row, "id"), verseOf(source_, row));
  return out;
}

std::vector<SearchHit> BiblePack::search(std::string_view query,
                                         const BibleSearchOptions& options) {
  const auto expression = expressionOf(query, options);
  if (!expression || options.limit <= 0) return {};
  // Fetched before the query runs, so a pack without a translation row throws instead of giving
  // hits with no id. A query without words has already returned by this point.
  const std::string& translationId = translation().id;
  std::string sql = std::string("SELECT v.book, v.ref_chapter, v.ref_verse, v.chapter, v.verse, ") +
                    "v.text, verses_fts.rank AS rank FROM verses_fts "
                    "JOIN verses v ON v.id = verses_fts.rowid WHERE verses_fts MATCH ?";
  // Parameters are bound by position and must be added in the order of the question marks:
  // expression, book if set, limit, offset. Book 43 with limit 50 and offset -5 binds the
  // expression, 43, 50 and 0.
  std::vector<Param> list{*expression};
  if (options.book != 0) {
    sql += " AND v.book = ?";
    list.emplace_back(options.book);
  }
  sql += " ORDER BY verses_fts.rank LIMIT ? OFFSET ?";
  list.emplace_back(options.limit);
  list.emplace_back(std::max(0, options.offset));
  const json rows = source_.all(sql, Params(list));
  std::vector<SearchHit> hits;
  hits.reserve(rows.size());
  for (const json& row : rows) {
    SearchHit hit;
    hit.verse = verseOf(source_, row);
    hit.translationId = translationId;
    // The snippet has to mark words by the same rule that found the verse, so Phrases passes the
    // same negated wholeWords flag as expressionOf.
    hit.snippet = options.match == MatchMode::Phrases
                      ? text::makeQuotedSnippet(hit.verse.text, query, 70, !options.wholeWords)
                      : text::makeSnippet(hit.verse.text, query, 70);
    hit.rank = source_.number(row, "rank");
    hits.push_back(std::move(hit));
  }
  return hits;
}

}  // namespace kalamo::data
