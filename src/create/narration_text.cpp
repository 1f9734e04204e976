/*
 * Joins the items' texts, then collapses white space before clipping, so the limit counts only
 * kept characters and an empty item leaves no double space.
 */
#include "create/narration_text.h"

#include "text/clip_text.h"
#include "text/spaces.h"

namespace kalamo::create {

std::string narrationTextOf(std::string_view text) {
  return text::clipText(text::collapseSpaces(text), static_cast<int>(kNarrationTextLimit));
}

std::string narrationText(const std::vector<NarrationItem>& items) {
  std::string joined;
  for (const NarrationItem& item : items) {
    if (!joined.empty()) joined += ' ';
    joined += item.text;
  }
  return narrationTextOf(joined);
}

}  // namespace kalamo::create
