/*
 * Compares UTF-8 strings with one ICU collator shared by all calls, so an accented letter sorts
 * beside its base letter and not after z, as byte order would have it.
 */
#include "data/packs/portuguese_collation.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace kalamo::data {

namespace {

const icu::Collator& collator() {
  // A local static is initialised once even when threads race to the first call. If creation
  // throws, the next call tries again.
  static const std::unique_ptr<icu::Collator> instance = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(icu::Locale("pt"), status));
    if (U_FAILURE(status) || !c) throw std::runtime_error("Collator ICU indisponível para pt");
    return c;
  }();
  return *instance;
}

}  // namespace

int comparePortuguese(std::string_view a, std::string_view b) {
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult r =
      collator().compareUTF8(icu::StringPiece(a.data(), static_cast<int32_t>(a.size())),
                             icu::StringPiece(b.data(), static_cast<int32_t>(b.size())), status);
  // If ICU reports a failure, byte order still gives an answer; rely on the sign only, not on the
  // value being 1 or -1.
  if (U_FAILURE(status)) return a.compare(b);
  return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

}  // namespace kalamo::data
