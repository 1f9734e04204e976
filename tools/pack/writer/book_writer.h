#pragma once
// Writes a book pack: `sections` (seq, title, depth, chars, body as JSON blocks) and
// `sections_fts` (title, body) whose rowid is the section's seq.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct Block {
  std::string kind;  // h heading, q quotation, v verse or poetry, p paragraph
  std::string text;  // may contain line breaks
};

struct Section {
  std::string title;
  int depth = 0;              // nesting level in the table of contents
  std::vector<Block> blocks;  // empty for a section that only heads others
};

class BookWriter {
 public:
  // `info.extra` may carry author, lang, year, series and description.
  BookWriter(std::filesystem::path target, const ResourceInfo& info);

  // Sections get seq 1, 2, ... in reading order. `chars` is the length of the blocks' text in
  // UTF-16 code units.
  void addSection(const Section& section);
  std::int64_t sectionCount() const { return nextSeq_ - 1; }
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insertSection_;
  std::optional<Statement> insertIndex_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace kalamo::pack
