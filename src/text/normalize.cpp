/*
 * Folds text for search in two ways: a direct UTF-8 pass over single code points, and a pass over
 * the whole text for input with conjoining jamo. normalizeText and normalizeForIndex try the
 * direct pass first and start over with the whole text when it returns nothing. The index form
 * differs only in the spaces it puts around CJK characters. wordsOf folds in UTF-16 and cuts the
 * result into runs.
 */
#include "text/normalize.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <optional>

#include "text/fold.h"
#include "text/unicode_text.h"

namespace kalamo::text {
namespace {

void appendUtf8(UChar32 c, std::string& out) {
  char buffer[U8_MAX_LENGTH];
  int32_t length = 0;
  U8_APPEND_UNSAFE(buffer, length, c);
  out.append(buffer, static_cast<size_t>(length));
}

// Han, Hiragana and Katakana start at U+2E80 (CJK radicals); the test checks it.
bool isCjkAfterFolding(UChar32 c) { return c >= 0x2E80 && detail::isCjk(c); }

// Two CJK characters in a row end up with two spaces between them, one from each; the tokenizer
// only splits on them.
void appendIndexed(UChar32 c, std::string& out) {
  if (isCjkAfterFolding(c)) {
    out += ' ';
    appendUtf8(c, out);
    out += ' ';
  } else {
    appendUtf8(c, out);
  }
}

// Folds UTF-8 to UTF-8 one code point at a time, straight from the memoised table; nullopt when the
// text holds conjoining jamo and must be folded as a whole.
std::optional<std::string> foldByCodePoint(std::string_view text, bool forIndex) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < n;) {
    // A byte below 0x80 is a whole code point, so it needs no decoding: "Q" (81) becomes "q"
    // (113), and digits and punctuation pass unchanged.
    if (s[i] < 0x80) {
      const uint8_t b = s[i++];
      out += static_cast<char>(b >= 'A' && b <= 'Z' ? b + ('a' - 'A') : b);
      continue;
    }
    UChar32 c;
    U8_NEXT_OR_FFFD(s, i, n, c);
    // Jamo compose with their neighbours under NFC, so folding one alone could give another
    // result. The partial output is dropped.
    if (detail::isConjoiningJamo(c)) return std::nullopt;
    const detail::FoldedCodePoint folded = detail::foldCodePoint(c);
    if (folded.kind == detail::FoldedCodePoint::kOne) {
      if (forIndex)
        appendIndexed(folded.one, out);
      else
        appendUtf8(folded.one, out);
    } else if (folded.kind == detail::FoldedCodePoint::kSeveral) {
      // A folding of several code points is worked out from the character as a text of its own. A
      // kind that is neither kOne nor kSeveral adds nothing to the output.
      const icu::UnicodeString several = detail::normalizeWhole(icu::UnicodeString(c));
      for (int32_t k = 0; k < several.length(); k += U16_LENGTH(several.char32At(k)))
        forIndex ? appendIndexed(several.char32At(k), out) : appendUtf8(several.char32At(k), out);
    }
  }
  return out;
}

}  // namespace

namespace detail {

icu::UnicodeString normalize(const icu::UnicodeString& text) {
  icu::UnicodeString out;
  for (int32_t i = 0, n = text.length(); i < n;) {
    const UChar32 c = text.char32At(i);
    if (isConjoiningJamo(c)) return normalizeWhole(text);
    appendFolded(c, out);
    i += U16_LENGTH(c);
  }
  return out;
}

}  // namespace detail

std::string normalizeText(std::string_view text) {
  if (std::optional<std::string> folded = foldByCodePoint(text, false)) return std::move(*folded);
  return detail::toUtf8(detail::normalizeWhole(detail::fromUtf8(text)));
}

std::string normalizeForIndex(std::string_view text) {
  if (std::optional<std::string> folded = foldByCodePoint(text, true)) return std::move(*folded);
  const icu::UnicodeString folded = detail::normalizeWhole(detail::fromUtf8(text));
  std::string out;
  for (int32_t i = 0, n = folded.length(); i < n; i += U16_LENGTH(folded.char32At(i)))
    appendIndexed(folded.char32At(i), out);
  return out;
}

std::vector<std::string> wordsOf(std::string_view text) {
  const icu::UnicodeString folded = detail::normalize(detail::fromUtf8(text));
  std::vector<std::string> words;
  int32_t start = -1;
  const int32_t n = folded.length();
  // Runs one step past the end: at i == n inWord is false, which closes a word that reaches the
  // end. "ab c" is cut at [0, 2) and [3, 4).
  for (int32_t i = 0; i <= n;) {
    const UChar32 c = i < n ? folded.char32At(i) : -1;
    const bool inWord = i < n && detail::isLetterOrNumber(c);
    if (inWord && start < 0) start = i;
    if (!inWord && start >= 0) {
      words.push_back(detail::toUtf8(folded.tempSubStringBetween(start, i)));
      start = -1;
    }
    i += i < n ? U16_LENGTH(c) : 1;
  }
  return words;
}

}  // namespace kalamo::text
