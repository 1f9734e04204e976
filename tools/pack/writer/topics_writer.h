#pragma once
// Writes a topics pack (resource kind `topics`, a topical index such as Nave's): `topics` (seq,
// key = topicKey of the name, the name as shown, the entry as markup blocks) and
// `topic_passages` (the passages each topic cites, in the order written, standard coordinates;
// verse_start 0 for a whole chapter).

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "pack/writer/markup_blocks.h"
#include "pack/writer/pack_database.h"
#include "pack/writer/resource_info.h"

namespace kalamo::pack {

struct TopicEntry {
  std::string name;
  std::vector<MarkupBlock> blocks;
};

class TopicsWriter {
 public:
  TopicsWriter(std::filesystem::path target, const ResourceInfo& info);

  // The passages are the links of the blocks. Throws std::invalid_argument for a name whose key
  // is empty.
  void addTopic(const TopicEntry& topic);
  std::int64_t topicCount() const { return nextSeq_ - 1; }
  void finish();

 private:
  PackDatabase db_;
  std::optional<Statement> insertTopic_;
  std::optional<Statement> insertPassage_;
  std::int64_t nextSeq_ = 1;
};

}  // namespace kalamo::pack
