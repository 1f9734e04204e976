#pragma once
// The Open Scriptures Hebrew lexicon: HebrewStrong.xml (Strong's Hebrew dictionary with
// corrections, one <entry id="H430"> per number) and the lexical index that the WLC lemmas point
// to: AugIndex.xml maps an augmented Strong number ("1254a", "430") to a LexicalIndex.xml entry
// with its lemma, transliteration, part of speech and short definition.

#include <map>
#include <string>
#include <vector>

#include "pack/writer/lexicon_writer.h"

namespace kalamo::pack {

// Numbers padded to four digits (H0430). The gloss is the first <def> of the meaning (or of the
// usage when the entry has no meaning); the definition joins source, meaning and "KJV: " usage,
// cross references written as Strong numbers (H433).
std::vector<LexiconEntry> parseHebrewStrong(const std::string& xml, const std::string& fileLabel);

struct LexicalIndexWord {
  std::string lemma;
  std::string translit;
  std::string pos;
  std::string gloss;
};

// Augmented number ("1254a") -> lexical index entry. Numbers whose index id is unknown are left
// out; an AugIndex line without a number or id is an error.
std::map<std::string, LexicalIndexWord> parseLexicalIndex(const std::string& augXml,
                                                          const std::string& augLabel,
                                                          const std::string& indexXml,
                                                          const std::string& indexLabel);

}  // namespace kalamo::pack
