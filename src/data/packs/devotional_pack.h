#pragma once
// The reader of a devotional pack: the readings of a calendar day in the user's language when
// the pack has it, else in English, morning before evening.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "data/db/database_client.h"
#include "data/packs/detect_pack.h"
#include "data/packs/pack_source.h"

namespace kalamo::data {

struct DevotionalReading {
  std::int64_t id = 0;
  std::string period;  // morning or evening
  std::string lang;
  std::string epigraph;
  // formatReference of the passage in Portuguese, the interface's language, whatever the
  // reading's; with verses only when the reading names a start verse; empty without a book.
  std::string reference;
  // The same passage named in the reading's own language (pt, en, it, es; else Portuguese), for
  // the narration that reads the reading aloud in that language.
  std::string spokenReference;
  std::optional<int> book;
  std::optional<int> chapter;
  std::optional<int> verse;  // verse_start
  std::vector<std::string> paragraphs;
  std::vector<int> verseIndexes;  // paragraphs that quote Scripture
  std::string work;               // pack name
  std::string author;
  std::string attribution;
  bool operator==(const DevotionalReading&) const = default;
};

class DevotionalPack {
 public:
  DevotionalPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info);

  const ResourceInfo& info() const { return info_; }
  const std::string& id() const { return info_.id; }
  const std::string& name() const { return info_.name; }
  // The pack's `author`, or empty.
  std::string author() const;
  // Every `resource` key and value (read once).
  const std::map<std::string, std::string>& metadata() const { return info_.meta; }
  // The `languages` key split at commas; ["en"] when absent.
  std::vector<std::string> languages() const;

  // The readings of a day in `lang` when the pack lists it, else in English; morning first.
  std::vector<DevotionalReading> forDay(int month, int day, const std::string& lang = "pt");

 private:
  PackSource source_;
  ResourceInfo info_;
};

struct DayDevotional {
  std::string id;
  std::string name;
  std::string author;
  std::vector<DevotionalReading> readings;
};

// For each pack in order that has readings that day.
std::vector<DayDevotional> devotionalsForDay(
    const std::vector<std::shared_ptr<DevotionalPack>>& packs, int month, int day,
    const std::string& lang);

// The pack with that id, else the first pack; null when there is none.
std::shared_ptr<DevotionalPack> pickDevotional(
    const std::vector<std::shared_ptr<DevotionalPack>>& packs, const std::string& id);

void to_json(nlohmann::json& j, const DevotionalReading& r);
void to_json(nlohmann::json& j, const DayDevotional& d);

}  // namespace kalamo::data
