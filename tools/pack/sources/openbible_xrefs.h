#pragma once
// The OpenBible.info cross references: a header line, then
// "From Verse<TAB>To Verse<TAB>Votes", e.g. "Gen.1.1<TAB>Heb.11.3<TAB>264"; a target may be a
// range "Ps.33.6-Ps.33.9". Votes are kept as given (some are negative). A range that runs into
// another chapter or book keeps its first verse only, since a target is one passage inside one
// chapter.

#include <string>
#include <string_view>
#include <vector>

#include "pack/writer/bible_writer.h"

namespace kalamo::pack {

struct XrefParse {
  std::vector<CrossReference> refs;
  std::size_t truncatedRanges = 0;  // ranges across chapters cut to their first verse
};

XrefParse parseOpenBibleXrefs(std::string_view text, const std::string& fileLabel);

}  // namespace kalamo::pack
