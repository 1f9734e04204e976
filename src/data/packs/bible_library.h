#pragma once
// Every installed Bible translation: their order (by language, then sort rank, then name, with
// Portuguese collation), per-translation reads by id, side-by-side text, cross references from
// the one pack that carries them, and search across translations. Books and chapter counts per
// translation are cached for the life of the library.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/bible_library_error.h"
#include "data/packs/bible_pack.h"
#include "data/packs/bible_records.h"

namespace kalamo::data {

struct LibrarySearchOptions {
  std::optional<std::string> translationId = std::nullopt;  // only this translation
  std::optional<std::string> lang = std::nullopt;           // only this language
  int book = 0;                                             // 0: every book
  int limit = 50;
  int offset = 0;
  MatchMode match = MatchMode::All;
  bool wholeWords = false;  // Phrases only (BibleSearchOptions)
};

class BibleLibrary {
 public:
  // Builds the library over the open pack databases in the order the host listed them; packs
  // that are not Bible packs are skipped. Throws BibleLibraryError for a Bible pack without a
  // translation row or a translation id seen twice, and PackError for an unreadable pack.
  static std::shared_ptr<BibleLibrary> open(
      const std::vector<std::shared_ptr<DatabaseClient>>& packDatabases);

  // Translation infos in library order, optionally of one language.
  std::vector<TranslationInfo> listTranslations(
      const std::optional<std::string>& lang = std::nullopt) const;
  // Distinct language codes in library order.
  std::vector<std::string> listLanguages() const;
  bool has(const std::string& id) const;
  // The translation info of an installed id; throws TranslationNotInstalledError.
  const TranslationInfo& translation(const std::string& id) const;

  bool hasCrossReferences() const;
  // From the cross-reference pack; empty when no pack has cross references.
  std::vector<CrossReference> getCrossReferences(int book, int chapter, int verse, int limit = 25);

  // The BiblePack operations of one translation; an id that is not installed throws
  // TranslationNotInstalledError.
  std::vector<Verse> getVerses(const std::string& id, int book, int chapter,
                               std::optional<int> verseStart = {},
                               std::optional<int> verseEnd = {});
  std::vector<int> listBooks(const std::string& id);
  int getChapterCount(const std::string& id, int book);
  int getVerseCount(const std::string& id, int book, int chapter);
  std::vector<AlignmentRow> getAlignment(const std::string& id);
  std::vector<int> getMisalignedChapters(const std::string& id, int book);

  // The ids, in the given order, whose misaligned chapters of the book include the chapter.
  std::vector<std::string> misalignedIn(const std::vector<std::string>& ids, int book, int chapter);
  // One row per reference verse, by verse; native verses merged into one reference verse are
  // joined with one space.
  std::vector<ParallelRow> getParallel(const std::vector<std::string>& ids, int book, int chapter,
                                       std::optional<int> verseStart = {},
                                       std::optional<int> verseEnd = {});

  // Hits across the chosen translations, merged by rank (equal ranks keep library order).
  // Throws TranslationNotInstalledError when `translationId` names no installed translation.
  std::vector<SearchHit> search(std::string_view query, const LibrarySearchOptions& options = {});

  // Cached look-ups: the book numbers of a translation, and the chapter count of a book in it.
  const std::set<int>& booksOf(const std::string& id);
  int chapterCountOf(const std::string& id, int book);

  // The reader of an installed translation; throws TranslationNotInstalledError.
  BiblePack& pack(const std::string& id) const;

 private:
  struct Entry {
    TranslationInfo info;
    std::shared_ptr<BiblePack> pack;
  };
  BibleLibrary() = default;

  std::vector<Entry> entries_;  // library order
  std::map<std::string, std::size_t> byId_;
  std::shared_ptr<BiblePack> crossReferencePack_;
  std::map<std::string, std::set<int>> booksCache_;
  std::map<std::pair<std::string, int>, int> chapterCountCache_;
};

}  // namespace kalamo::data
