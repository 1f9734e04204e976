/*
 * Turns free text into file names and Markdown link targets, and reads such targets back.
 * safeFileName makes one name usable by itself, while UniqueNames keeps the names of one folder
 * apart, so a caller that needs both passes the cleaned name on as the stem. linkTarget and
 * percentDecoded work byte by byte, and decoding an encoded path gives the same path again.
 */
#include "data/markdown/file_names.h"

#include <array>
#include <cctype>

#include "text/normalize.h"

namespace kalamo::data {

namespace {

bool refused(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == ':' || c == '"' || c == '/' ||
         c == '\\' || c == '|' || c == '?' || c == '*';
}

bool isDeviceName(std::string_view stem) {
  std::string upper;
  for (const char c : stem.substr(0, stem.find('.')))
    upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
  for (const auto name : plain)
    if (upper == name) return true;
  return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) &&
         upper[3] >= '1' && upper[3] <= '9';
}

// The longest prefix of at most `max` bytes that ends on a character boundary.
std::string_view cutUtf8(std::string_view text, std::size_t max) {
  if (text.size() <= max) return text;
  // text[end] is the first byte to be dropped. If it is a continuation byte, the cut moves back to
  // the lead byte: "é" is C3 A9, so with max 1 the result is empty, not half a letter.
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

std::string trimmed(std::string text) {
  const auto isTrimmed = [](char c) { return c == ' ' || c == '.'; };
  while (!text.empty() && isTrimmed(text.back())) text.pop_back();
  std::size_t start = 0;
  while (start < text.size() && isTrimmed(text[start])) ++start;
  return text.substr(start);
}

}  // namespace

std::string safeFileName(std::string_view text, std::string_view fallback, std::size_t maxBytes) {
  std::string out;
  for (const char c : text) {
    const char kept = refused(static_cast<unsigned char>(c)) ? ' ' : c;
    // Refused characters count as spaces here, so "a: b?" becomes "a b " and the final trim
    // removes the last space.
    if (kept == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += kept;
  }
  // The first trim keeps leading dots and spaces from using up the byte limit; the second is
  // needed because the cut can leave a new space or dot at the end.
  out = trimmed(std::string(cutUtf8(trimmed(out), maxBytes)));
  if (out.empty()) out = std::string(fallback);
  if (isDeviceName(out)) out += "_";
  return out;
}

std::string UniqueNames::take(const std::string& stem, std::string_view extension) {
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? stem : stem + " (" + std::to_string(n) + ")";
    name += extension;
    // The set holds the normalized name with its extension, so "a.md" and "a.png" can both keep
    // the stem "a". The caller gets the name as spelled, not the normalized key.
    if (taken_.insert(text::normalizeText(name)).second) return name;
  }
}

std::string linkTarget(std::string_view path) {
  // "/" is not in the list, so the path keeps its segments. "%" must be, or a name that holds
  // "%20" would decode to a space.
  static constexpr std::string_view kEncoded = " ()[]<>%#?\"'`^{}|\\";
  std::string out;
  for (const char c : path) {
    if (kEncoded.find(c) != std::string_view::npos) {
      static constexpr char hex[] = "0123456789ABCDEF";
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string percentDecoded(std::string_view text) {
  const auto hexValue = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Decoded bytes are not looked at again: "%2520" gives "%20", not a space.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hexValue(text[i + 1]);
      const int lo = hexValue(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace kalamo::data
