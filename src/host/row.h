#pragma once
// One result row of a statement, read column by column in the type the caller wants: the way a
// repository turns rows into its records without building a JSON object for each of them.
// A Row is only valid inside the callback that receives it.

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::host {

class Row {
 public:
  explicit Row(sqlite3_stmt* stmt) : stmt_(stmt) {}

  int columns() const { return sqlite3_column_count(stmt_); }
  bool isNull(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::int64_t integer(int column) const { return sqlite3_column_int64(stmt_, column); }
  double real(int column) const { return sqlite3_column_double(stmt_, column); }
  // The column's text as stored (null reads as empty); may hold ill-formed UTF-8 and is
  // valid until the next column is read.
  std::string_view rawText(int column) const;
  // The column's text with ill-formed UTF-8 replaced (as every row that leaves the host is).
  std::string text(int column) const;
  std::optional<std::string> optText(int column) const;
  std::optional<std::int64_t> optInteger(int column) const;

 private:
  sqlite3_stmt* stmt_;
};

// Called once per row while the statement runs; the connection stays locked meanwhile, so it
// must not call the database itself.
using RowFn = std::function<void(const Row&)>;

}  // namespace kalamo::host
