/*
 * Creates, edits, tombstones, lists and searches notes and sermon records, keeping the full-text
 * table notes_fts in step with the notes table. The two are tied by seq, which serves as the rowid
 * of the index entry. A write validates first, then changes the row and its index entry in one
 * transaction, stamping the row with the clock time and a change_seq. Most reads build their SQL
 * with selectLive() and turn rows into notes through readNotes(). Searching has two routes:
 * search() runs a MATCH query ordered by rank, while page() and count() look for a substring of
 * the indexed text.
 */
#include "data/repos/notes_repo.h"

#include <algorithm>
#include <stdexcept>

#include "data/validation_error.h"
#include "text/normalize.h"
#include "text/reference.h"
#include "text/search_query.h"
#include "text/snippet.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

// noteFromRow() reads these by position, so a change of order here must be made there and in the
// SELECT that search() writes out itself.
constexpr const char* kColumns =
    "id, book, chapter, verse_start, verse_end, body, kind, event_date, source, created_at, "
    "updated_at";
constexpr int kSnippetRadius = 70;
// countsByVerse walks at most this many verses of one note; no chapter comes near it, and a
// corrupt range of millions of verses must not stall the reader.
constexpr std::int64_t kMaxCountedSpan = 1000;

// Code point at `i` (UTF-8) and its length in bytes; malformed bytes count as one unit.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& len) {
  // Each length is accepted only when its continuation bytes are present. For C2 A0, the lead
  // gives 2, shifted to 0x80, and the second byte adds 0x20, making 0xA0, a no-break space of two
  // bytes.
  const auto b = static_cast<unsigned char>(s[i]);
  auto cont = [&](std::size_t k) {
    return i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
  };
  auto bits = [&](std::size_t k) { return static_cast<char32_t>(s[i + k] & 0x3F); };
  if (b < 0x80) return len = 1, b;
  if ((b & 0xE0) == 0xC0 && cont(1)) return len = 2, ((b & 0x1F) << 6) | bits(1);
  if ((b & 0xF0) == 0xE0 && cont(1) && cont(2))
    return len = 3, ((b & 0x0F) << 12) | (bits(1) << 6) | bits(2);
  if ((b & 0xF8) == 0xF0 && cont(1) && cont(2) && cont(3))
    return len = 4, ((b & 0x07) << 18) | (bits(1) << 12) | (bits(2) << 6) | bits(3);
  // A length of 1 even for a bad byte keeps the loops in trim() moving forward.
  return len = 1, 0xFFFD;
}

// White space and line terminators as the interface's trim() removes them.
bool isTrimmedSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

