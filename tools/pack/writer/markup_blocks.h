#pragma once
// The small markup of the commentary and topic packs: blocks of spans. In the pack a block is
// {"k": kind, "t": its text} when it is plain, and {"k": kind, "s": [{"t": text, "e": true?,
// "r": [book, chapter, verseStart, verseEnd]?}]} when any span is emphasised or a link (verseStart
// 0: the whole chapter). Kinds: p paragraph, h heading, v poetry (one line per line), n a note.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::pack {

// A passage in standard coordinates; verseStart 0 names the whole chapter.
struct PassageLink {
  int book = 0;
  int chapter = 0;
  int verseStart = 0;
  int verseEnd = 0;
  bool operator==(const PassageLink&) const = default;
};

struct MarkupSpan {
  std::string text;
  bool emphasis = false;
  std::optional<PassageLink> link;
  bool operator==(const MarkupSpan&) const = default;
};

struct MarkupBlock {
  std::string kind;  // p, h, v or n
  std::vector<MarkupSpan> spans;
  std::string text() const;  // the spans' text joined
  bool operator==(const MarkupBlock&) const = default;
};

// The blocks as stored (a JSON array) and their text for the full-text index.
nlohmann::json blocksJson(const std::vector<MarkupBlock>& blocks);
std::string blocksText(const std::vector<MarkupBlock>& blocks);

}  // namespace kalamo::pack
