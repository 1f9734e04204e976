#pragma once
// UTF-16 helpers shared by the normaliser, the query builders and the snippet builder. Internal to
// src/text: callers outside it use the UTF-8 functions of normalize.h, search_query.h, snippet.h.

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <string>
#include <string_view>

namespace kalamo::text::detail {

// UTF-8 to UTF-16; each invalid byte sequence becomes U+FFFD.
icu::UnicodeString fromUtf8(std::string_view text);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(const icu::UnicodeString& text);

// Han, Hiragana or Katakana by the Script property (not Script_Extensions).
inline bool isCjk(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return U_SUCCESS(status) &&
         (script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA);
}

// General category L or N.
inline bool isLetterOrNumber(UChar32 c) {
  return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0;
}

// General category M (Mn, Mc, Me).
inline bool isMark(UChar32 c) { return (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0; }

}  // namespace kalamo::text::detail
