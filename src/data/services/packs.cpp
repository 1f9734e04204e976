/*
 * Lists the packs on this device and keeps the account's pack list in step with them. The list
 * lives in one settings value that is read into a sorted set, changed there, and written back only
 * when the set changed.
 */
#include "data/services/packs.h"

#include <algorithm>
#include <set>

#include "data/repos/settings_repo.h"
#include "host/commands.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr const char* kAccountPacks = "packs";

// The set sorts the ids and drops duplicates, and empty pieces are skipped: "b,,a,b" reads as a
// and b.
std::set<std::string> readList(SettingsRepo& settings) {
  std::set<std::string> ids;
  const std::string text = settings.get(kAccountPacks).value_or("");
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    if (comma > start) ids.insert(text.substr(start, comma - start));
    start = comma + 1;
  }
  return ids;
}

void writeList(SettingsRepo& settings, const std::set<std::string>& ids) {
  // An empty list removes the setting instead of storing an empty text; readList reads both the
  // same way.
  if (ids.empty()) {
    settings.remove(kAccountPacks);
    return;
  }
  std::string text;
  for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
  settings.set(kAccountPacks, text);
}

}  // namespace

json installedPacks(host::Databases& databases) {
  json out = json::array();
  for (const json& pack : host::commands::list_packs(databases, json::object()))
    out.push_back({{"id", pack.at("id")},
                   {"sizeBytes", pack.at("size_bytes")},
                   {"bundled", pack.at("bundled")}});
  return out;
}

json accountPacks(StudyData& data, const json& installed) {
  data.needUserData();
  std::set<std::string> list = readList(*data.settings);
  std::set<std::string> here;
  bool grew = false;
  for (const json& pack : installed) {
    const std::string id = pack.at("id").get<std::string>();
    here.insert(id);
    // A pack without the `bundled` field counts as installed by the user. Bundled ones still enter
    // `here`, so they are not reported missing.
    if (!pack.value("bundled", false)) grew |= list.insert(id).second;
  }
  if (grew) writeList(*data.settings, list);
  json missing = json::array();
  for (const std::string& id : list)
    if (!here.count(id)) missing.push_back(id);
  return {{"missing", std::move(missing)}};
}

void recordPack(StudyData& data, const std::string& id, bool installed) {
  data.needUserData();
  std::set<std::string> list = readList(*data.settings);
  // Adding a present id or dropping an absent one changes nothing and skips the write.
  const bool changed = installed ? list.insert(id).second : list.erase(id) > 0;
  if (changed) writeList(*data.settings, list);
}

}  // namespace kalamo::data
