/*
 * Converts markup blocks into the JSON stored in a pack and into plain text for its full-text
 * index. Both forms keep the order of the blocks, and both take a plain block's text from text().
 */
#include "pack/writer/markup_blocks.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace kalamo::pack {

std::string MarkupBlock::text() const {
  std::string out;
  for (const MarkupSpan& s : spans) out += s.text;
  return out;
}

nlohmann::json blocksJson(const std::vector<MarkupBlock>& blocks) {
  nlohmann::json out = nlohmann::json::array();
  for (const MarkupBlock& b : blocks) {
    nlohmann::json block = {{"k", b.kind}};
    // One emphasised or linked span puts the whole block in span form; a block without spans
    // counts as plain, with empty text.
    const bool marked = std::any_of(b.spans.begin(), b.spans.end(), [](const MarkupSpan& s) {
      return s.emphasis || s.link.has_value();
    });
    if (marked) {
      nlohmann::json spans = nlohmann::json::array();
      for (const MarkupSpan& s : b.spans) {
        nlohmann::json span = {{"t", s.text}};
        if (s.emphasis) span["e"] = true;
        if (s.link)
          span["r"] = {s.link->book, s.link->chapter, s.link->verseStart, s.link->verseEnd};
        spans.push_back(std::move(span));
      }
      block["s"] = std::move(spans);
    } else {
      block["t"] = b.text();
    }
    out.push_back(std::move(block));
  }
  return out;
}

std::string blocksText(const std::vector<MarkupBlock>& blocks) {
  std::string out;
  for (const MarkupBlock& b : blocks) {
    // Testing the output means leading empty blocks add no line break: "", "A", "B" gives "A\nB".
    if (!out.empty()) out += '\n';
    out += b.text();
  }
  return out;
}

}  // namespace kalamo::pack
