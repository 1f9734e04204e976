#pragma once
// Verse texts as lists show them (verse versions, cross references, word-study occurrences):
// the text of a reference range in one translation, and a text shortened at a word boundary.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::data {

class BibleLibrary;
struct Verse;

// The verses' texts joined by single spaces.
std::string joinVerseTexts(const std::vector<Verse>& verses);

// The texts of the reference verses start..end of the chapter in translation `id`, joined by
// single spaces (native verses merged into one reference verse included); empty when the
// translation lacks them.
std::string verseRangeText(BibleLibrary& library, const std::string& id, int book, int chapter,
                           int verseStart, int verseEnd);

// A text of at most `limit` UTF-16 code units comes back unchanged. A longer one is cut to
// limit - 1 units, the last run of white space and everything after it are removed (so no word
// is left half), and "…" is appended.
std::string clipAtWord(std::string_view text, std::size_t limit);

}  // namespace kalamo::data
