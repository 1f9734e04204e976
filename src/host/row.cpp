/*
 * Reads text and nullable columns from a statement's current row, testing for null before
 * converting.
 */
#include "host/row.h"

#include "host/utf8.h"

namespace kalamo::host {

std::string_view Row::rawText(int column) const {
  // The text is fetched before its size because this call may convert the column to UTF-8, and the
  // byte count must describe the converted form.
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
  const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column));
  return text ? std::string_view(text, size) : std::string_view();
}

std::string Row::text(int column) const { return to_valid_utf8(rawText(column)); }

std::optional<std::string> Row::optText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::optional<std::int64_t> Row::optInteger(int column) const {
  if (isNull(column)) return std::nullopt;
  return integer(column);
}

}  // namespace kalamo::host
