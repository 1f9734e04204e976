/*
 * Rates how well a set of words covers a query, counting each token once however many words match
 * it.
 */
#include "data/packs/query_match.h"

#include <algorithm>

#include "text/utf16.h"

namespace kalamo::data {

bool tokenMatches(std::string_view word, std::string_view token, bool last) {
  return last ? word.substr(0, token.size()) == token : word == token;
}

// Words "de" and "graça" score 1 + 10 = 11 for the tokens "de", "gra". For "gra", "de" they score
// 1, because "gra" is no longer last and needs an equal word.
int matchScore(const std::vector<std::string>& words, const std::vector<text::Token>& tokens) {
  int score = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::string& token = tokens[i].text;
    const bool last = i + 1 == tokens.size();
    const bool found = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      return tokenMatches(w, token, last);
    });
    if (found) score += text::utf16Length(token) > 2 ? 10 : 1;
  }
  return score;
}

}  // namespace kalamo::data
