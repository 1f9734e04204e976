/*
 * Gathers the ids of the translations that hold the book, then tests every candidate against that
 * list, so one that is installed but lacks the book is passed over.
 */
#include "data/packs/library_lookups.h"

#include <algorithm>

#include "data/packs/bible_library.h"
#include "data/packs/translation_lists.h"

namespace kalamo::data {

std::optional<std::string> resolveVersionForBook(BibleLibrary& library, int book,
                                                 const std::optional<std::string>& preferred) {
  std::vector<std::string> present;
  for (const TranslationInfo& t : library.listTranslations())
    if (library.booksOf(t.id).count(book)) present.push_back(t.id);
  if (present.empty()) return std::nullopt;
  const auto isPresent = [&](std::string_view id) {
    return std::find(present.begin(), present.end(), id) != present.end();
  };
  if (preferred && isPresent(*preferred)) return *preferred;
  // With only web and almeida present and no usable preference, the first four ids miss and
  // almeida is returned.
  for (std::string_view id : kDefaultPreferenceOrder)
    if (isPresent(id)) return std::string(id);
  return present.front();
}

}  // namespace kalamo::data
