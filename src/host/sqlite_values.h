#pragma once
// The mapping between JSON values and SQLite values used by the database commands: JSON
// parameters are converted (and refused) before any SQL runs, then bound by position; result
// columns become JSON values directly, without passing through text.

#include <sqlite3.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>
#include <vector>

namespace kalamo::host {

// One parameter ready to bind. Strings point into the JSON they came from, which must outlive
// the statement's execution.
using SqlValue = std::variant<std::nullptr_t, std::int64_t, double, const std::string*>;

// Converts every element of the JSON array `params`; an array or object element fails with
// "Parâmetro não suportado: {value}".
std::vector<SqlValue> to_sql_values(const nlohmann::json& params);

// Fails with "Wrong number of parameters passed to query. Got {n}, needed {m}" when the counts
// differ; binding stops at the first surplus value, so "too many" reports m + 1.
void check_parameter_count(std::size_t got, std::size_t needed);

// Binds `values` to positions 1..n of `stmt`. A count that differs from the statement's
// placeholders fails with the wrong-number text (SQLite's own message for a failed bind).
void bind_values(sqlite3* db, sqlite3_stmt* stmt, const std::vector<SqlValue>& values);

// The value of result column `column` of the current row.
nlohmann::json column_to_json(sqlite3_stmt* stmt, int column);

}  // namespace kalamo::host
