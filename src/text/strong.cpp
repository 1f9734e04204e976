/*
 * Recognises and reformats Strong numbers by counting the digits after the first character and
 * looking at what is left; the label is rebuilt only for text that passes the check.
 */
#include "text/strong.h"

#include <cctype>

namespace kalamo::text {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Number of digits after the leading letter.
std::size_t digitCount(std::string_view text) {
  std::size_t n = 0;
  while (1 + n < text.size() && isDigit(text[1 + n])) ++n;
  return n;
}

}  // namespace

bool isStrong(std::string_view text) {
  if (text.empty() || (text[0] != 'G' && text[0] != 'H')) return false;
  const std::size_t digits = digitCount(text);
  if (digits < 4 || digits > 5) return false;
  // For "H1254A", 6 - 1 - 4 leaves 1, so the last character is the one right after the digits.
  const std::size_t rest = text.size() - 1 - digits;
  return rest == 0 || (rest == 1 && isAsciiLetter(text.back()));
}

std::string strongLabel(std::string_view text) {
  if (!isStrong(text)) return std::string(text);
  const std::size_t digits = digitCount(text);
  // At least one digit stays when zeros are dropped, so "H0000" becomes "H0".
  std::string_view number = text.substr(1, digits);
  while (number.size() > 1 && number.front() == '0') number.remove_prefix(1);
  std::string label(1, text[0]);
  label += number;
  if (text.size() > 1 + digits)
    label += static_cast<char>(std::tolower(static_cast<unsigned char>(text.back())));
  return label;
}

std::string_view strongLanguage(std::string_view strong) {
  // Only the first character is read, so the rest of the text need not be a valid number.
  return !strong.empty() && strong[0] == 'G' ? "grc" : "hbo";
}

}  // namespace kalamo::text
