#pragma once
// The Strong numbers of a WLC word from its OpenScriptures lemma. The lemma lists the word's
// prefixes as letters and its lexical word as an augmented Strong number, separated by "/":
// "c/d/776" is and + the + earth. Prefixes get the extended numbers of the brief Hebrew lexicon:
// b H9003, k H9004, l H9005, m H9006, s H9007, i (interrogative) H9008, d (article) H9009, c (vav)
// H9001 when joined straight to a verb (the morphology's next segment is a verb), else H9002.
// "1254 a" is H1254a; a trailing "+" (first word of a multi-word name) is dropped.

#include <optional>
#include <string>
#include <string_view>

namespace kalamo::pack {

struct HebrewNumbers {
  std::string strong;  // the lexical word's number, or the last prefix's for a bare prefix word
  std::string parts;   // every number joined by "/" when the word has prefixes, else empty
  std::string aug;     // the augmented number as the lexical index writes it ("1254a"), or empty
};

// Nothing for a lemma that is empty or has a piece that is neither a known prefix nor a number.
std::optional<HebrewNumbers> hebrewNumbers(std::string_view lemma, std::string_view morph);

}  // namespace kalamo::pack
