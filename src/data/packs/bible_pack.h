#pragma once
// The reader of one Bible pack: its translation info (read once), verses by standard numbering,
// cross references, book and chapter counts, the alignment summary and full-text search.
// Every query failure (a missing table or column, a file that is not a database) is a PackError.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/bible_records.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

// All: every word (allWordsQuery); Phrases: every word, quoted stretches as phrases
// (quotedPhraseQuery); Any: any word (anyWordsQuery).
enum class MatchMode { All, Phrases, Any };

struct BibleSearchOptions {
  MatchMode match = MatchMode::All;
  bool wholeWords = false;  // Phrases only: the last word is whole too, not a prefix
  int book = 0;             // 0: every book
  int limit = 50;
  int offset = 0;
};

class BiblePack {
 public:
  // `name` labels the pack in error messages until its translation id is known.
  explicit BiblePack(std::shared_ptr<DatabaseClient> db, std::string name = {});

  // The first `translations` row, read on the first call and kept. Throws
  // BibleLibraryError "Pacote de Bíblia sem tradução cadastrada" when the table is empty.
  const TranslationInfo& translation();

  // Verses of a reference chapter from verseStart to verseEnd, by reference verse, then native
  // chapter and verse. No start: from verse 1; no end: the start verse alone when a start is
  // given, else the whole chapter. A chapter or verse the translation lacks gives no rows.
  std::vector<Verse> getVerses(int book, int chapter, std::optional<int> verseStart = {},
                               std::optional<int> verseEnd = {});

  bool hasCrossReferences();
  // Most voted first, then by target; at most `limit`.
  std::vector<CrossReference> crossReferences(int book, int chapter, int verse, int limit);

  std::vector<int> listBooks();
  // Highest reference chapter of the book (0 when absent).
  int getChapterCount(int book);
  // Highest reference verse of the chapter (0 when absent).
  int getVerseCount(int book, int chapter);
  std::vector<AlignmentRow> getAlignment();
  std::vector<int> getMisalignedChapters(int book);

  // Hits by FTS5 rank; a query without words gives none.
  std::vector<SearchHit> search(std::string_view query, const BibleSearchOptions& options = {});
  // Every hit's place in books bookFrom..bookTo, unordered; `limit` and `offset` are not used.
  std::vector<HitPlace> searchPlaces(std::string_view query, const BibleSearchOptions& options,
                                     int bookFrom, int bookTo);
  // The places of these reference verses ({book, chapter, verse}) in books bookFrom..bookTo; a
  // verse the translation lacks has none, one it splits has several.
  std::vector<HitPlace> placesOf(const std::vector<std::array<int, 3>>& verses, int bookFrom,
                                 int bookTo);
  // The verses of these rows by rowid.
  std::map<std::int64_t, Verse> versesByRowid(const std::vector<std::int64_t>& rowids);

  DatabaseClient& client() const { return source_.client(); }

 private:
  // Rows of {id, book, c, v} as hit places.
  std::vector<HitPlace> placesOfRows(const nlohmann::json& rows);

  PackSource source_;
  std::optional<TranslationInfo> translation_;
};

}  // namespace kalamo::data
