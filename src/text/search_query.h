#pragma once
// Turning what the user typed into FTS5 MATCH expressions over normalised index text.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

// The most distinct words a search uses. A longer text (a chapter pasted into a search box) is
// read up to the first use of its next new word and the rest is left out; when what is read holds
// more tokens than this, each word is used once (the last token once more at the end, as the
// prefix term). So the full-text expression and the snippet search of every hit stay small
// whatever is pasted, while a query of up to this many words is used exactly as typed: no real
// query comes near it. Every builder below, the snippet builder and the hymn and book matchers
// read queries through this bound.
inline constexpr std::size_t kMaxQueryWords = 32;
// And at most this many bytes of the text are read at all: 32 words of ordinary length fit many
// times over, and a pasted article is not normalised and split whole by every builder and every
// snippet of every hit.
inline constexpr std::size_t kMaxQueryBytes = 2048;

// The part of `query` a search reads: at most kMaxQueryBytes, cut between two characters.
std::string_view queryPrefix(std::string_view query);

// The text a search works from: `query` itself while it is within both bounds above (quotes
// and all, as typed), else the tokens the bounds keep, joined by spaces, which every builder and
// the snippet builder read exactly as they read the whole text. Search methods reduce a pasted
// text once with this, so no later step of the search (each hit's snippet above all) grows with
// what was pasted.
std::string searchedText(std::string_view query);

struct Token {
  std::string text;  // normalised, never empty
  bool cjk = false;  // holds at least one Han, Hiragana or Katakana character

  bool operator==(const Token&) const = default;
};

// Normalises the query and splits it into runs of letters or numbers; a run that starts with a
// CJK character holds CJK characters only. Bounded by kMaxQueryWords.
std::vector<Token> tokenizeQuery(std::string_view query);

// Every token must occur (FTS5 AND); the last non-CJK token matches as a prefix. nullopt when the
// query has no token: there is nothing to search.
std::optional<std::string> allWordsQuery(std::string_view query);

// As allWordsQuery, but text between double quotes (" or “ ”) is one FTS5 phrase: its words
// must stand together in that order and none is a prefix. A quote left open runs to the end of
// the query and its last word, still being typed, is a prefix. A query of more than
// kMaxQueryWords tokens or kMaxQueryBytes bytes is read as allWordsQuery reads it. With
// `lastIsPrefix` false every word is whole: "amor" finds amor and not amorreus.
std::optional<std::string> quotedPhraseQuery(std::string_view query, bool lastIsPrefix = true);

// The most words an any-word search uses, after stop words and repeats are dropped. Such a
// search ranks every row that holds any of its words, so its time grows with the words times the
// rows they reach: a pasted text of Romans 8 with 32 distinct words took three times as long as a
// ten-word question, and with 16 still 3.2 times. A question rarely has more than ten words that
// are not stop words.
inline constexpr std::size_t kMaxAnyWords = 12;

// Any remaining token may occur (FTS5 OR), after dropping stop words, one-unit tokens, plain
// numbers and repeats, up to kMaxAnyWords; long words are cut to a crude stem. nullopt when no
// token survives.
std::optional<std::string> anyWordsQuery(std::string_view query);

}  // namespace kalamo::text
