// Any text: parsing never crashes, and a parsed reference formats (in every language) to a text
// that parses back to the same reference. The list splitter and the display form never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "text/books.h"
#include "text/reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kalamo::text;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  static constexpr std::string_view kLangs[] = {"", "pt", "en", "it", "es"};
  for (std::string_view lang : kLangs) {
    const auto ref = parseReference(text, {.lang = lang});
    if (!ref) continue;
    if (!isKnownBook(ref->book)) std::abort();
    if (ref->chapter && *ref->chapter < 1) std::abort();
    if (ref->verseStart.has_value() != ref->verseEnd.has_value()) std::abort();
    if (ref->verseStart && (*ref->verseStart < 1 || *ref->verseEnd < *ref->verseStart))
      std::abort();
    const std::string formatLang = lang.empty() ? "pt" : std::string(lang);
    const std::string formatted = formatReference(*ref, formatLang);
    if (parseReference(formatted, {.lang = lang}) != ref) std::abort();
    if (parseReference(displayReference(formatted), {.lang = lang}) != ref) std::abort();
  }
  try {
    for (const PassageRef& r : parseReferenceList(text)) {
      if (!r.chapter) std::abort();
    }
  } catch (const ReferenceListError&) {
  }
  (void)displayReference(text);
  (void)isValidIsoDate(text);
  return 0;
}
