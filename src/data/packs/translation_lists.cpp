/*
 * Maps a translation id to its rank by exact, case-sensitive comparison.
 */
#include "data/packs/translation_lists.h"

namespace kalamo::data {

int librarySortRank(std::string_view id) {
  if (id == "blt" || id == "tft") return 1;
  if (id == "almeida") return 2;
  return 0;
}

}  // namespace kalamo::data
