#pragma once
// The reader of a topics pack (resource kind `topics`, a topical index such as Nave's): the
// passages a topic lists, found by the topic's key (topicKey of its name).

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

struct TopicPassage {
  std::string ref;  // stored text form, "Êxodo 6:16-20"
  int book = 0;
  int chapter = 0;
  int verseStart = 0;  // 0 for a whole chapter
  int verseEnd = 0;
};

struct PackTopic {
  std::string pack;  // pack id
  std::string packName;
  std::string topic;  // the name as the pack writes it
  std::vector<TopicPassage> passages;
  std::string attribution;
};

class TopicsPack {
 public:
  TopicsPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);
  const std::string& id() const { return info_.id; }
  // The topic with that key, or none.
  std::optional<PackTopic> find(const std::string& key);

 private:
  PackSource source_;
  ResourceInfo info_;
};

void to_json(nlohmann::json& j, const TopicPassage& p);
void to_json(nlohmann::json& j, const PackTopic& t);

}  // namespace kalamo::data