std::string trim(std::string_view s) {
  std::size_t begin = 0;
  std::size_t len = 0;
  while (begin < s.size() && isTrimmedSpace(decodeAt(s, begin, len))) begin += len;
  std::size_t end = s.size();
  // Walks back one code point at a time. With bytes 61 C2 A0, start steps from 2 to 1, the pair
  // decodes as a space ending exactly at 3, and end becomes 1; the letter then stops the loop.
  while (end > begin) {
    std::size_t start = end - 1;
    while (start > begin && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    // If the decoded length does not reach end, the tail holds stray continuation bytes, which are
    // kept as text.
    if (!isTrimmedSpace(decodeAt(s, start, len)) || start + len != end) break;
    end = start;
  }
  return std::string(s.substr(begin, end - begin));
}

bool isBlank(std::string_view s) { return trim(s).empty(); }

void checkLocation(std::int64_t book, std::int64_t chapter, std::int64_t start, std::int64_t end) {
  try {
    // Raises std::range_error, which is changed to ValidationError so that callers meet one
    // exception type for bad input.
    text::validateVerseLocation(book, chapter, start, end);
  } catch (const std::range_error& e) {
    throw ValidationError(e.what());
  }
}

// A NUL would be kept here but refused by every server the note syncs to, holding back the
// device's whole push; it is refused where it is typed (or pasted).
void checkNoNul(std::string_view text) {
  if (text.find('\0') != std::string_view::npos)
    throw ValidationError("A anotação tem um caractere nulo (U+0000), que não pode ser guardado.");
}

void checkBody(std::string_view kind, std::string_view body) {
  // Only ordinary notes need a text; a sermon record may have a blank body, but the NUL check
  // applies to both.
  if (kind == kNoteKind && isBlank(body)) throw ValidationError("A anotação não pode ficar vazia");
  checkNoNul(body);
}

// A row of kColumns, in that order.
Note noteFromRow(const host::Row& r) {
  Note n;
  n.id = r.text(0);
  n.book = r.integer(1);
  n.chapter = r.integer(2);
  n.verseStart = r.integer(3);
  n.verseEnd = r.integer(4);
  n.body = r.text(5);
  n.kind = r.text(6);
  n.eventDate = r.optText(7);
  n.source = r.optText(8);
  n.createdAt = r.integer(9);
  n.updatedAt = r.integer(10);
  return n;
}

// The tail is appended to an open WHERE clause, so it must start with a space and continue with
// AND or ORDER BY.
std::string selectLive(const std::string& tail) {
  return std::string("SELECT ") + kColumns + " FROM notes WHERE deleted_at IS NULL" + tail;
}

// The notes of a query over kColumns, in its order.
std::vector<Note> readNotes(DatabaseClient& db, const std::string& sql, const Params& params) {
  std::vector<Note> out;
  db.each(sql, params, [&out](const host::Row& r) { out.push_back(noteFromRow(r)); });
  return out;
}

// The index text of a note as the notes page searches it: without the emphasis, link and
// underline marks of the note format and with its lines joined (the search text is given the same
// way, see noteSearchText).
constexpr const char* kWithoutMarkup =
    "replace(replace(replace(replace(replace(replace(replace(replace(replace(replace(body, "
    "'*', ''), '_', ''), '=', ''), '`', ''), '~', ''), '[', ''), ']', ''), '<u>', ''), "
    "'</u>', ''), char(10), ' ')";

// The WHERE conditions of `filter` after "deleted_at IS NULL", and their parameters.
std::string filterSql(const NoteFilter& filter, std::vector<Param>& params) {
  // Every placeholder added to the text has its value pushed at the same step; the order of the
  // two must stay equal, because binding is by position.
  std::string sql;
  if (filter.kind == NoteFilter::Kind::notes) sql += " AND kind = 'note'";
  if (filter.kind == NoteFilter::Kind::sermons)
    sql += " AND kind IN ('sermon_heard', 'sermon_preached')";
  if (filter.book) {
    sql += " AND book = ?";
    params.emplace_back(*filter.book);
  }
  // Without a search text the chapter alternatives are not used either.
  if (!filter.indexed) return sql;
  sql += " AND (seq IN (SELECT rowid FROM notes_fts WHERE instr(";
  sql += kWithoutMarkup;
  sql += ", ?) > 0)";
  params.emplace_back(*filter.indexed);
  // These are alternatives to the text match, inside the same parentheses, so the kind and book
  // conditions still apply to them.
  for (const NoteFilter::Chapters& c : filter.chapters) {
    sql += " OR (book = ?";
    params.emplace_back(c.book);
    // With digits "3", the anywhere form accepts chapters 3, 13 and 30, while the prefix form
    // accepts 3 and 30 but not 13. An entry without digits accepts the whole book.
    if (!c.digits.empty()) {
      sql += c.anywhere ? " AND instr(CAST(chapter AS TEXT), ?) > 0"
                        : " AND substr(CAST(chapter AS TEXT), 1, ?) = ?";
      // The prefix form has two placeholders, the length and then the digits, so the length must
      // be pushed first.
      if (!c.anywhere) params.emplace_back(static_cast<std::int64_t>(c.digits.size()));
      params.emplace_back(c.digits);
    }
    sql += ")";
  }
  return sql + ")";
}

}  // namespace

