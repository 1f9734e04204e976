#include "text/normalize.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/utf16.h>

#include "text/unicode_text.h"

namespace kalamo::text {
namespace detail {

icu::UnicodeString fromUtf8(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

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

bool isAscii(const icu::UnicodeString& text) {
  const char16_t* p = text.getBuffer();
  for (int32_t i = 0, n = text.length(); i < n; ++i)
    if (p[i] >= 0x80) return false;
  return true;
}

}  // namespace

icu::UnicodeString normalize(const icu::UnicodeString& text) {
  if (isAscii(text)) {
    // ASCII is its own NFD and NFC and holds no marks: only the case changes.
    icu::UnicodeString out(text);
    return out.toLower(icu::Locale::getRoot());
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString decomposed = nfd().normalize(text, status);
  if (U_FAILURE(status)) return icu::UnicodeString();  // only on memory exhaustion

  icu::UnicodeString bare;
  bare.getBuffer(decomposed.length());
  bare.releaseBuffer(0);
  for (int32_t i = 0, n = decomposed.length(); i < n;) {
    const UChar32 c = decomposed.char32At(i);
    if (!isMark(c)) bare.append(c);
    i += U16_LENGTH(c);
  }

  icu::UnicodeString out = nfc().normalize(bare, status);
  if (U_FAILURE(status)) return icu::UnicodeString();
  out.toLower(icu::Locale::getRoot());  // full mapping; final sigma by context
  out.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x03C2)),
                     icu::UnicodeString(static_cast<UChar32>(0x03C3)));
  out.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x017F)), icu::UnicodeString(u's'));
  return out;
}

}  // namespace detail

std::string normalizeText(std::string_view text) {
  return detail::toUtf8(detail::normalize(detail::fromUtf8(text)));
}

std::string normalizeForIndex(std::string_view text) {
  const icu::UnicodeString folded = detail::normalize(detail::fromUtf8(text));
  icu::UnicodeString out;
  for (int32_t i = 0, n = folded.length(); i < n;) {
    const UChar32 c = folded.char32At(i);
    if (c >= 0x2E80 && detail::isCjk(c)) {
      out.append(u' ').append(c).append(u' ');
    } else {
      out.append(c);
    }
    i += U16_LENGTH(c);
  }
  return detail::toUtf8(out);
}

std::vector<std::string> wordsOf(std::string_view text) {
  const icu::UnicodeString folded = detail::normalize(detail::fromUtf8(text));
  std::vector<std::string> words;
  int32_t start = -1;
  const int32_t n = folded.length();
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
