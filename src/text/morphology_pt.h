#pragma once
// The lexicon's morphology descriptions ("Noun Nominative Singular Masculine", "Hebrew: Verb qal
// perfect third person masculine singular") in Portuguese for the reader: each grammatical term
// is translated and a modifier follows the word it qualifies ("definite article" -> "artigo
// definido"). Stem names (qal, piel, hiphil, ...) and words the table does not know stay as they
// are.

#include <string>
#include <string_view>

namespace kalamo::text {

std::string morphologyInPortuguese(std::string_view english);

}  // namespace kalamo::text