std::string noteSearchText(std::string_view typed) {
  // Folds the text with the same function as noteIndexText(), without which the substring
  // comparison in filterSql() would miss matches. Stripping the marks then mirrors kWithoutMarkup:
  // "*fe* <u>viva</u>" becomes "fe viva".
  std::string folded = text::normalizeForIndex(typed);
  std::string out;
  out.reserve(folded.size());
  for (std::size_t i = 0; i < folded.size(); ++i) {
    if (folded.compare(i, 3, "<u>") == 0) {
      // Skips two characters here and the third through the loop's own increment.
      i += 2;
    } else if (folded.compare(i, 4, "</u>") == 0) {
      i += 3;
    } else if (std::string_view("*_=`~[]").find(folded[i]) == std::string_view::npos) {
      out += folded[i] == '\n' ? ' ' : folded[i];
    }
  }
  // Text made only of marks and spaces has nothing left to search for and gives an empty string.
  const auto first = out.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

std::string noteIndexText(const std::string& body, const std::optional<std::string>& source) {
  // The space keeps the last word of the body and the first of the source from merging into one
  // indexed word.
  if (source && !source->empty()) return text::normalizeForIndex(body + " " + *source);
  return text::normalizeForIndex(body);
}

NotesRepo::NotesRepo(DatabaseClient& db, Clock clock, IdGenerator newId)
    : db_(db), clock_(std::move(clock)), newId_(std::move(newId)) {}

Note NotesRepo::create(const NoteInput& input) {
  Note note;
  note.kind = input.kind.value_or(kNoteKind);
  if (!isNoteKind(note.kind)) throw ValidationError("Tipo de anotação inválido: " + note.kind);
  note.book = input.book;
  note.chapter = input.chapter;
  note.verseStart = input.verseStart;
  // From here on the range is always explicit, so a one-verse note is stored with equal start and
  // end.
  note.verseEnd = input.verseEnd.value_or(input.verseStart);
  checkLocation(note.book, note.chapter, note.verseStart, note.verseEnd);
  note.body = input.body;
  checkBody(note.kind, note.body);
  // For an ordinary note, a date or source in the input is ignored and both columns are stored as
  // null.
  if (isSermonKind(note.kind)) {
    if (!input.eventDate || !text::isValidIsoDate(*input.eventDate))
      throw ValidationError("Informe a data do sermão (AAAA-MM-DD).");
    note.eventDate = input.eventDate;
    if (input.source) {
      checkNoNul(*input.source);
      std::string source = trim(*input.source);
      // A source of white space alone is stored as null, not as an empty text.
      if (!source.empty()) note.source = std::move(source);
    }
  }

  note.id = newId_();
  // One clock reading serves both fields, so a new note has equal creation and update times.
  note.createdAt = note.updatedAt = clock_();
  db_.transaction([&] {
    db_.run(
        "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, kind, event_date, "
        "source, created_at, updated_at, change_seq) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {note.id, note.book, note.chapter, note.verseStart, note.verseEnd, note.body, note.kind,
         note.eventDate, note.source, note.createdAt, note.updatedAt,
         db_.changes().next(note.updatedAt)});
    // Must follow the INSERT, because the index entry takes its rowid from the seq of the stored
    // row.
    index(note.id, note.body, note.source);
  });
  return note;
}

std::optional<Note> NotesRepo::get(const std::string& id) {
  std::vector<Note> found = readNotes(db_, selectLive(" AND id = ?"), {id});
  if (found.empty()) return std::nullopt;
  return std::move(found.front());
}

