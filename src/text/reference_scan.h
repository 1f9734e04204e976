#pragma once
// Finding passage references written inside free text ("O que Romanos 8:28 diz sobre ...").

#include <string>
#include <string_view>
#include <vector>

#include "text/reference.h"

namespace kalamo::text {

struct FoundReference {
  PassageRef ref;    // always with a chapter
  std::string text;  // the matched text as written

  bool operator==(const FoundReference&) const = default;
};

// Scans for: an optional digit 1-3 and spaces, a run of letters, an optional ".", white space,
// chapter digits, optionally ":", "." or "," with verse digits, optionally "-" or "–" with end
// digits. A candidate that does not parse (in `lang`) or names no chapter is dropped and the
// scan goes on one character after its start, so "Leia 2 Coríntios 5:17" still finds the
// reference after the candidate "Leia 2" fails; a good one is taken whole.
std::vector<FoundReference> findReferencesInText(std::string_view text,
                                                 std::string_view lang = "pt");

}  // namespace kalamo::text
