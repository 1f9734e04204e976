#include "text/reference_scan.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <optional>

#include "text/books.h"
#include "text/spaces.h"

namespace kalamo::text {

namespace {

// The code point at `pos` and the position after it.
UChar32 codePointAt(std::string_view s, std::size_t pos, std::size_t& next) {
  auto i = static_cast<int32_t>(pos);
  UChar32 c = 0;
  U8_NEXT(reinterpret_cast<const uint8_t*>(s.data()), i, static_cast<int32_t>(s.size()), c);
  next = static_cast<std::size_t>(i);
  return c;
}

// Longer than any book name, abbreviation or spelling the parser knows. A candidate's letters stop
// here, so a pasted run of letters without spaces is not read again from each of its positions.
constexpr int kMaxNameLetters = 40;

bool isLetter(UChar32 c) { return c >= 0 && (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t skipSpaces(std::string_view s, std::size_t pos) {
  while (const std::size_t n = spaceAt(s, pos)) pos += n;
  return pos;
}

std::size_t skipDigits(std::string_view s, std::size_t pos) {
  while (pos < s.size() && isDigit(s[pos])) ++pos;
  return pos;
}

// The end of a separator and its digits after `pos`, or `pos` when they are not both there.
std::size_t optionalNumber(std::string_view s, std::size_t pos, bool dash) {
  std::size_t after = pos;
  if (dash && s.compare(pos, 3, "\xE2\x80\x93") == 0)  // en dash
    after = pos + 3;
  else if (pos < s.size() &&
           (dash ? s[pos] == '-' : (s[pos] == ':' || s[pos] == '.' || s[pos] == ',')))
    after = pos + 1;
  else
    return pos;
  const std::size_t end = skipDigits(s, after);
  return end > after ? end : pos;
}

// The end of a candidate that starts at `pos`, if one does.
std::optional<std::size_t> matchAt(std::string_view s, std::size_t pos) {
  std::size_t i = pos;
  if (i < s.size() && s[i] >= '1' && s[i] <= '3') i = skipSpaces(s, i + 1);
  int letters = 0;
  for (std::size_t next = i; i < s.size() && isLetter(codePointAt(s, i, next)); i = next)
    if (++letters > kMaxNameLetters) return std::nullopt;
  if (letters == 0) return std::nullopt;
  if (i < s.size() && s[i] == '.') ++i;
  const std::size_t spacesFrom = i;
  i = skipSpaces(s, i);
  if (i == spacesFrom) return std::nullopt;
  const std::size_t digitsFrom = i;
  i = skipDigits(s, i);
  if (i == digitsFrom) return std::nullopt;
  const std::size_t verse = optionalNumber(s, i, false);
  return verse == i ? i : optionalNumber(s, verse, true);
}

}  // namespace

std::vector<FoundReference> findReferencesInText(std::string_view text, std::string_view lang) {
  std::vector<FoundReference> found;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t next = pos;
    codePointAt(text, pos, next);
    if (const auto end = matchAt(text, pos)) {
      const std::string_view candidate = text.substr(pos, *end - pos);
      const auto ref = parseReference(candidate, ParseOptions{lang});
      if (ref && ref->chapter) {
        found.push_back({*ref, std::string(candidate)});
        pos = *end;
        continue;
      }
    }
    pos = next;
  }
  return found;
}

}  // namespace kalamo::text
