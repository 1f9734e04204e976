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

}  // namespace kalamo::text::detail
