/*
 * Keeps text normalisation and tokenizer settings in one place for the full-text indexes.
 */
#include "pack/writer/index_text.h"

#include "text/normalize.h"

namespace kalamo::pack {

std::string indexText(std::string_view text) { return text::normalizeForIndex(text); }

// remove_diacritics 0 makes the tokenizer keep diacritics, leaving any folding to indexText.
std::string createFtsSql(const std::string& table, const std::string& columns) {
  return "CREATE VIRTUAL TABLE " + table + " USING fts5(" + columns +
         ", tokenize = 'unicode61 remove_diacritics 0')";
}

}  // namespace kalamo::pack
