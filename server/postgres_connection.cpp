// The PostgreSQL engine through libpq: integers go as text (the server infers their types from
// the statement); texts as binary `text` and bytes as binary `bytea`, both with their length, so
// nothing in them is read as the end of a C string; bytea results arrive in hex and are decoded
// here. Statements go in pipelines of prepared statements.

#include <libpq-fe.h>
#include <poll.h>

#include <cerrno>
#include <unordered_map>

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

// Two hex digits give one byte after the \x prefix: \x4a4b has 6 characters, so (6 - 2) / 2 = 2
// bytes come out, 0x4a and 0x4b. Text without the prefix is returned unchanged.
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
      // The message is copied before PQfinish, which frees the connection that holds it. The
      // connection has to be closed here because the destructor does not run when a constructor
      // throws.
      const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
      PQfinish(conn_);
      throw SqlError("cannot connect to PostgreSQL: " + message);
    }
    script("SET client_min_messages = warning");
  }
  ~PostgresConnection() override { PQfinish(conn_); }

  Engine engine() const override { return Engine::Postgres; }
  bool healthy() const override { return !broken_ && PQstatus(conn_) == CONNECTION_OK; }

  std::vector<Row> query(const std::string& sql, const Params& params) override {
    return std::move(pipeline({{sql, params}}).front());
  }

  // Every statement is sent before the first answer is read, and the answers are read in
  // order: one round trip for all of them. A statement seen for the first time is prepared in
  // the same pipeline and kept prepared for the connection's life.
  std::vector<std::vector<Row>> pipeline(const std::vector<Statement>& statements) override {
    for (const Statement& s : statements) requireCleanParams(s.params);
    if (PQenterPipelineMode(conn_) != 1) throw SqlError(PQerrorMessage(conn_));
    std::vector<Sent> sent;
    sent.reserve(statements.size());
    // A pipeline cut off half way leaves the connection unusable: the pool drops it.
    broken_ = true;
    for (const Statement& s : statements) sent.push_back(send(s));
    if (PQpipelineSync(conn_) != 1 || !flush()) throw SqlError(PQerrorMessage(conn_));
    std::vector<std::vector<Row>> rows(statements.size());
    std::string failure;
    for (std::size_t i = 0; i < sent.size(); ++i) {
      if (sent[i].preparing) {
        const bool ok = collect(nullptr, failure);
        if (ok) prepared_.emplace(sent[i].key, sent[i].name);
      }
      collect(&rows[i], failure);
    }
    // The end of the pipeline.
    while (PGresult* res = PQgetResult(conn_)) {
      const bool end = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
      PQclear(res);
      if (end) break;
    }
    broken_ = PQexitPipelineMode(conn_) != 1;
    if (!failure.empty()) throw SqlError(failure);
    return rows;
  }

  // PQexec accepts several statements in one string, which PQexecParams does not, so this path
  // takes no parameters. An error ends the string early and becomes the result checked here;
  // otherwise the last statement's result is checked and its rows are dropped.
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
  struct Sent {
    bool preparing = false;  // a Prepare goes before the statement
    std::string key, name;
  };

  // Values, lengths and formats of one statement's parameters: integers as text (the server
  // infers their types), texts and bytes as binary with their length.
  struct Wire {
    std::vector<std::string> texts;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    std::vector<Oid> types;
    std::string signature;  // one letter per parameter's kind: part of a prepared statement's key

    explicit Wire(const Params& params)
        : texts(params.size()),
          values(params.size(), nullptr),
          lengths(params.size(), 0),
          formats(params.size(), 0),
          types(params.size(), 0),
          signature(params.size(), 'n') {
      for (std::size_t i = 0; i < params.size(); ++i) {
        const Param& p = params[i];
        if (const auto* n = std::get_if<std::int64_t>(&p)) {
          texts[i] = std::to_string(*n);
          values[i] = texts[i].c_str();
          signature[i] = 'i';
        } else if (const auto* s = std::get_if<std::string>(&p)) {
          values[i] = s->data();
          lengths[i] = static_cast<int>(s->size());
          formats[i] = 1;
          types[i] = kTextOid;
          signature[i] = 't';
        } else if (const auto* b = std::get_if<Bytes>(&p)) {
          values[i] = b->data.data();
          lengths[i] = static_cast<int>(b->data.size());
          formats[i] = 1;
          types[i] = kByteaOid;
          signature[i] = 'b';
        }
      }
    }
  };

  Sent send(const Statement& s) {
    const Wire w(s.params);
    const int n = static_cast<int>(s.params.size());
    Sent out;
    out.key = w.signature + ':' + s.sql;
    auto it = prepared_.find(out.key);
    if (it == prepared_.end() && prepared_.size() < kMaxPrepared) {
      out.preparing = true;
      out.name = "k" + std::to_string(++named_);
      if (PQsendPrepare(conn_, out.name.c_str(), s.sql.c_str(), n, w.types.data()) != 1)
        throw SqlError(PQerrorMessage(conn_));
    }
    const std::string& name = it != prepared_.end() ? it->second : out.name;
    const int ok = name.empty()
                       ? PQsendQueryParams(conn_, s.sql.c_str(), n, w.types.data(), w.values.data(),
                                           w.lengths.data(), w.formats.data(), 0)
                       : PQsendQueryPrepared(conn_, name.c_str(), n, w.values.data(),
                                             w.lengths.data(), w.formats.data(), 0);
    if (ok != 1) throw SqlError(PQerrorMessage(conn_));
    return out;
  }

  // Sends what libpq holds, taking in answers meanwhile so that neither side waits on a full
  // socket for the other.
  bool flush() {
    if (PQsetnonblocking(conn_, 1) != 0) return false;
    int pending;
    while ((pending = PQflush(conn_)) == 1) {
      pollfd p{PQsocket(conn_), POLLIN | POLLOUT, 0};
      if (::poll(&p, 1, -1) < 0 && errno != EINTR) break;
      if ((p.revents & POLLIN) && PQconsumeInput(conn_) != 1) break;
    }
    return PQsetnonblocking(conn_, 0) == 0 && pending == 0;
  }

  // The answer to one sent command: its rows into `rows` (when given); the first failure's
  // message into `failure`. False when the command failed or was skipped.
  bool collect(std::vector<Row>* rows, std::string& failure) {
    bool ok = true;
    while (PGresult* res = PQgetResult(conn_)) {
      const auto status = PQresultStatus(res);
      if (status == PGRES_TUPLES_OK && rows) read(res, *rows);
      if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        ok = false;
        if (failure.empty() && status != PGRES_PIPELINE_ABORTED)
          failure = PQresultErrorMessage(res);
      }
      PQclear(res);
    }
    return ok;
  }

  static void read(PGresult* res, std::vector<Row>& rows) {
    const int n = PQntuples(res), cols = PQnfields(res);
    rows.reserve(rows.size() + n);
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
  }

  // Statements kept prepared per connection; past this many the others are sent unnamed.
  static constexpr std::size_t kMaxPrepared = 512;

  PGconn* conn_;
  std::unordered_map<std::string, std::string> prepared_;  // key → statement name
  unsigned named_ = 0;
  bool broken_ = false;
};

}  // namespace

std::unique_ptr<Connection> openPostgres(const std::string& url) {
  return std::make_unique<PostgresConnection>(url);
}

}  // namespace kalamo::server