Note NotesRepo::update(const std::string& id, const NotePatch& patch) {
  std::optional<Note> found = get(id);
  if (!found) throw ValidationError("Anotação não encontrada: " + id);
  Note note = std::move(*found);
  const std::string oldBody = note.body;
  // Measured before the patch is applied. Moving a note on verses 3 to 5 to start at 10 gives a
  // span of 2 and a new end of 12.
  const std::int64_t span = note.verseEnd - note.verseStart;

  if (patch.body) note.body = *patch.body;
  if (patch.verseStart) note.verseStart = *patch.verseStart;
  if (patch.verseEnd)
    note.verseEnd = *patch.verseEnd;
  else if (patch.verseStart)
    note.verseEnd = note.verseStart + span;  // a moved note keeps its length
  // Checks the merged result, not the patch, since a new start or end may be wrong only in
  // combination with the stored other one.
  checkLocation(note.book, note.chapter, note.verseStart, note.verseEnd);
  checkBody(note.kind, note.body);

  note.updatedAt = clock_();
  db_.transaction([&] {
    const RunResult r = db_.run(
        "UPDATE notes SET body = ?, verse_start = ?, verse_end = ?, updated_at = ?, "
        "change_seq = ? WHERE id = ? AND deleted_at IS NULL",
        {note.body, note.verseStart, note.verseEnd, note.updatedAt,
         db_.changes().next(note.updatedAt), id});
    // The note was read before the transaction began, so a row that is no longer live by now is
    // reported the same way as an unknown id.
    if (r.changes == 0) throw ValidationError("Anotação não encontrada: " + id);
    // The index holds the body and source only, and a patch cannot change the source, so a move
    // between verses needs no reindexing.
    if (note.body != oldBody) index(id, note.body, note.source);
  });
  return note;
}

bool NotesRepo::remove(const std::string& id) {
  const std::int64_t now = clock_();
  return db_.transaction([&] {
    const RunResult r = db_.run(
        "UPDATE notes SET deleted_at = ?, updated_at = ?, change_seq = ? "
        "WHERE id = ? AND deleted_at IS NULL",
        {now, now, db_.changes().next(now), id});
    if (r.changes == 0) return false;
    // Works after the tombstone is written because the row, and with it the seq, is still there.
    unindex(id);
    return true;
  });
}

void NotesRepo::index(const std::string& id, const std::string& body,
                      const std::optional<std::string>& source) {
  // Removing the old entry first lets this serve new and edited notes alike; for a new note the
  // removal finds nothing.
  unindex(id);
  addToIndex(id, body, source);
}

void NotesRepo::addToIndex(const std::string& id, const std::string& body,
                           const std::optional<std::string>& source) {
  // Selecting the seq from notes means an unknown id inserts nothing. No existing entry is removed
  // here, so the caller must know there is none.
  db_.runCached("INSERT INTO notes_fts (rowid, body) SELECT seq, ? FROM notes WHERE id = ?",
                {noteIndexText(body, source), id});
}

void NotesRepo::unindex(const std::string& id) {
  db_.runCached("DELETE FROM notes_fts WHERE rowid = (SELECT seq FROM notes WHERE id = ?)", {id});
}

std::vector<Note> NotesRepo::forVerse(std::int64_t book, std::int64_t chapter, std::int64_t verse) {
  // The verse is bound twice to test that it lies within the range: a note on 3 to 5 is found for
  // verse 4. Notes created at the same moment follow seq.
  return readNotes(db_,
                   selectLive(" AND book = ? AND chapter = ? AND verse_start <= ? "
                              "AND verse_end >= ? ORDER BY created_at, seq"),
                   {book, chapter, verse, verse});
}

std::vector<Note> NotesRepo::forChapter(std::int64_t book, std::int64_t chapter) {
  return readNotes(
      db_, selectLive(" AND book = ? AND chapter = ? ORDER BY verse_start, created_at, seq"),
      {book, chapter});
}

