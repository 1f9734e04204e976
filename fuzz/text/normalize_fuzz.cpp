// The normaliser on any bytes: the code-point-by-code-point folding agrees with the whole-text
// definition, folding twice changes nothing, and the index form only adds spaces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/fold.h"
#include "text/normalize.h"
#include "text/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kalamo::text;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string folded = normalizeText(text);
  FUZZ_CHECK(folded == detail::toUtf8(detail::normalizeWhole(detail::fromUtf8(text))));
  FUZZ_CHECK(normalizeText(folded) == folded);

  std::string indexed = normalizeForIndex(text);
  std::erase(indexed, ' ');
  std::string unspaced = folded;
  std::erase(unspaced, ' ');
  FUZZ_CHECK(indexed == unspaced);
  return 0;
}
