#pragma once
// The STEPBible reference tables used by the lexicon pack.
//
// TBESH (brief Hebrew lexicon): a free-text header, then the column line
// "eStrong#<TAB>dStrong<TAB>uStrong<TAB>Hebrew<TAB>Transliteration<TAB>Morph<TAB>Gloss<TAB>Meaning"
// and one row per disambiguated meaning; several rows may share one extended Strong number
// (H0430 "God", H0430 "(LORD)-Elohe", ...): the first row of a number describes it.
//
// TEHMC / TEGMC (morphology codes): free-text notes, then blocks separated by "$" lines. A block
// whose first line is "CODE<TAB>Function=…" describes one code; its next indented line is the
// readable form ("Noun (Plural Masculine, Absolute)", quotes removed). Other blocks are notes.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalamo::pack {

struct TbeshEntry {
  std::string strong;  // H0430, H1254a, H9003: four digits at least
  std::string lemma;
  std::string translit;
  std::string pos;  // STEPBible brief code: H:N-M, H:V, Prefix ...
  std::string gloss;
  std::string meaning;  // HTML line breaks turned into new lines, other markup removed
};

// One entry per extended Strong number, in file order.
std::vector<TbeshEntry> parseTbesh(std::string_view text, const std::string& fileLabel);

// Code and readable description, in file order.
std::vector<std::pair<std::string, std::string>> parseMorphologyCodes(std::string_view text,
                                                                      const std::string& fileLabel);

}  // namespace kalamo::pack
