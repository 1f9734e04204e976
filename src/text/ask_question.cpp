#include "text/ask_question.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>

#include <string>

#include "text/unicode_text.h"

namespace kalamo::text {

bool asksAboutNotes(std::string_view question) {
  icu::UnicodeString text = detail::fromUtf8(question);
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) text = nfc->normalize(text, status);
  const std::string lower = detail::toUtf8(text.toLower(icu::Locale::getRoot()));
  // "sermão" is matched too: the singular speaks of a sermon as much as "sermões" does.
  for (std::string_view needle : {"anot", "minha nota", "minhas nota", "serma",
                                  "serm\xC3\xA3" /* sermã */, "serm\xC3\xB5" /* sermõ */})
    if (lower.find(needle) != std::string::npos) return true;
  return false;
}

}  // namespace kalamo::text
