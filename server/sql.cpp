#include "server/sql.h"

#include <stdexcept>

#include "server/text_field.h"

namespace kalamo::server {

std::int64_t Connection::scalar(const std::string& sql, const Params& params,
                                std::int64_t fallback) {
  const auto rows = query(sql, params);
  if (rows.empty() || rows[0].empty() || !rows[0][0]) return fallback;
  return std::stoll(*rows[0][0]);
}

void requireCleanParams(const Params& params) {
  for (const Param& p : params)
    if (const auto* s = std::get_if<std::string>(&p)) requireCleanText(*s, "texto");
}

void transaction(Connection& c, TxKind kind, const std::function<void()>& body) {
  if (c.engine() == Engine::Sqlite)
    c.script(kind == TxKind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
  else
    c.script(kind == TxKind::Write ? "BEGIN" : "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  try {
    body();
    c.script("COMMIT");
  } catch (...) {
    try {
      c.script("ROLLBACK");
    } catch (...) {
    }
    throw;
  }
}

Database::Database(Engine engine, Factory factory)
    : engine_(engine), factory_(std::move(factory)) {}

Database::Lease::~Lease() {
  if (!c_ || !db_) return;
  if (!c_->healthy()) return;
  std::lock_guard lock(db_->mutex_);
  db_->idle_.push_back(std::move(c_));
}

Database::Lease Database::acquire() {
  {
    std::lock_guard lock(mutex_);
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
  }
  return Lease(*this, factory_());
}

std::unique_ptr<Database> openDatabase(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0) {
    const std::string path = url.substr(7);
    if (path.empty()) throw std::invalid_argument("--database sqlite:PATH needs a file path");
    openSqlite(path);  // fails here, at start, when the file cannot be opened
    return std::make_unique<Database>(Engine::Sqlite, [path] { return openSqlite(path); });
  }
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0) {
    openPostgres(url);
    return std::make_unique<Database>(Engine::Postgres, [url] { return openPostgres(url); });
  }
  throw std::invalid_argument("--database must be sqlite:PATH or postgresql://...");
}

}  // namespace kalamo::server
