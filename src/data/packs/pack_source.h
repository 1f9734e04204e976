#pragma once
// The database of one open pack as its reader sees it: queries whose failures (a missing table
// or column, a file that is not a database) come back as PackError naming the pack, and typed
// access to the columns of the returned rows. Shared by every pack reader.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "data/db/database_client.h"
#include "data/packs/pack_error.h"

namespace kalamo::data {

class PackSource {
 public:
  // `name` identifies the pack in error messages (its id, once known).
  PackSource(std::shared_ptr<DatabaseClient> db, std::string name);

  DatabaseClient& client() const { return *db_; }
  const std::shared_ptr<DatabaseClient>& shared() const { return db_; }
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  nlohmann::json all(const std::string& sql, const Params& params = {}) const;
  std::optional<nlohmann::json> get(const std::string& sql, const Params& params = {}) const;
  // Whether the database has a table of that name.
  bool hasTable(const std::string& table) const;

  // Column access: a missing column or a value of another type is a broken pack. Text columns
  // read null as empty; integer columns take whole numbers only.
  std::string text(const nlohmann::json& row, const char* column) const;
  std::int64_t integer(const nlohmann::json& row, const char* column) const;
  std::optional<std::int64_t> optionalInteger(const nlohmann::json& row, const char* column) const;
  double number(const nlohmann::json& row, const char* column) const;
  // The JSON document stored in a text column; `what` names it in the error ("stanzas do hino 3").
  nlohmann::json document(const nlohmann::json& row, const char* column,
                          const std::string& what) const;

  [[noreturn]] void broken(const std::string& detail) const;

 private:
  const nlohmann::json& value(const nlohmann::json& row, const char* column) const;

  std::shared_ptr<DatabaseClient> db_;
  std::string name_;
};

}  // namespace kalamo::data
