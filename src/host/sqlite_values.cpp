/*
 * Carries values between JSON and SQLite in both directions. On the way in, to_sql_values converts
 * the whole parameter list before bind_values attaches it to a statement by position; on the way
 * out, column_to_json reads one column of the current row. Strings are not copied on the way in,
 * so the JSON parameters must stay alive and unchanged while the statement uses them. Failures are
 * thrown as HostError.
 */
#include "host/sqlite_values.h"

#include <cmath>
#include <limits>

#include "host/databases.h"
#include "host/utf8.h"

namespace kalamo::host {

using nlohmann::json;

std::vector<SqlValue> to_sql_values(const json& params) {
  // null is accepted as an empty list: its size is 0 and the loop below does not run.
  if (!params.is_array() && !params.is_null())
    throw HostError("Os parâmetros da consulta devem ser uma lista JSON.");
  std::vector<SqlValue> values;
  values.reserve(params.size());
  // Iterates by reference because the string case keeps a pointer to the element's own text.
  for (const json& p : params) {
    switch (p.type()) {
      case json::value_t::null:
        values.emplace_back(nullptr);
        break;
      case json::value_t::boolean:
        // SQLite has no boolean storage type, so true and false are bound as 1 and 0.
        values.emplace_back(std::int64_t{p.get<bool>() ? 1 : 0});
        break;
      case json::value_t::number_integer:
        values.emplace_back(p.get<std::int64_t>());
        break;
      case json::value_t::number_unsigned: {
        const auto u = p.get<std::uint64_t>();
        // SQLite integers are signed 64-bit. 9223372036854775807 still fits; one more is bound as
        // a double, which may lose low digits.
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
          values.emplace_back(static_cast<std::int64_t>(u));
        else
          values.emplace_back(static_cast<double>(u));
        break;
      }
      case json::value_t::number_float:
        values.emplace_back(p.get<double>());
        break;
      case json::value_t::string:
        values.emplace_back(p.get_ptr<const std::string*>());
        break;
      // The replace handler keeps dump from throwing on invalid UTF-8 while the message is being
      // built.
      default:
        throw HostError("Parâmetro não suportado: " +
                        p.dump(-1, ' ', false, json::error_handler_t::replace));
    }
  }
  return values;
}

void check_parameter_count(std::size_t got, std::size_t needed) {
  if (got == needed) return;
  // With 2 needed, both 3 and 5 values report "Got 3".
  if (got > needed) got = needed + 1;
  throw HostError("Wrong number of parameters passed to query. Got " + std::to_string(got) +
                  ", needed " + std::to_string(needed));
}

void bind_values(sqlite3* db, sqlite3_stmt* stmt, const std::vector<SqlValue>& values) {
  // Checked before the first bind, so a wrong count leaves the statement's bindings untouched.
  check_parameter_count(values.size(),
                        static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt)));
  for (std::size_t i = 0; i < values.size(); ++i) {
    // SQLite numbers parameters from 1.
    const int pos = static_cast<int>(i + 1);
    int rc = SQLITE_OK;
    if (const auto* n = std::get_if<std::int64_t>(&values[i])) {
      rc = sqlite3_bind_int64(stmt, pos, *n);
    } else if (const auto* d = std::get_if<double>(&values[i])) {
      rc = sqlite3_bind_double(stmt, pos, *d);
    } else if (const auto* s = std::get_if<const std::string*>(&values[i])) {
      // SQLITE_STATIC makes SQLite keep the pointer without copying. The explicit size lets text
      // with embedded zero bytes pass whole.
      rc = sqlite3_bind_text64(stmt, pos, (*s)->data(), (*s)->size(), SQLITE_STATIC, SQLITE_UTF8);
    } else {
      rc = sqlite3_bind_null(stmt, pos);
    }
    if (rc != SQLITE_OK) throw HostError(sqlite3_errmsg(db));
  }
}

json column_to_json(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(stmt, column);
      // JSON has no infinity or NaN, so these become null.
      return std::isfinite(d) ? json(d) : json(nullptr);
    }
    case SQLITE_TEXT: {
      // The text must be fetched before its size: the fetch may convert the value to UTF-8, and
      // the byte count then describes that form.
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
      return to_valid_utf8(std::string_view(text ? text : "", size));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, column));
      json array = json::array();
      array.get_ref<json::array_t&>().reserve(size);
      // The bytes FF 00 become [255,0]. An empty blob may have a null pointer, which is not read
      // because size is 0.
      for (std::size_t i = 0; i < size; ++i) array.push_back(bytes[i]);
      return array;
    }
    default:
      return nullptr;
  }
}

}  // namespace kalamo::host