std::map<std::int64_t, std::int64_t> NotesRepo::countsByVerse(std::int64_t book,
                                                              std::int64_t chapter) {
  std::map<std::int64_t, std::int64_t> counts;
  const json rows = db_.all(
      "SELECT verse_start, verse_end FROM notes "
      "WHERE deleted_at IS NULL AND book = ? AND chapter = ?",
      {book, chapter});
  for (const json& r : rows) {
    const auto start = r.at("verse_start").get<std::int64_t>();
    // The last verse counted is start + 999, which makes 1000 verses including the first.
    const auto end = std::min(r.at("verse_end").get<std::int64_t>(), start + kMaxCountedSpan - 1);
    // Notes on 3 to 5 and on 5 alone give 1, 1 and 2 for verses 3, 4 and 5. Verses without notes
    // get no entry.
    for (std::int64_t v = start; v <= end; ++v) ++counts[v];
  }
  return counts;
}

std::vector<Note> NotesRepo::recent(std::int64_t limit) {
  return readNotes(db_, selectLive(" ORDER BY updated_at DESC, seq DESC LIMIT ?"), {limit});
}

std::int64_t NotesRepo::countLive() {
  // The result is dereferenced without a test because count(*) without GROUP BY yields a row even
  // for an empty table.
  return db_.get("SELECT count(*) AS n FROM notes WHERE deleted_at IS NULL")
      ->at("n")
      .get<std::int64_t>();
}

std::vector<Note> NotesRepo::page(const NoteFilter& filter, std::int64_t limit,
                                  std::int64_t offset) {
  std::vector<Param> params;
  const std::string where = filterSql(filter, params);
  // Limit and offset go in after the filter's values because their placeholders stand last in the
  // statement.
  params.emplace_back(limit);
  params.emplace_back(offset);
  // The seq tie-break gives notes with equal update times a fixed order, so that one is not
  // repeated or skipped between pages.
  return readNotes(db_, selectLive(where + " ORDER BY updated_at DESC, seq DESC LIMIT ? OFFSET ?"),
                   params);
}

std::int64_t NotesRepo::count(const NoteFilter& filter) {
  std::vector<Param> params;
  // Shares filterSql() with page(), so the total and the pages follow the same conditions.
  const std::string sql =
      "SELECT count(*) FROM notes WHERE deleted_at IS NULL" + filterSql(filter, params);
  std::int64_t n = 0;
  db_.each(sql, params, [&n](const host::Row& row) { n = row.integer(0); });
  return n;
}

std::vector<Note> NotesRepo::withLinks(std::int64_t limit) {
  // Looks for the literal "[[" in the stored body, since the brackets mark a link only there.
  return readNotes(
      db_, selectLive(" AND instr(body, '[[') > 0 ORDER BY updated_at DESC, seq DESC LIMIT ?"),
      {limit});
}

std::vector<Note> NotesRepo::onThisDay(int month, int day, int year, std::int64_t limit) {
  const auto earliest = db_.get("SELECT min(created_at) AS t FROM notes WHERE deleted_at IS NULL");
  // With no live notes, min() still yields a row, but its value is null and not a number.
  if (!earliest || !earliest->at("t").is_number()) return {};
  // Going back at most 100 years also bounds the statement: two window values and one date a year
  // make 300 parameters, plus the limit.
  const int firstYear =
      std::max(localDateOf(earliest->at("t").get<std::int64_t>()).year, year - 100);

  std::string windows;
  std::string dates;
  std::vector<Param> windowParams;
  std::vector<Param> dateParams;
  for (int y = year - 1; y >= firstYear; --y) {
    // Skips years that lack the day: for 29 February 2024, the years 2023 to 2021 are passed over
    // and 2020 is used.
    if (!isRealDate(y, month, day)) continue;
    windows += windows.empty() ? "" : " OR ";
    windows += "(created_at >= ? AND created_at < ?)";
    windowParams.emplace_back(localMidnightMs(y, month, day));
    // The window ends just before the next local midnight, so it fits days that are not 24 hours
    // long. At the end of a month day + 1 is past its last day, and localMidnightMs has to carry
    // it over.
    windowParams.emplace_back(localMidnightMs(y, month, day + 1));
    dates += dates.empty() ? "?" : ", ?";
    dateParams.emplace_back(isoDate(y, month, day));
  }
  // Without any usable year the conditions would be empty parentheses, which are not valid SQL.
  if (windowParams.empty()) return {};

  // The window values come before the dates because the statement names them in that order.
  // Ordinary notes are matched by creation time, sermon records by the date of the event.
  std::vector<Param> params = std::move(windowParams);
  params.insert(params.end(), dateParams.begin(), dateParams.end());
  params.emplace_back(limit);
  return readNotes(
      db_,
      selectLive(" AND ((kind = 'note' AND (" + windows +
                 ")) OR (kind IN ('sermon_heard', 'sermon_preached') AND event_date IN (" + dates +
                 "))) ORDER BY created_at DESC, seq DESC LIMIT ?"),
      params);
}

