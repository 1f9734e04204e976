#pragma once
// OSIS book codes ("Gen", "1Cor", "Sir", "1Macc") as the open sources use them in verse ids
// such as "Gen.1.1", mapped to the book catalogue's ids.

#include <optional>
#include <string_view>

namespace kalamo::text {

// The catalogue id of an OSIS book code, or none. Exact codes only (OSIS codes are
// case-sensitive); "EsthGr" is accepted for the Greek additions to Esther beside "AddEsth".
std::optional<int> bookIdFromOsis(std::string_view code);

// The OSIS code of a catalogue id ("Gen" for 1), or empty for an id outside the catalogue.
std::string_view osisCode(int bookId);

}  // namespace kalamo::text
