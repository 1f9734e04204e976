#pragma once
// Passages as people write them: one reference ("Jo 3:16", "jo 3 16", "Judas 3"), a range of
// chapters ("Mt 5-7"), a range across chapters ("Gn 1:1–2:3") and lists of them ("Jo 3:16, 18",
// "Mt 5:3-12; 6:9-13"). parseReference (reference.h) reads the texts that name exactly one
// stretch inside one chapter through the same grammar.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/reference.h"

namespace kalamo::text {

// A stretch of one book: the whole book (no chapter), whole chapters from `chapter` to
// `chapterEnd`, or the verses from chapter:verseStart to chapterEnd:verseEnd. `chapterEnd` equals
// `chapter` for one chapter; `verseStart` and `verseEnd` are both present or both absent.
struct PassageSpan {
  int book = 0;
  std::optional<int> chapter;
  std::optional<int> verseStart;
  std::optional<int> chapterEnd;
  std::optional<int> verseEnd;

  bool operator==(const PassageSpan&) const = default;
};

// The books of a single chapter (Obadias, Filemom, 2 João, 3 João, Judas): a bare number after
// them is a verse ("Judas 3" is Judas 1:3), except a lone 1, which is the chapter itself.
bool hasOneChapter(int book);

// Every passage of the text, in order; empty when any part of it is not a passage, so a text is
// either wholly read as passages or not at all. Pieces are split at ";", and one that has no
// book of its own continues the book before it ("Mt 5:3-12; 6:9-13"). Inside a piece, a comma
// after a verse starts the next item of the list, a verse of the same chapter unless it names its
// own chapter ("Jo 3:16, 18", "Jo 3:16, 4:2"); a comma between the first two numbers of a piece
// written without ":" or "." separates chapter and verse ("1 Co 13,4"), as does white space
// alone ("jo 3 16"). Never throws.
std::vector<PassageSpan> parsePassages(std::string_view text, const ParseOptions& options = {});

// The stretch as one reference when it lies inside one chapter (or is a whole book).
std::optional<PassageRef> singleReference(const PassageSpan& span);

// Where the reader opens it: the reference itself inside one chapter, else its first chapter.
PassageRef openingReference(const PassageSpan& span);

// The stored text form: "Mateus 5-7", "Gênesis 1:1-2:3", "João 3:16". Throws as formatReference
// does for a book outside the catalogue.
std::string formatPassage(const PassageSpan& span, std::string_view lang = "pt");

}  // namespace kalamo::text