std::vector<NoteHit> NotesRepo::search(const std::string& query, std::int64_t limit,
                                       SearchMatch match, bool wholeWords) {
  // wholeWords matters only for phrases; the other two modes ignore it.
  const std::optional<std::string> expr = match == SearchMatch::any ? text::anyWordsQuery(query)
                                          : match == SearchMatch::phrases
                                              ? text::quotedPhraseQuery(query, !wholeWords)
                                              : text::allWordsQuery(query);
  // The query builder found nothing to search for, so no MATCH is run.
  if (!expr) return {};
  // The columns are listed here in the order of kColumns, with body qualified because notes_fts
  // has a column of that name too.
  const std::vector<Note> found = readNotes(
      db_,
      "SELECT notes.id, book, chapter, verse_start, verse_end, notes.body, kind, "
      "event_date, source, created_at, updated_at FROM notes_fts "
      "JOIN notes ON notes.seq = notes_fts.rowid "
      "WHERE notes_fts MATCH ? AND notes.deleted_at IS NULL ORDER BY notes_fts.rank LIMIT ?",
      {*expr, limit});
  std::vector<NoteHit> hits;
  hits.reserve(found.size());
  for (const Note& note : found) {
    NoteHit hit{note, {}};
    // A sermon record with a blank body is excerpted from its source.
    const std::string excerptOf =
        isBlank(hit.note.body) ? hit.note.source.value_or("") : hit.note.body;
    // The excerpt maker is chosen by the same mode and whole-word setting as the query, so the
    // marked hits correspond to what matched.
    hit.snippet = match == SearchMatch::phrases
                      ? text::makeQuotedSnippet(excerptOf, query, kSnippetRadius, !wholeWords)
                      : text::makeSnippet(excerptOf, query, kSnippetRadius);
    hits.push_back(std::move(hit));
  }
  return hits;
}

std::vector<NoteRevision> NotesRepo::revisions(const std::string& id) {
  std::vector<NoteRevision> out;
  // Newest replacement first, with the id deciding between revisions replaced at the same moment.
  // The note itself is not consulted, so a tombstoned note still shows its revisions.
  for (const json& row : db_.all("SELECT body, updated_at, replaced_at, device FROM note_revisions "
                                 "WHERE note_id = ? ORDER BY replaced_at DESC, id DESC",
                                 {id})) {
    const json& device = row.at("device");
    out.push_back({row.at("body").get<std::string>(), row.at("updated_at").get<std::int64_t>(),
                   row.at("replaced_at").get<std::int64_t>(),
                   device.is_null() ? std::nullopt : std::optional(device.get<std::string>())});
  }
  return out;
}

void NotesRepo::keepRevision(const std::string& id, const NoteRevision& r) {
  // Adds a row each time and stores the stamps as given, without reading the clock.
  db_.runCached(
      "INSERT INTO note_revisions (note_id, body, updated_at, replaced_at, device) "
      "VALUES (?, ?, ?, ?, ?)",
      {id, r.body, r.updatedAt, r.replacedAt, r.device});
}

}  // namespace kalamo::data
