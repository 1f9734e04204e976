/*
 * Stores verse shifts as one map entry per native verse, so a lookup is a single search that falls
 * back to the verse's own numbers.
 */
#include "pack/sources/versification.h"

namespace kalamo::pack {

Versification::Versification(std::initializer_list<VerseShift> shifts) {
  for (const VerseShift& s : shifts) add(s);
}

void Versification::map(int book, int chapter, int verse, int refChapter, int refVerse) {
  // emplace leaves an existing key alone, so where shifts overlap the earlier one wins.
  map_.emplace(std::make_tuple(book, chapter, verse), std::make_pair(refChapter, refVerse));
}

void Versification::add(const VerseShift& s) {
  // Both ends are included. With 39..52 going to 38 onwards, verse 40 maps to 38 + 1 = 39.
  for (int v = s.firstVerse; v <= s.lastVerse; ++v)
    map(s.book, s.chapter, v, s.refChapter, s.refFirstVerse + (v - s.firstVerse));
}

std::pair<int, int> Versification::toStandard(int book, int chapter, int verse) const {
  const auto it = map_.find(std::make_tuple(book, chapter, verse));
  return it == map_.end() ? std::make_pair(chapter, verse) : it->second;
}

}  // namespace kalamo::pack
