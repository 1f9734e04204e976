/*
 * Builds the name from two slugs, reference then version label, joined by a dash only when both
 * have text. An empty label adds nothing, and a reference with no letters or digits leaves the
 * label alone, as in "kalamo-ara.png".
 */
#include "create/card_file_name.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kalamo::create {

namespace {

// Decomposed, its combining accents (U+0300..U+036F) dropped, lower-cased, and each run of
// what is not a letter or a digit one "-", none at either end.
std::string slug(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
  // Splits "ã" into "a" and U+0303, which the loop below can drop. If the normaliser is
  // unavailable, the text goes on undecomposed.
  if (U_SUCCESS(status)) decomposed = nfd->normalize(decomposed, status);
  icu::UnicodeString bare;
  for (std::int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (c < 0x300 || c > 0x36F) bare.append(c);
    // Advances two units for a character outside the BMP, so surrogate pairs stay whole.
    i += U16_LENGTH(c);
  }
  // The root locale keeps the result independent of the system language; Turkish rules would turn
  // "I" into a dotless "ı".
  bare.toLower(icu::Locale::getRoot());
  icu::UnicodeString out;
  bool dash = false;
  for (std::int32_t i = 0; i < bare.length();) {
    const UChar32 c = bare.char32At(i);
    i += U16_LENGTH(c);
    if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) {
      // A separator is written only once another letter or digit follows, so none can lead or
      // trail.
      if (dash && !out.isEmpty()) out.append(u'-');
      dash = false;
      out.append(c);
    } else {
      dash = true;
    }
  }
  std::string utf8;
  out.toUTF8String(utf8);
  return utf8;
}

}  // namespace

std::string cardFileName(std::string_view reference,
                         const std::optional<std::string>& versionLabel) {
  std::string name = slug(reference);
  if (const std::string label = slug(versionLabel.value_or("")); !label.empty())
    name += (name.empty() ? "" : "-") + label;
  return "kalamo-" + (name.empty() ? std::string("versiculo") : name) + ".png";
}

}  // namespace kalamo::create
