#pragma once
// Turning what the user typed into FTS5 MATCH expressions over normalised index text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

struct Token {
  std::string text;  // normalised, never empty
  bool cjk = false;  // holds at least one Han, Hiragana or Katakana character

  bool operator==(const Token&) const = default;
};

// Normalises the query and splits it into runs of letters or numbers; a run that starts with a
// CJK character holds CJK characters only.
std::vector<Token> tokenizeQuery(std::string_view query);

// Every token must occur (FTS5 AND); the last non-CJK token matches as a prefix. nullopt when the
// query has no token: there is nothing to search.
std::optional<std::string> allWordsQuery(std::string_view query);

// Any remaining token may occur (FTS5 OR), after dropping stop words, one-unit tokens, plain
// numbers and repeats; long words are cut to a crude stem. nullopt when no token survives.
std::optional<std::string> anyWordsQuery(std::string_view query);

}  // namespace kalamo::text
