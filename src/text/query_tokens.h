#pragma once
// The query tokenizer over UTF-16, shared by the query builders and the snippet builder, which
// both need the token texts as UTF-16 to count code units. Internal to src/text.

#include <unicode/unistr.h>

#include <string_view>
#include <vector>

namespace kalamo::text::detail {

struct QueryToken {
  icu::UnicodeString text;
  bool cjk = false;
};

// The tokens a search uses, within kMaxQueryWords (search_query.h).
std::vector<QueryToken> queryTokens(std::string_view query);

// One thing a hit must hold: a word, or the words of a quoted phrase standing together in order.
struct QueryTerm {
  std::vector<QueryToken> words;  // never empty
  bool prefix = false;            // the last word (never a CJK one) matches as a word prefix
};

// Every token a term of its own, the last non-CJK one a prefix: the terms of allWordsQuery.
std::vector<QueryTerm> plainQueryTerms(std::string_view query);

// The query as the terms of quotedPhraseQuery (search_query.h): a quoted stretch is one term,
// every other token a term of its own; the query's last term is a prefix as in allWordsQuery,
// unless it is a closed quote, and unless `lastIsPrefix` is false (whole words only).
std::vector<QueryTerm> quotedQueryTerms(std::string_view query, bool lastIsPrefix = true);

}  // namespace kalamo::text::detail
