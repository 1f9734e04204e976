#pragma once
// The normaliser's folding, one code point at a time. Internal to src/text.
//
// normalizeText of a whole text equals the concatenation of normalizeText of each code point,
// with one exception: conjoining Hangul jamo, which NFC joins across code points. That holds
// because every code point with a non-zero combining class is a mark (so canonical reordering
// only moves what gets deleted), because every canonical composition of two non-marks is Hangul,
// and because the only context in the lower-case mapping, final sigma, is undone by ς -> σ. The
// tests check these facts against the Unicode data ICU ships.

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>

namespace kalamo::text::detail {

// normalizeText over UTF-16: code point by code point where that is equivalent, else whole.
icu::UnicodeString normalize(const icu::UnicodeString& text);

// normalizeText step by step over the whole text, with ICU's normalisers and case mapping.
icu::UnicodeString normalizeWhole(const icu::UnicodeString& text);

// True for the conjoining Hangul jamo, which must be folded as a whole text.
inline bool isConjoiningJamo(UChar32 c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xD7B0 && c <= 0xD7FF);
}

// The folded form of one code point: nothing (a mark), one code point, or, rarely, several.
struct FoldedCodePoint {
  enum Kind : uint8_t { kNothing, kOne, kSeveral } kind;
  UChar32 one;  // with kOne
};

// Memoised for the Basic Multilingual Plane; thread-safe.
FoldedCodePoint foldCodePoint(UChar32 c);

// Appends normalizeText(c) to out.
void appendFolded(UChar32 c, icu::UnicodeString& out);

}  // namespace kalamo::text::detail
