/*
 * Joins and shortens verse texts for display, leaving the lookup to BibleLibrary and the cutting
 * to clipText.
 */
#include "data/services/verse_text.h"

#include "data/packs/bible_library.h"
#include "text/clip_text.h"

namespace kalamo::data {

std::string joinVerseTexts(const std::vector<Verse>& verses) {
  std::string text;
  for (std::size_t i = 0; i < verses.size(); ++i) {
    // The space goes before each verse but the first, so none trails and an empty list gives empty
    // text.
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
  // A limit of 0 means no limit: the whole text comes back.
  if (limit == 0) return std::string(text);
  return text::clipText(text, static_cast<int>(limit));
}

}  // namespace kalamo::data
