#pragma once
// The user's notes and sermon records (tables notes and notes_fts). Every write is validated,
// stamped with the repository clock and done in one transaction together with the note's
// full-text index row: notes_fts holds exactly one row per live note, rowid = notes.seq, body =
// normalizeForIndex of the body (plus a space and the source when there is one). Rows are never
// removed; a deletion is a tombstone that every read here skips.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/ids.h"
#include "data/repos/note.h"

namespace kalamo::data {

// all: every word (allWordsQuery); phrases: every word, quoted stretches as phrases
// (quotedPhraseQuery); any: any word (anyWordsQuery).
enum class SearchMatch { all, phrases, any };

// Which live notes a list shows (the notes page's filters). A note is shown when its kind
// matches and, with a search, when its index text (the folded body and source) holds `indexed`
// or its chapter is one of `chapters`.
struct NoteFilter {
  enum class Kind { all, notes, sermons };
  struct Chapters {
    std::int64_t book = 0;
    // Chapters whose number, written out, starts with this (empty: every chapter); with
    // `anywhere`, holds it anywhere.
    std::string digits;
    bool anywhere = false;
  };
  Kind kind = Kind::all;
  std::optional<std::int64_t> book;  // one book's notes only
  std::optional<std::string> indexed;
  std::vector<Chapters> chapters;
};

class NotesRepo {
 public:
  explicit NotesRepo(DatabaseClient& db, Clock clock = systemClock(),
                     IdGenerator newId = uuidGenerator());

  // Validation failures raise ValidationError with the message the screens show; nothing is
  // written then.
  Note create(const NoteInput& input);
  std::optional<Note> get(const std::string& id);
  // Raises "Anotação não encontrada: {id}" for a missing or deleted note.
  Note update(const std::string& id, const NotePatch& patch);
  // Deletion (a tombstone): true when a live note was deleted, false when none matched.
  bool remove(const std::string& id);

  // Live notes whose range covers the verse, by created_at then seq.
  std::vector<Note> forVerse(std::int64_t book, std::int64_t chapter, std::int64_t verse);
  // Live notes of the chapter, by verse_start, created_at, seq.
  std::vector<Note> forChapter(std::int64_t book, std::int64_t chapter);
  // Verse number -> number of live notes of the chapter covering it.
  std::map<std::int64_t, std::int64_t> countsByVerse(std::int64_t book, std::int64_t chapter);
  // Live notes, newest change first.
  std::vector<Note> recent(std::int64_t limit = 20);
  // The number of live notes.
  std::int64_t countLive();
  // The live notes `filter` lets through, newest change first: `limit` of them (negative: all)
  // after skipping `offset`; and how many it lets through in all.
  std::vector<Note> page(const NoteFilter& filter, std::int64_t limit, std::int64_t offset = 0);
  std::int64_t count(const NoteFilter& filter);
  // Notes written (kind note) or sermons dated (event_date) on month/day of earlier years, at
  // most 100 back and not before the earliest note's year; newest first.
  std::vector<Note> onThisDay(int month, int day, int year, std::int64_t limit = 6);
  // Live notes whose body holds "[[", newest change first.
  std::vector<Note> withLinks(std::int64_t limit = 5000);
  // Full-text search, best match first; an empty result when the query has no words.
  // `wholeWords` (phrases only): the last word is whole too, not a prefix.
  std::vector<NoteHit> search(const std::string& query, std::int64_t limit = 50,
                              SearchMatch match = SearchMatch::all, bool wholeWords = false);

  // The bodies merges replaced, newest replacement first (see NoteRevision); any id, deleted
  // notes included.
  std::vector<NoteRevision> revisions(const std::string& id);
  // Keeps a replaced body; used by the sync merge inside its transaction.
  void keepRevision(const std::string& id, const NoteRevision& revision);

  // Index maintenance of one note, used inside the writes above (and by the sync merge):
  // index replaces the note's row, addToIndex adds the row of a note that has none yet.
  void index(const std::string& id, const std::string& body,
             const std::optional<std::string>& source);
  void addToIndex(const std::string& id, const std::string& body,
                  const std::optional<std::string>& source);
  void unindex(const std::string& id);

 private:
  DatabaseClient& db_;
  Clock clock_;
  IdGenerator newId_;
};

// What the notes page's search looks for in the index text (NoteFilter::indexed): the typed text
// folded as the index is, without the marks of the note format that the list's search leaves out
// (emphasis, links, underline) and trimmed.
std::string noteSearchText(std::string_view typed);

// The text stored in the index for a note: normalizeForIndex(body), or of body + " " + source
// when the source is not empty.
std::string noteIndexText(const std::string& body, const std::optional<std::string>& source);

}  // namespace kalamo::data
