#include "pack/writer/index_text.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <stdexcept>

namespace kalamo::pack {

// Temporary local copy of the shared normaliser until src/text/normalize.h is available.
namespace {

bool isCjk(UChar32 c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(c, &status);
  return script == USCRIPT_HAN || script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA;
}

std::string normalizeForIndexShim(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error("ICU indisponível");
  const icu::UnicodeString source = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::UnicodeString decomposed = nfd->normalize(source, status);
  icu::UnicodeString stripped;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 c = decomposed.char32At(i);
    if (!(U_GET_GC_MASK(c) & U_GC_M_MASK)) stripped.append(c);
    i += U16_LENGTH(c);
  }
  icu::UnicodeString folded = nfc->normalize(stripped, status);
  folded.toLower(icu::Locale::getRoot());
  folded.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x03C2)),
                        icu::UnicodeString(static_cast<UChar32>(0x03C3)));
  folded.findAndReplace(icu::UnicodeString(static_cast<UChar32>(0x017F)),
                        icu::UnicodeString(static_cast<UChar32>(0x0073)));
  icu::UnicodeString spaced;
  for (int32_t i = 0; i < folded.length();) {
    const UChar32 c = folded.char32At(i);
    if (isCjk(c)) {
      spaced.append(static_cast<UChar>(' ')).append(c).append(static_cast<UChar>(' '));
    } else {
      spaced.append(c);
    }
    i += U16_LENGTH(c);
  }
  std::string out;
  spaced.toUTF8String(out);
  return out;
}

}  // namespace

std::string indexText(std::string_view text) { return normalizeForIndexShim(text); }

std::string createFtsSql(const std::string& table, const std::string& columns) {
  return "CREATE VIRTUAL TABLE " + table + " USING fts5(" + columns +
         ", tokenize = 'unicode61 remove_diacritics 0')";
}

}  // namespace kalamo::pack
