/*
 * Runs queries on one pack's database and checks the shape of the answer before a reader uses it.
 * get() and hasTable() build on all(), and the typed column readers build on value(). Host
 * database errors, missing columns and unexpected types all end in broken(), which throws with the
 * current pack name.
 */
#include "data/packs/pack_source.h"

#include "data/whole_number.h"
#include "host/databases.h"
#include "text/json_input.h"

namespace kalamo::data {

using nlohmann::json;

PackSource::PackSource(std::shared_ptr<DatabaseClient> db, std::string name)
    : db_(std::move(db)), name_(std::move(name)) {
  // Tests the member because the parameter is empty after the move. The other methods dereference
  // db_ without checking.
  if (!db_) throw std::invalid_argument("PackSource sem banco de dados");
}

json PackSource::all(const std::string& sql, const Params& params) const {
  json rows;
  try {
    rows = db_->all(sql, params);
  } catch (const host::HostError& e) {
    // Only HostError is translated to PackError; any other exception passes through unchanged.
    broken(e.what());
  }
  if (!rows.is_array()) broken("resposta inesperada do banco de dados");
  // Every row must be an object because value() looks columns up by key.
  for (const json& row : rows)
    if (!row.is_object()) broken("resposta inesperada do banco de dados");
  return rows;
}

// Runs the whole query and keeps the first row, so SQL that can match many rows should limit
// itself.
std::optional<json> PackSource::get(const std::string& sql, const Params& params) const {
  json rows = all(sql, params);
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

bool PackSource::hasTable(const std::string& table) const {
  const auto row =
      get("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name = ?", {table});
  return row && integer(*row, "n") > 0;
}

// The reference points into row and is valid only while row lives.
const json& PackSource::value(const json& row, const char* column) const {
  const auto it = row.find(column);
  if (it == row.end()) broken(std::string("coluna ausente: ") + column);
  return *it;
}

std::string PackSource::text(const json& row, const char* column) const {
  const json& v = value(row, column);
  if (v.is_null()) return {};
  if (v.is_string()) return v.get<std::string>();
  // A whole number stored in a text column is accepted, so 23 reads as "23"; fractions and
  // booleans are reported as broken.
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  broken(std::string("valor inesperado na coluna ") + column);
}

// Null is an error here; columns that may be null go through optionalInteger.
std::int64_t PackSource::integer(const json& row, const char* column) const {
  const auto v = optionalInteger(row, column);
  if (!v) broken(std::string("valor ausente na coluna ") + column);
  return *v;
}

std::optional<std::int64_t> PackSource::optionalInteger(const json& row, const char* column) const {
  const json& v = value(row, column);
  if (v.is_null()) return std::nullopt;
  if (const auto n = wholeNumber(v)) return n;
  broken(std::string("valor não inteiro na coluna ") + column);
}

double PackSource::number(const json& row, const char* column) const {
  const json& v = value(row, column);
  if (v.is_number()) return v.get<double>();
  broken(std::string("valor não numérico na coluna ") + column);
}

json PackSource::document(const json& row, const char* column, const std::string& what) const {
  const std::string raw = text(row, column);
  try {
    return text::parseJsonInput(raw, text::kPackColumnJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    broken("JSON inválido em " + what + (e.reason().empty() ? "" : " (" + e.reason() + ")"));
  }
}

void PackSource::broken(const std::string& detail) const { throw PackError(name_, detail); }

}  // namespace kalamo::data
