/*
 * Translates the slash-separated lemma of one Hebrew word into Strong numbers. hebrewNumbers walks
 * the pieces in order, tries each as a lexical number first and as a prefix letter second, and
 * gives up on the whole word at the first piece that is neither.
 */
#include "pack/sources/hebrew_lemma.h"

#include <vector>

#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

const char* prefixNumber(std::string_view letter, bool beforeVerb) {
  if (letter.size() != 1) return nullptr;
  switch (letter[0]) {
    case 'b':
      return "H9003";
    case 'k':
      return "H9004";
    case 'l':
      return "H9005";
    case 'm':
      return "H9006";
    case 's':
      return "H9007";
    case 'i':
      return "H9008";
    case 'd':
      return "H9009";
    case 'c':
      return beforeVerb ? "H9001" : "H9002";
    default:
      return nullptr;
  }
}

// "1254 a" -> {"H1254a", "1254a"}; "8423+" -> {"H8423", "8423"}.
std::optional<std::pair<std::string, std::string>> lexicalNumber(std::string_view piece) {
  if (!piece.empty() && piece.back() == '+') piece.remove_suffix(1);
  std::size_t digits = 0;
  while (digits < piece.size() && piece[digits] >= '0' && piece[digits] <= '9') ++digits;
  if (digits == 0 || digits > 5) return std::nullopt;
  std::string aug(piece.substr(0, digits));
  std::string_view rest = piece.substr(digits);
  if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  // At most one lower-case letter may follow the digits, so "1254 ab" is refused.
  if (rest.size() > 1 || (rest.size() == 1 && (rest[0] < 'a' || rest[0] > 'z')))
    return std::nullopt;
  aug += rest;
  std::string strong = "H";
  // Pads to four digits: "776" has three, so strong becomes "H0776" while aug stays "776".
  if (digits < 4) strong.append(4 - digits, '0');
  return std::make_pair(strong + aug, aug);
}

}  // namespace

std::optional<HebrewNumbers> hebrewNumbers(std::string_view lemma, std::string_view morph) {
  if (lemma.empty()) return std::nullopt;
  // Morphology "HC/Vqw3ms": language letter, then one segment per piece of the word.
  const std::vector<std::string_view> segments =
      splitOn(morph.empty() ? morph : morph.substr(1), "/");
  const std::vector<std::string_view> pieces = splitOn(lemma, "/");
  HebrewNumbers out;
  std::string lastPrefix;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    std::string number;
    if (const auto lexical = lexicalNumber(pieces[i])) {
      number = out.strong = lexical->first;
      out.aug = lexical->second;
    } else {
      // Pieces and segments pair up by index. For "c/1961" with "HC/Vqw3ms" the segments are "C"
      // and "Vqw3ms", so at i = 0 the next one starts with V and the prefix gives H9001.
      const bool beforeVerb =
          i + 1 < segments.size() && !segments[i + 1].empty() && segments[i + 1][0] == 'V';
      const char* prefix = prefixNumber(pieces[i], beforeVerb);
      if (!prefix) return std::nullopt;
      number = lastPrefix = prefix;
    }
    if (pieces.size() > 1) out.parts += (out.parts.empty() ? "" : "/") + number;
  }
  // No piece was lexical here, so aug stays empty as well.
  if (out.strong.empty()) out.strong = lastPrefix;
  return out;
}

}  // namespace kalamo::pack
