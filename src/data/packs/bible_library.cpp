/*
 * Puts several Bible pack databases behind one object. open reads each pack's translation info,
 * sorts the entries and then indexes them by id; entries and index do not change afterwards, so
 * the stored positions stay valid. Calls for one translation go through pack(), which throws for
 * an unknown id, while getParallel and search combine the results of several packs. After open,
 * only the two look-up caches grow.
 */
#include "data/packs/bible_library.h"

#include <algorithm>

#include "data/packs/detect_pack.h"
#include "data/packs/portuguese_collation.h"
#include "data/packs/translation_lists.h"

namespace kalamo::data {

std::shared_ptr<BibleLibrary> BibleLibrary::open(
    const std::vector<std::shared_ptr<DatabaseClient>>& packDatabases) {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<BibleLibrary> library(new BibleLibrary());
  std::vector<Entry> entries;
  std::map<std::string, std::size_t> seen;
  for (const auto& db : packDatabases) {
    // Null handles and packs of other kinds are passed over before a BiblePack is built on them.
    if (!db || !detectPack(*db).isBible()) continue;
    auto pack = std::make_shared<BiblePack>(db);
    TranslationInfo info = pack->translation();
    // One duplicate stops the whole library from opening, because byId_ can hold only one entry
    // per id.
    if (seen.count(info.id)) throw BibleLibraryError("Tradução duplicada: " + info.id);
    seen.emplace(info.id, entries.size());
    // Cross references come from the first pack, in host order, that carries them.
    if (!library->crossReferencePack_ && pack->hasCrossReferences())
      library->crossReferencePack_ = pack;
    // `info` and `pack` are moved from here, so the duplicate check and the cross-reference choice
    // above must come before this line.
    entries.push_back(Entry{std::move(info), std::move(pack)});
  }
  // The name is compared only when language and rank are both equal. Entries equal in all three
  // keep the host's order, because the sort is stable.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (const int c = comparePortuguese(a.info.lang, b.info.lang); c != 0) return c < 0;
    const int ra = librarySortRank(a.info.id);
    const int rb = librarySortRank(b.info.id);
    if (ra != rb) return ra < rb;
    return comparePortuguese(a.info.name, b.info.name) < 0;
  });
  // Positions are recorded only after sorting. If the host lists B then A and the sort puts A
  // first, A must map to 0, not to the 1 it had on arrival.
  for (std::size_t i = 0; i < entries.size(); ++i) library->byId_[entries[i].info.id] = i;
  library->entries_ = std::move(entries);
  return library;
}

std::vector<TranslationInfo> BibleLibrary::listTranslations(
    const std::optional<std::string>& lang) const {
  std::vector<TranslationInfo> out;
  // The language must match exactly here, unlike in the sort, which uses Portuguese collation.
  for (const Entry& e : entries_)
    if (!lang || e.info.lang == *lang) out.push_back(e.info);
  return out;
}

std::vector<std::string> BibleLibrary::listLanguages() const {
  std::vector<std::string> out;
  for (const Entry& e : entries_)
    if (std::find(out.begin(), out.end(), e.info.lang) == out.end()) out.push_back(e.info.lang);
  return out;
}

bool BibleLibrary::has(const std::string& id) const { return byId_.count(id) > 0; }

// The reference points into entries_, so it is good for as long as the library lives.
const TranslationInfo& BibleLibrary::translation(const std::string& id) const {
  const auto it = byId_.find(id);
  if (it == byId_.end()) throw TranslationNotInstalledError(id);
  return entries_[it->second].info;
}

// The library keeps ownership; the caller gets a mutable reader even from a const library, since
// constness does not pass through the shared pointer.
BiblePack& BibleLibrary::pack(const std::string& id) const {
  const auto it = byId_.find(id);
  if (it == byId_.end()) throw TranslationNotInstalledError(id);
  return *entries_[it->second].pack;
}

bool BibleLibrary::hasCrossReferences() const { return crossReferencePack_ != nullptr; }

// Takes no translation id: the answer comes from the one pack chosen in open, whichever
// translation is being read.
std::vector<CrossReference> BibleLibrary::getCrossReferences(int book, int chapter, int verse,
                                                             int limit) {
  if (!crossReferencePack_) return {};
  return crossReferencePack_->crossReferences(book, chapter, verse, limit);
}

std::vector<Verse> BibleLibrary::getVerses(const std::string& id, int book, int chapter,
                                           std::optional<int> verseStart,
                                           std::optional<int> verseEnd) {
  return pack(id).getVerses(book, chapter, verseStart, verseEnd);
}

std::vector<int> BibleLibrary::listBooks(const std::string& id) { return pack(id).listBooks(); }

int BibleLibrary::getChapterCount(const std::string& id, int book) {
  return pack(id).getChapterCount(book);
}

int BibleLibrary::getVerseCount(const std::string& id, int book, int chapter) {
  return pack(id).getVerseCount(book, chapter);
}

