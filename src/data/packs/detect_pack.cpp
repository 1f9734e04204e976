/*
 * Works out what an open database holds, first from its table names and then, if needed, from the
 * key and value rows of its resource table. detectPack answers Bible, or Resource with a filled
 * ResourceInfo, or leaves the type at its default when neither fits. A HostError from either query
 * ends up in problem and does not reach the caller.
 */
#include "data/packs/detect_pack.h"

#include <nlohmann/json.hpp>

#include "host/databases.h"

namespace kalamo::data {

using nlohmann::json;

// The fallback is for absent keys only: a key stored with an empty or null value gives an empty
// string.
std::string ResourceInfo::metaValue(const std::string& key, const std::string& fallback) const {
  const auto it = meta.find(key);
  return it == meta.end() ? fallback : it->second;
}

void to_json(json& j, const ResourceInfo& info) {
  j = json{{"kind", info.kind},
           {"id", info.id},
           {"name", info.name},
           {"license", info.license},
           {"attribution", info.attribution},
           {"sourceUrl", info.sourceUrl},
           {"meta", info.meta}};
}

namespace {

bool isResourceKind(const std::string& kind) {
  return kind == "lexicon" || kind == "devotional" || kind == "hymnal" || kind == "book" ||
         kind == "commentary" || kind == "topics";
}

// Text of a key or value cell; numbers written into the table are read as their digits.
std::string cellText(const json& row, const char* column) {
  const auto it = row.find(column);
  if (it == row.end() || it->is_null()) return {};
  if (it->is_string()) return it->get<std::string>();
  return it->dump();
}

}  // namespace

DetectedPack detectPack(DatabaseClient& db) {
  DetectedPack result;
  json tables;
  try {
    tables = db.all(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name IN ('translations', "
        "'resource')");
  } catch (const host::HostError& e) {
    result.problem = e.what();
    return result;
  }
  bool hasTranslations = false;
  bool hasResource = false;
  for (const json& row : tables) {
    const std::string name = cellText(row, "name");
    hasTranslations = hasTranslations || name == "translations";
    hasResource = hasResource || name == "resource";
  }
  // A database with both tables counts as a Bible, and its resource rows are not read.
  if (hasTranslations) {
    result.type = DetectedPack::Type::Bible;
    return result;
  }
  if (!hasResource) return result;

  json rows;
  try {
    rows = db.all("SELECT key, value FROM resource");
  } catch (const host::HostError& e) {
    result.problem = e.what();
    return result;
  }
  ResourceInfo info;
  // If a key appears twice, the row read last wins.
  for (const json& row : rows) info.meta[cellText(row, "key")] = cellText(row, "value");
  info.kind = info.metaValue("kind");
  // An unknown kind is not an error: the type keeps its default and problem is left untouched.
  if (!isResourceKind(info.kind)) return result;
  // A hymnal without an id gets the id "hymnal", so two such packs would share it.
  info.id = info.metaValue("id", info.kind);
  info.name = info.metaValue("name", info.kind);
  info.license = info.metaValue("license");
  info.attribution = info.metaValue("attribution");
  info.sourceUrl = info.metaValue("source_url");
  result.type = DetectedPack::Type::Resource;
  result.resource = std::move(info);
  return result;
}

}  // namespace kalamo::data
