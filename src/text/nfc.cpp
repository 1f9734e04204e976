/*
 * Converts UTF-8 to ICU's UTF-16 string, composes it and converts it back.
 */
#include "text/nfc.h"

#include <unicode/normalizer2.h>

#include "text/unicode_text.h"

namespace kalamo::text {

std::string toNfc(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  icu::UnicodeString s = detail::fromUtf8(text);
  // If ICU has no normaliser to give, the text goes on uncomposed.
  if (U_SUCCESS(status)) s = nfc->normalize(s, status);
  return detail::toUtf8(s);
}

}  // namespace kalamo::text
