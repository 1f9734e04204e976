#pragma once
// Writes a commentary pack (resource kind `commentary`): `entries` keyed by book, chapter and
// the verse range in standard coordinates (verse_start 0: the chapter as a whole; chapter 0: the
// book), a title (the section of the work the entry belongs to, may be empty) and the body as
// markup blocks; `entries_fts` (title, body) whose rowid is the entry's id.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/writer/markup_blocks.h"
#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct CommentaryEntry {
  int book = 0;
  int chapter = 0;
  int verseStart = 0;
  int verseEnd = 0;
  std::string title;
  std::vector<MarkupBlock> blocks;
};

class CommentaryWriter {
 public:
  // `info.extra` may carry lang, version, about and module.
  CommentaryWriter(std::filesystem::path target, const ResourceInfo& info);

  // Entries get ids 1, 2, ... in the order added. Throws std::invalid_argument for a book outside
  // the catalogue, a negative chapter or verse, or an end before the start.
  void addEntry(const CommentaryEntry& entry);
  std::int64_t entryCount() const { return nextId_ - 1; }
  // Throws when no entry was added.
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insertEntry_;
  std::optional<Statement> insertIndex_;
  std::int64_t nextId_ = 1;
};

}  // namespace kalamo::pack
