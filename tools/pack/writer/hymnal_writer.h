#pragma once
// Writes a hymnal pack: `hymns` (seq, printed number, title, first line, subtitle, author and the
// stanzas as JSON) and `hymns_fts` (title, lyrics) whose rowid is the hymn's seq.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct Stanza {
  std::string kind;  // verse, chorus or label (a heading that is not sung)
  std::vector<std::string> lines;
  std::optional<int> number;
};

struct Hymn {
  int number = 0;
  std::string title;
  std::string firstLine;  // empty: taken from the first sung line
  std::string subtitle;
  std::string author;
  std::vector<Stanza> stanzas;
};

class HymnalWriter {
 public:
  HymnalWriter(std::filesystem::path target, const ResourceInfo& info);

  // Hymns get seq 1, 2, ... in the order added.
  void addHymn(const Hymn& hymn);
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insertHymn_;
  std::optional<Statement> insertIndex_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace kalamo::pack
