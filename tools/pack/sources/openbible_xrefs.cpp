/*
 * Reads the cross reference table line by line into one record per row, with the target reduced to
 * a verse span inside a single chapter. A row that cannot be read in full throws a SourceError
 * with its line number, so a result is returned only when the whole table was readable.
 */
#include "pack/sources/openbible_xrefs.h"

#include <charconv>
#include <optional>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

// Empty fields are kept, so the column count stays exact. The views point into the line, which
// must outlive them.
std::vector<std::string_view> splitTabs(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (std::size_t tab; (tab = line.find('\t', start)) != std::string_view::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

}  // namespace

XrefParse parseOpenBibleXrefs(std::string_view text, const std::string& file) {
  XrefParse result;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (line.empty() || (n == 0 && line.rfind("From Verse", 0) == 0)) continue;
    const auto fields = splitTabs(line);
    if (fields.size() != 3) throw SourceError(file, n + 1, "esperadas três colunas: " + line);
    const auto from = parseOsisVerse(fields[0]);
    const std::size_t dash = fields[1].find('-');
    // Without a dash the position is npos and substr takes the whole field, so a single verse is
    // its own end.
    const auto to = parseOsisVerse(fields[1].substr(0, dash));
    std::optional<OsisVerse> end = to;
    if (dash != std::string_view::npos) end = parseOsisVerse(fields[1].substr(dash + 1));
    int votes = 0;
    const auto [ptr, ec] =
        std::from_chars(fields[2].data(), fields[2].data() + fields[2].size(), votes);
    // from_chars accepts a minus sign but may stop early, so "12x" is caught by comparing ptr with
    // the end of the field.
    if (!from || !to || !end || ec != std::errc() || ptr != fields[2].data() + fields[2].size())
      throw SourceError(file, n + 1, "referência cruzada ilegível: " + line);
    int verseEnd = end->verse;
    // "Gen.1.31-Gen.2.3" becomes verse 31 to 31 and is counted, while "Ps.33.6-Ps.33.9" stays 6 to
    // 9.
    if (end->book != to->book || end->chapter != to->chapter) {
      verseEnd = to->verse;
      ++result.truncatedRanges;
    } else if (verseEnd < to->verse) {
      throw SourceError(file, n + 1, "intervalo invertido: " + std::string(fields[1]));
    }
    result.refs.push_back({from->book, from->chapter, from->verse, to->book, to->chapter, to->verse,
                           verseEnd, votes});
  }
  return result;
}

}  // namespace kalamo::pack
