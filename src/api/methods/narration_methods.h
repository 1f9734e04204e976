#pragma once
// Reading aloud: the chunks the player speaks one after the other.
//   narration.chunks [{items: [{unit, text}]}] -> [{index, unit, text}]
//   narration.chunks [{passage}] -> the chunks of the passage record's items (its title, then
//     each verse of the main version with text)
//   narration.text [{items}] or [{passage, version?}] -> the text a server voice or Voicebox
//     reads: the items' texts (for a passage, the verses of `version`, else of its main version,
//     without the title) joined with spaces, white space collapsed, at most 4000 characters
//     ending in "…" after a whole word
// `unit` is a verse number, a paragraph index, or null (headings); chunks hold at most 200
// characters and carry their item's unit.

#include "api/method_table.h"

namespace kalamo::api {

void addNarrationMethods(MethodTable& table);

}  // namespace kalamo::api
