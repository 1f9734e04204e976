#pragma once
// Strong's Greek dictionary (strongsgreek.xml): <entry strongs="00026"> with <greek unicode=…
// translit=…/>, <strongs_derivation>, <strongs_def> and <kjv_def>; references inside the text are
// empty <strongsref language="GREEK" strongs="25"/> elements. Numbers marked "Not Used" are
// skipped.

#include <string>
#include <vector>

#include "pack/writer/lexicon_writer.h"

namespace kalamo::pack {

// Numbers as G0026. Part of speech is left empty (the dictionary has none); the gloss is the
// first clause of the definition; the definition joins derivation, definition and "KJV: " usage.
std::vector<LexiconEntry> parseStrongsGreek(const std::string& xml, const std::string& fileLabel);

}  // namespace kalamo::pack
