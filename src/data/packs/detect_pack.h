#pragma once
// Recognising what an open pack database holds: a Bible translation (it has a `translations`
// table), a resource pack (a `resource` table whose kind is lexicon, devotional, hymnal, book,
// commentary or topics),
// or nothing usable.

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "data/db/database_client.h"

namespace kalamo::data {

// The `resource` table of a resource pack. Missing keys fall back: id and name to the kind, the
// credits to empty. `meta` holds every key and value of the table.
struct ResourceInfo {
  std::string kind;  // lexicon, devotional, hymnal, book, commentary or topics
  std::string id;
  std::string name;
  std::string license;
  std::string attribution;
  std::string sourceUrl;
  std::map<std::string, std::string> meta;

  // The value of a `resource` key, or `fallback` when the pack has none.
  std::string metaValue(const std::string& key, const std::string& fallback = {}) const;
};

// {"kind", "id", "name", "license", "attribution", "sourceUrl", "meta": {...}}
void to_json(nlohmann::json& j, const ResourceInfo& info);

struct DetectedPack {
  enum class Type { Ignored, Bible, Resource };
  Type type = Type::Ignored;
  ResourceInfo resource;  // filled for Type::Resource
  // Why an ignored pack could not be used, when it was unreadable (empty for a database that is
  // simply not a pack).
  std::string problem;

  bool isBible() const { return type == Type::Bible; }
  bool isResource() const { return type == Type::Resource; }
};

// A database with a `translations` table is a Bible pack (even with a `resource` table too);
// one with a `resource` table of a known kind is a resource pack; anything else is ignored. A
// file that SQLite cannot read (not a database at all) is ignored too, with `problem` saying why,
// so that one damaged file never blocks the packs beside it.
DetectedPack detectPack(DatabaseClient& db);

}  // namespace kalamo::data