std::vector<AlignmentRow> BibleLibrary::getAlignment(const std::string& id) {
  return pack(id).getAlignment();
}

std::vector<int> BibleLibrary::getMisalignedChapters(const std::string& id, int book) {
  return pack(id).getMisalignedChapters(book);
}

// An id that is not installed throws through getMisalignedChapters instead of being left out of
// the result.
std::vector<std::string> BibleLibrary::misalignedIn(const std::vector<std::string>& ids, int book,
                                                    int chapter) {
  std::vector<std::string> out;
  for (const std::string& id : ids) {
    const std::vector<int> chapters = getMisalignedChapters(id, book);
    if (std::find(chapters.begin(), chapters.end(), chapter) != chapters.end()) out.push_back(id);
  }
  return out;
}

std::vector<ParallelRow> BibleLibrary::getParallel(const std::vector<std::string>& ids, int book,
                                                   int chapter, std::optional<int> verseStart,
                                                   std::optional<int> verseEnd) {
  // Keyed by verse number, so the rows come out in verse order however the translations contribute
  // to them. A verse that no translation has gets no row.
  std::map<int, ParallelRow> rows;
  for (const std::string& id : ids) {
    for (Verse& v : getVerses(id, book, chapter, verseStart, verseEnd)) {
      auto [it, added] = rows.try_emplace(v.verse);
      ParallelRow& row = it->second;
      if (added) {
        row.verse = v.verse;
        // A new row gets an empty slot for each requested id, so a translation lacking the verse
        // shows as nullopt instead of a missing key.
        for (const std::string& other : ids) row.texts[other] = std::nullopt;
      }
      // A filled slot means this translation already gave text for the same verse number: two
      // verses numbered 3 with texts "a" and "b" end up as "a b".
      std::optional<std::string>& slot = row.texts[id];
      if (slot)
        *slot += " " + v.text;
      else
        slot = std::move(v.text);
    }
  }
  std::vector<ParallelRow> out;
  out.reserve(rows.size());
  for (auto& [verse, row] : rows) out.push_back(std::move(row));
  return out;
}

std::vector<SearchHit> BibleLibrary::search(std::string_view query,
                                            const LibrarySearchOptions& options) {
  std::vector<const Entry*> chosen;
  for (const Entry& e : entries_) {
    if (options.translationId && e.info.id != *options.translationId) continue;
    if (options.lang && e.info.lang != *options.lang) continue;
    chosen.push_back(&e);
  }
  // Only a named translation makes an empty choice an error. Without one, a language that has no
  // translations simply gives no hits.
  if (options.translationId && chosen.empty())
    throw TranslationNotInstalledError(*options.translationId);
  const int limit = std::max(0, options.limit);
  const int offset = std::max(0, options.offset);
  BibleSearchOptions perPack;
  perPack.match = options.match;
  perPack.wholeWords = options.wholeWords;
  perPack.book = options.book;
  // Each pack is asked for everything up to the end of the page, from offset 0, because the best
  // hits may all lie in one pack. With limit 50 and offset 100, each pack returns up to 150 hits,
  // and positions 100 to 149 of the merged list are the page.
  perPack.limit = limit + offset;
  perPack.offset = 0;
  std::vector<SearchHit> hits;
  for (const Entry* e : chosen) {
    std::vector<SearchHit> some = e->pack->search(query, perPack);
    hits.insert(hits.end(), std::make_move_iterator(some.begin()),
                std::make_move_iterator(some.end()));
  }
  // Lower ranks come first. Hits were appended in library order, so the stable sort keeps that
  // order among equal ranks.
  std::stable_sort(hits.begin(), hits.end(),
                   [](const SearchHit& a, const SearchHit& b) { return a.rank < b.rank; });
  // Must precede the iterator arithmetic below, since hits.begin() + offset may not go past the
  // end.
  if (static_cast<std::size_t>(offset) >= hits.size()) return {};
  const auto first = hits.begin() + offset;
  const auto last = hits.begin() + std::min<std::size_t>(hits.size(), offset + limit);
  return std::vector<SearchHit>(std::make_move_iterator(first), std::make_move_iterator(last));
}

// The returned reference stays valid as other translations are cached, because std::map does not
// move its elements on insertion. An unknown id throws in listBooks before anything is stored.
const std::set<int>& BibleLibrary::booksOf(const std::string& id) {
  if (const auto it = booksCache_.find(id); it != booksCache_.end()) return it->second;
  const std::vector<int> books = listBooks(id);
  return booksCache_.emplace(id, std::set<int>(books.begin(), books.end())).first->second;
}

// Cached per pair of translation and book, since the same book can have a different chapter count
// in another translation.
int BibleLibrary::chapterCountOf(const std::string& id, int book) {
  const auto key = std::make_pair(id, book);
  if (const auto it = chapterCountCache_.find(key); it != chapterCountCache_.end())
    return it->second;
  const int count = getChapterCount(id, book);
  chapterCountCache_.emplace(key, count);
  return count;
}

}  // namespace kalamo::data
