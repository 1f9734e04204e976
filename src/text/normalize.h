#pragma once
// The search normaliser: one folding of case and diacritics shared by every full-text index and
// every query built against it. FTS5 tables use "unicode61 remove_diacritics 0", so the tokenizer
// only splits; everything else happens here, both at indexing time and at query time.

#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

// NFD, every combining mark (general category M) removed, NFC, full locale-independent lower
// case, then ς -> σ and ſ -> s. Invalid UTF-8 sequences become U+FFFD.
std::string normalizeText(std::string_view text);

// normalizeText, then every Han, Hiragana or Katakana character (Script property) set off by a
// space on each side, so that the unicode61 tokenizer makes each one a token of its own.
std::string normalizeForIndex(std::string_view text);

// The normalised maximal runs of letters or numbers (general categories L and N), in order.
std::vector<std::string> wordsOf(std::string_view text);

}  // namespace kalamo::text
