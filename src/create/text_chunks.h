#pragma once
// Long text cut into chunks that fit a slide. Lengths count UTF-16 code units, as the page does.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::create {

// The text's sentences, in order, each with its closing marks, closing quotes or brackets and
// the spaces after them; a final run without a mark is a sentence too.
std::vector<std::string> splitSentences(std::string_view text);

// The text in chunks of at most `limit` units: whole sentences packed greedily; a sentence
// longer than the limit is cut at spaces, and a word longer than the limit is cut by characters.
// Every chunk is trimmed and not empty; a text within the limit is one chunk (trimmed).
std::vector<std::string> splitIntoChunks(std::string_view text, std::size_t limit);

}  // namespace kalamo::create
