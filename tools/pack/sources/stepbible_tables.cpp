/*
 * Reads two kinds of tab-separated reference text into vectors that keep file order. Both parsers
 * split the text into lines and pass over free-text notes until a fixed marker shows where data
 * begins. From there a row recognised as data but malformed throws SourceError with its 1-based
 * line, and so does a text that yields nothing. Strong numbers and meanings go through their own
 * normalisers before they are stored.
 */
#include "pack/sources/stepbible_tables.h"

#include <set>

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

std::string trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t");
  // A blank field has no first character, and substr at npos would throw, so it returns empty
  // here.
  if (first == std::string_view::npos) return {};
  return std::string(s.substr(first, s.find_last_not_of(" \t") - first + 1));
}

// "H1254a" -> "H1254a", "H1" -> "H0001"; empty when not H, digits and at most one letter.
std::string hebrewStrong(std::string_view s) {
  if (s.size() < 2 || s[0] != 'H') return {};
  std::size_t digits = 1;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  const std::size_t rest = s.size() - digits;
  // The count includes the H, so 1 means no digits and more than 6 means over five digits.
  // "H1254a" gives digits 5 and rest 1.
  if (digits == 1 || digits > 6 || rest > 1) return {};
  if (rest == 1 && !((s.back() >= 'a' && s.back() <= 'z') || (s.back() >= 'A' && s.back() <= 'Z')))
    return {};
  std::string out = "H";
  // Only digits count towards the width of four: "H1a" has one digit, gets three zeros and becomes
  // "H0001a".
  if (digits - 1 < 4) out.append(4 - (digits - 1), '0');
  return out + std::string(s.substr(1));
}

// "1) to create<br>1a) (Qal) <i>shape</i>" -> "1) to create\n1a) (Qal) shape".
std::string plainMeaning(std::string_view html) {
  std::string out;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '<') {
      const std::size_t close = html.find('>', i);
      const std::string_view tag =
          close == std::string_view::npos ? std::string_view() : html.substr(i + 1, close - i - 1);
      // Only short runs of these characters count as markup. A "<" with no ">" after it, or with
      // digits or "=" inside, stays in the text as written.
      const bool isTag =
          !tag.empty() && tag.size() <= 6 &&
          tag.find_first_not_of("/abcdefghijklmnopqrstuvwxyzBR ") == std::string::npos;
      if (isTag) {
        if (tag == "br" || tag == "BR" || tag == "br/" || tag == "br /") out += '\n';
        // The loop's own increment then steps past the ">".
        i = close;
        continue;
      }
    }
    out += html[i];
  }
  // A second pass trims each line and drops blank ones, so "<br><br>" leaves one line break and
  // none remains at either end.
  std::string cleaned;
  for (const std::string& line : splitLines(out)) {
    const std::string t = trim(line);
    if (!t.empty()) cleaned += (cleaned.empty() ? "" : "\n") + t;
  }
  return cleaned;
}

}  // namespace

std::vector<TbeshEntry> parseTbesh(std::string_view text, const std::string& file) {
  const std::vector<std::string> lines = splitLines(text);
  std::size_t n = 0;
  while (n < lines.size() && lines[n].rfind("eStrong#\tdStrong", 0) != 0) ++n;
  if (n == lines.size()) throw SourceError(file, "linha de colunas (eStrong#, dStrong…) ausente");
  std::vector<TbeshEntry> entries;
  std::set<std::string> seen;
  // The first increment steps over the column line itself.
  for (++n; n < lines.size(); ++n) {
    if (trim(lines[n]).empty()) continue;
    const std::vector<std::string_view> f = splitOn(lines[n], "\t");
    if (f.size() < 8) throw SourceError(file, n + 1, "linha com menos de 8 colunas");
    std::string strong = hebrewStrong(trim(f[0]));
    if (strong.empty())
      throw SourceError(file, n + 1, "número Strong ilegível: " + std::string(f[0]));
    // Duplicates are compared after padding, so "H1" and "H0001" are the same number. A repeated
    // row must still have eight columns and a readable number to get this far.
    if (!seen.insert(strong).second) continue;
    entries.push_back(
        {std::move(strong), trim(f[3]), trim(f[4]), trim(f[5]), trim(f[6]), plainMeaning(f[7])});
  }
  if (entries.empty()) throw SourceError(file, "nenhuma entrada");
  return entries;
}

std::vector<std::pair<std::string, std::string>> parseMorphologyCodes(std::string_view text,
                                                                      const std::string& file) {
  const std::vector<std::string> lines = splitLines(text);
  std::vector<std::pair<std::string, std::string>> codes;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n] != "$" || n + 1 >= lines.size()) continue;
    const std::string& head = lines[n + 1];
    const std::size_t tab = head.find('\t');
    // A block without this mark is a note and is skipped, not reported. A tab at the very end is
    // fine: compare accepts a start equal to the length and finds no match.
    if (tab == std::string::npos || head.compare(tab + 1, 9, "Function=") != 0) continue;
    const std::string code = head.substr(0, tab);
    if (code.empty() || code.find_first_of(" \"") != std::string::npos)
      throw SourceError(file, n + 2, "código de morfologia ilegível: " + code);
    if (n + 2 >= lines.size() || lines[n + 2].empty() || lines[n + 2][0] != '\t')
      throw SourceError(file, n + 2, "código sem descrição: " + code);
    std::string description = trim(lines[n + 2]);
    // The length test keeps a lone quote from matching as both the opening and the closing one.
    if (description.size() >= 2 && description.front() == '"' && description.back() == '"')
      description = trim(std::string_view(description).substr(1, description.size() - 2));
    if (description.empty()) throw SourceError(file, n + 3, "código sem descrição: " + code);
    codes.emplace_back(code, std::move(description));
  }
  if (codes.empty()) throw SourceError(file, "nenhum código de morfologia");
  return codes;
}

}  // namespace kalamo::pack
