#pragma once
// Mapping a translation's own verse numbers to the standard (KJV) numbering. Verses not named by
// any rule keep their numbers; a rule moves a run of native verses of one chapter to consecutive
// standard verses, possibly in another chapter. Several native verses may land on one standard
// verse: the Bible writer then joins their texts.

#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kalamo::pack {

struct NativeVerse {
  int book = 0;
  int chapter = 0;
  int verse = 0;
  std::string text;
};

// Native chapter:firstVerse..lastVerse of book go to refChapter:refFirstVerse onwards.
struct VerseShift {
  int book = 0;
  int chapter = 0;
  int firstVerse = 0;
  int lastVerse = 0;
  int refChapter = 0;
  int refFirstVerse = 0;
};

class Versification {
 public:
  Versification() = default;
  Versification(std::initializer_list<VerseShift> shifts);

  // Maps one native verse; a verse already mapped keeps its first mapping.
  void map(int book, int chapter, int verse, int refChapter, int refVerse);
  void add(const VerseShift& shift);
  std::pair<int, int> toStandard(int book, int chapter, int verse) const;
  std::size_t size() const { return map_.size(); }

 private:
  std::map<std::tuple<int, int, int>, std::pair<int, int>> map_;
};

}  // namespace kalamo::pack
