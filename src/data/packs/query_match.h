#pragma once
// Scoring a stretch of text against the words of a query, as the hymn and book searches do to
// pick the lines or block to excerpt.

#include <string>
#include <string_view>
#include <vector>

#include "text/search_query.h"

namespace kalamo::data {

// For every query token in order that one of `words` equals (the last token: that one of them
// starts with), 10 when the token is longer than 2 UTF-16 units, else 1.
int matchScore(const std::vector<std::string>& words, const std::vector<text::Token>& tokens);

// Whether a word matches a query token: equal, or starting with it for the query's last token.
bool tokenMatches(std::string_view word, std::string_view token, bool last);

}  // namespace kalamo::data
