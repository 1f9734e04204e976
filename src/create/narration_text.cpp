#include "create/narration_text.h"

#include "text/clip_text.h"
#include "text/spaces.h"

namespace kalamo::create {

std::string narrationTextOf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = text::spaceAt(text, i); n > 0) {
      pendingSpace = !out.empty();
      i += n;
      continue;
    }
    if (pendingSpace) out += ' ';
    pendingSpace = false;
    out += text[i++];
  }
  return text::clipText(out, static_cast<int>(kNarrationTextLimit));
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
