// The PostgreSQL engine through libpq: integers go as text (the server infers their types from
// the statement); texts as binary `text` and bytes as binary `bytea`, both with their length, so
// nothing in them is read as the end of a C string; bytea results arrive in hex and are decoded
// here.

#include <libpq-fe.h>

#include "server/sql.h"

namespace kalamo::server {
namespace {

constexpr Oid kByteaOid = 17;
constexpr Oid kTextOid = 25;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

std::string decodeBytea(const char* text, std::size_t length) {
  std::string out;
  if (length < 2 || text[0] != '\\' || text[1] != 'x') return std::string(text, length);
  out.resize((length - 2) / 2);
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(hexValue(text[2 + 2 * i]) * 16 + hexValue(text[3 + 2 * i]));
  return out;
}

class PostgresConnection final : public Connection {
 public:
  explicit PostgresConnection(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw SqlError("cannot connect to PostgreSQL: " + message);
    }
    script("SET client_min_messages = warning");
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Engine engine() const override { return Engine::Postgres; }
  bool healthy() const override { return PQstatus(conn_) == CONNECTION_OK; }

  std::vector<Row> query(const std::string& sql, const Params& params) override {
    requireCleanParams(params);
    std::vector<std::string> texts(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    std::vector<int> formats(params.size(), 0);
    std::vector<Oid> types(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const Param& p = params[i];
      if (const auto* n = std::get_if<std::int64_t>(&p)) {
        texts[i] = std::to_string(*n);
        values[i] = texts[i].c_str();
      } else if (const auto* s = std::get_if<std::string>(&p)) {
        values[i] = s->data();
        lengths[i] = static_cast<int>(s->size());
        formats[i] = 1;
        types[i] = kTextOid;
      } else if (const auto* b = std::get_if<Bytes>(&p)) {
        values[i] = b->data.data();
        lengths[i] = static_cast<int>(b->data.size());
        formats[i] = 1;
        types[i] = kByteaOid;
      }
    }
    PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), types.data(),
                                 values.data(), lengths.data(), formats.data(), 0);
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const std::string message = PQresultErrorMessage(res);
      PQclear(res);
      throw SqlError(message);
    }
    std::vector<Row> rows;
    const int n = PQntuples(res), cols = PQnfields(res);
    rows.reserve(n);
    for (int r = 0; r < n; ++r) {
      Row row;
      row.reserve(cols);
      for (int c = 0; c < cols; ++c) {
        if (PQgetisnull(res, r, c)) {
          row.emplace_back();
          continue;
        }
        const char* v = PQgetvalue(res, r, c);
        const auto len = static_cast<std::size_t>(PQgetlength(res, r, c));
        row.emplace_back(PQftype(res, c) == kByteaOid ? decodeBytea(v, len) : std::string(v, len));
      }
      rows.push_back(std::move(row));
    }
    PQclear(res);
    return rows;
  }

  void script(const std::string& sql) override {
    PGresult* res = PQexec(conn_, sql.c_str());
    const auto status = PQresultStatus(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      const std::string message = PQresultErrorMessage(res);
      PQclear(res);
      throw SqlError(message);
    }
    PQclear(res);
  }

 private:
  PGconn* conn_;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& url) {
  return std::make_unique<PostgresConnection>(url);
}

}  // namespace kalamo::server
