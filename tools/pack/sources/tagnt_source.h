#pragma once
// The STEPBible TAGNT word rows of the Textus Receptus, one Greek word per line:
// "Jhn.3.16#03=NKO<TAB>ἠγάπησεν (ēgapēsen)<TAB>loved<TAB>G0025=V-AAI-3S<TAB>ἀγαπάω=to love<TAB>…".
// The reference is the Greek edition's; "[c.v]" after it names the standard (KJV) verse when that
// differs ("Rom.9.12[9.11]"), "{c.v}" another tradition's place (ignored). A word made of several
// lexical words has its numbers and codes joined by " + " ("G1473=P-1NS + G2532=CONJ").
// Lines starting with "#" are comments.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "pack/writer/lexicon_writer.h"

namespace kalamo::pack {

struct TagntText {
  // In standard coordinates and canonical order, numbered 1, 2, ... per standard verse in the
  // edition's order (its chapter, verse and word number).
  // `strong` is the first lexical number without its disambiguation letter (G2424G -> G2424;
  // four digits, five for STEPBible's extended numbers),
  // `parts` all numbers of a compound joined by " + " (empty for a simple word).
  std::vector<LexiconWord> words;
  // The dictionary form of each simple word's number, from its first occurrence: "ἀγαπάω=to
  // love" with code V-AAI-3S gives G0025 {ἀγαπάω, to love, V-AAI-3S}.
  struct Lexical {
    std::string lemma;
    std::string gloss;
    std::string morph;
  };
  std::map<std::string, Lexical> lexical;
};

TagntText parseTagnt(std::string_view text, const std::string& fileLabel);

}  // namespace kalamo::pack
