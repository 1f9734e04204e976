#pragma once
// The form in which text goes into every full-text index of a pack.

#include <string>
#include <string_view>

namespace kalamo::pack {

// normalizeForIndex of the text: what the search queries of the program expect to match.
std::string indexText(std::string_view text);

// The SQL that creates an FTS5 table over the given columns with the tokenizer every pack uses.
std::string createFtsSql(const std::string& table, const std::string& columns);

}  // namespace kalamo::pack
