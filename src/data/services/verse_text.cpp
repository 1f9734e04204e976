#include "data/services/verse_text.h"

#include "data/packs/bible_library.h"
#include "data/packs/utf16_length.h"
#include "text/books.h"

namespace kalamo::data {

std::string joinVerseTexts(const std::vector<Verse>& verses) {
  std::string text;
  for (std::size_t i = 0; i < verses.size(); ++i) {
    if (i > 0) text += ' ';
    text += verses[i].text;
  }
  return text;
}

std::string verseRangeText(BibleLibrary& library, const std::string& id, int book, int chapter,
                           int verseStart, int verseEnd) {
  return joinVerseTexts(library.getVerses(id, book, chapter, verseStart, verseEnd));
}

std::string clipAtWord(std::string_view text, std::size_t limit) {
  if (limit == 0 || utf16Length(text) <= limit) return std::string(text);
  std::string cut = utf16Prefix(text, limit - 1);
  // Find the last run of white space and drop it with what follows.
  std::size_t lastSpace = std::string::npos;
  for (std::size_t i = 0; i < cut.size();) {
    if (text::detail::spaceAt(cut, i) == 0) {
      ++i;
      continue;
    }
    lastSpace = i;
    while (i < cut.size() && text::detail::spaceAt(cut, i) > 0) i += text::detail::spaceAt(cut, i);
  }
  if (lastSpace != std::string::npos) cut.resize(lastSpace);
  return cut + "…";
}

}  // namespace kalamo::data
