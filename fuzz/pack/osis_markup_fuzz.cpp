// The OSIS-to-blocks converter of the SWORD importer on any bytes: it returns blocks (never
// throws or crashes), every block has a known kind and text, every link names a book of the
// catalogue and a chapter, and the blocks can always be stored.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string_view>

#include "fuzz_check.h"
#include "pack/sources/osis_markup.h"
#include "text/books.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view osis(reinterpret_cast<const char*>(data), size);
  const kalamo::pack::MarkupText text = kalamo::pack::osisToMarkup(osis);
  for (const kalamo::pack::MarkupBlock& b : text.blocks) {
    FUZZ_CHECK(b.kind == "p" || b.kind == "h" || b.kind == "v" || b.kind == "n");
    FUZZ_CHECK(!b.text().empty());
    for (const kalamo::pack::MarkupSpan& s : b.spans) {
      if (!s.link) continue;
      FUZZ_CHECK(kalamo::text::isKnownBook(s.link->book));
      FUZZ_CHECK(s.link->chapter >= 1);
      FUZZ_CHECK(s.link->verseStart >= 0 && s.link->verseEnd >= s.link->verseStart);
    }
  }
  FUZZ_CHECK(text.unknownReferences >= 0);
  // What the pack writers store: bytes that are not UTF-8 were replaced, so this never throws.
  (void)kalamo::pack::blocksJson(text.blocks).dump();
  return 0;
}
