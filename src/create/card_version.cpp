/*
 * Finds which installed version a shown verse came from: a version qualifies when its text opens
 * the shown text, and a fixed order of ids settles the choice between several that do.
 */
#include "create/card_version.h"

#include <array>

#include "text/spaces.h"

namespace kalamo::create {

namespace {

bool readIn(std::string_view shown, std::string_view version) {
  if (version.empty() || shown.size() < version.size()) return false;
  if (shown.compare(0, version.size(), version) != 0) return false;
  // The space test stops a match that ends inside a word: "In the begin" does not match the shown
  // "In the beginning".
  return shown.size() == version.size() || shown[version.size()] == ' ';
}

}  // namespace

std::optional<std::size_t> cardVersion(const std::vector<VerseInVersion>& versions,
                                       std::string_view shownText, std::string_view preferred) {
  const std::string shown = text::collapseSpaces(shownText);
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < versions.size(); ++i)
    if (readIn(shown, text::collapseSpaces(versions[i].text))) candidates.push_back(i);
  if (candidates.empty()) return std::nullopt;

  const std::array<std::string_view, 6> order = {preferred, "ara",  "livre",
                                                 "bpm",     "onbv", "almeida"};
  for (const std::string_view id : order) {
    // An empty preference is skipped so that it cannot select a version whose id is empty.
    if (id.empty()) continue;
    for (const std::size_t i : candidates)
      if (versions[i].id == id) return i;
  }
  return candidates.front();
}

}  // namespace kalamo::create
