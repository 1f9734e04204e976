/*
 * Folds text for comparison by removing marks and case differences. normalizeWhole does the full
 * work through ICU; foldCodePoint runs it on a single code point and remembers BMP results in a
 * table shared by all threads. appendFolded uses that result directly when it is one code point
 * and calls normalizeWhole again when there are several, because a table entry has room for only
 * one.
 */
#include "text/fold.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include <atomic>
#include <cstdint>

#include "text/unicode_text.h"

namespace kalamo::text::detail {
namespace {

const icu::Normalizer2& nfd() {
  UErrorCode status = U_ZERO_ERROR;
  static const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
  return *instance;
}

const icu::Normalizer2& nfc() {
  UErrorCode status = U_ZERO_ERROR;
  static const icu::Normalizer2* instance = icu::Normalizer2::getNFCInstance(status);
  return *instance;
}

// One entry per BMP code point: 0 while unknown, else kKnown | kind << 24 | folded code point.
// Racing threads compute the same value, so relaxed atomics suffice.
constexpr uint32_t kKnown = 0x80000000u;
// Static storage starts at zero, which reads as unknown, so no set-up is needed. "Á" (U+00C1) is
// stored as 0x81000061: known, kind 1, "a".
std::atomic<uint32_t> cache[0x10000];

// Comparing UTF-16 lengths lets a surrogate pair count as one code point.
FoldedCodePoint classify(const icu::UnicodeString& folded) {
  if (folded.isEmpty()) return {FoldedCodePoint::kNothing, 0};
  const UChar32 first = folded.char32At(0);
  if (folded.length() == U16_LENGTH(first)) return {FoldedCodePoint::kOne, first};
  return {FoldedCodePoint::kSeveral, 0};
}

}  // namespace

icu::UnicodeString normalizeWhole(const icu::UnicodeString& text) {
  UErrorCode status = U_ZERO_ERROR;
  // Decomposing first splits "é" into "e" and a combining mark, so the loop can drop the mark
  // alone.
  const icu::UnicodeString decomposed = nfd().normalize(text, status);
  if (U_FAILURE(status)) return icu::UnicodeString();  // only on memory exhaustion

  icu::UnicodeString bare;
  for (int32_t i = 0, n = decomposed.length(); i < n;) {
    const UChar32 c = decomposed.char32At(i);
    if (!isMark(c)) bare.append(c);
    i += U16_LENGTH(c);
  }

  // Joins again what decomposition split without marks, such as Hangul syllables.
  icu::UnicodeString out = nfc().normalize(bare, status);
  if (U_FAILURE(status)) return icu::UnicodeString();
  out.toLower(icu::Locale::getRoot());  // full mapping; final sigma by context
  out.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x03C2)),
                     icu::UnicodeString(static_cast<UChar32>(0x03C3)));
  // Long s is already lower case, so toLower leaves it alone; replacing it makes it match "s".
  out.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x017F)), icu::UnicodeString(u's'));
  return out;
}

FoldedCodePoint foldCodePoint(UChar32 c) {
  if (c < 0x80) return {FoldedCodePoint::kOne, c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c};
  if (c >= 0x10000) return classify(normalizeWhole(icu::UnicodeString(c)));
  const uint32_t entry = cache[c].load(std::memory_order_relaxed);
  if (entry & kKnown)
    return {static_cast<FoldedCodePoint::Kind>((entry >> 24) & 0x7F),
            static_cast<UChar32>(entry & 0x1FFFFF)};
  const FoldedCodePoint folded = classify(normalizeWhole(icu::UnicodeString(c)));
  // A code point needs at most 21 bits, so it cannot run into the kind at bit 24.
  cache[c].store(
      kKnown | static_cast<uint32_t>(folded.kind) << 24 | static_cast<uint32_t>(folded.one),
      std::memory_order_relaxed);
  return folded;
}

void appendFolded(UChar32 c, icu::UnicodeString& out) {
  const FoldedCodePoint folded = foldCodePoint(c);
  if (folded.kind == FoldedCodePoint::kOne)
    out.append(folded.one);
  else if (folded.kind == FoldedCodePoint::kSeveral)
    out.append(normalizeWhole(icu::UnicodeString(c)));
}

}  // namespace kalamo::text::detail
