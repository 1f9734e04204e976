/*
 * Creates the server's tables and brings an older database forward through an ordered list of SQL
 * steps. A database's version is the number of steps it has already had: migrate() reads it, and
 * migrateLocked() runs the remaining ones, each adapted by forEngine() just before it runs. An
 * applied step is not run again on that database, so a change to the tables belongs in a new step
 * at the end of the list; editing an earlier one would reach new databases only.
 */
#include "server/schema.h"

#include <array>
#include <string>

namespace kalamo::server {
namespace {

// Each step as written for both engines: {INT} and {BLOB} become INTEGER/BLOB on SQLite and
// BIGINT/BYTEA on PostgreSQL.
constexpr std::array kSteps = {
    R"sql(
CREATE TABLE users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  name TEXT,
  role TEXT NOT NULL DEFAULT 'user',
  password_hash TEXT NOT NULL,
  created_at {INT} NOT NULL,
  seq {INT} NOT NULL DEFAULT 0,
  avatar {BLOB},
  avatar_mime TEXT,
  avatar_updated_at {INT}
);
CREATE TABLE sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  token_hash TEXT NOT NULL UNIQUE,
  device TEXT,
  created_at {INT} NOT NULL,
  last_used_at {INT} NOT NULL
);
CREATE INDEX sessions_user ON sessions (user_id);
CREATE TABLE records (
  user_id TEXT NOT NULL,
  key TEXT NOT NULL,
  collection TEXT NOT NULL,
  updated_at {INT} NOT NULL,
  seq {INT} NOT NULL,
  origin TEXT,
  body TEXT NOT NULL,
  PRIMARY KEY (user_id, key)
);
CREATE INDEX records_seq ON records (user_id, seq);
CREATE TABLE attachments (
  user_id TEXT NOT NULL,
  id TEXT NOT NULL,
  blob_id TEXT NOT NULL,
  size {INT} NOT NULL,
  updated_at {INT} NOT NULL,
  PRIMARY KEY (user_id, id)
);
CREATE TABLE uploads (
  blob_id TEXT PRIMARY KEY,
  started_at {INT} NOT NULL
);
CREATE TABLE blob_chunks (
  blob_id TEXT NOT NULL,
  n {INT} NOT NULL,
  bytes {BLOB} NOT NULL,
  PRIMARY KEY (blob_id, n)
);
CREATE TABLE voice_profiles (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL,
  name TEXT NOT NULL,
  language TEXT NOT NULL,
  audio {BLOB} NOT NULL,
  created_at {INT} NOT NULL
);
CREATE INDEX voice_profiles_user ON voice_profiles (user_id);
CREATE TABLE login_failures (
  key TEXT PRIMARY KEY,
  count {INT} NOT NULL,
  first_at {INT} NOT NULL
);
)sql",
    // Uploads are swept by their last activity; chunks are matched to attachments by blob.
    R"sql(
ALTER TABLE uploads ADD COLUMN active_at {INT} NOT NULL DEFAULT 0;
CREATE INDEX attachments_blob ON attachments (blob_id);
)sql",
};

std::string forEngine(std::string sql, Engine engine) {
  const bool pg = engine == Engine::Postgres;
  for (const auto& [from, sqlite, postgres] :
       {std::array<std::string, 3>{"{INT}", "INTEGER", "BIGINT"},
        std::array<std::string, 3>{"{BLOB}", "BLOB", "BYTEA"}}) {
    // The search resumes where the replacement was made, and it ends because no replacement text
    // contains a placeholder.
    for (auto at = sql.find(from); at != std::string::npos; at = sql.find(from, at))
      sql.replace(at, from.size(), pg ? postgres : sqlite);
  }
  return sql;
}

// On PostgreSQL the caller must already hold the advisory lock when it reads `current`, or two
// instances could run the same step.
void migrateLocked(Connection& c, int current) {
  if (current > schemaVersion())
    throw SqlError("the database was written by a newer kalamo-server (schema " +
                   std::to_string(current) + ")");
  // v is both the index of the next step and the version before it: a database at 1 runs only
  // kSteps[1] and ends at 2.
  for (int v = current; v < schemaVersion(); ++v) {
    // The step and its version number commit together, so a failed step leaves the previous
    // version in place and the next start resumes there.
    transaction(c, TxKind::Write, [&] {
      c.script(forEngine(kSteps[v], c.engine()));
      if (c.engine() == Engine::Sqlite)
        c.script("PRAGMA user_version = " + std::to_string(v + 1));
      else
        c.query("UPDATE kalamo_schema SET version = $1", {std::int64_t{v + 1}});
    });
  }
}

}  // namespace

int schemaVersion() { return static_cast<int>(kSteps.size()); }

void migrate(Connection& c) {
  if (c.engine() == Engine::Sqlite) {
    // A new SQLite file reports user_version 0 and therefore gets every step.
    migrateLocked(c, static_cast<int>(c.scalar("PRAGMA user_version")));
    return;
  }
  // This lock belongs to the session and outlives the transactions inside, so both ways out must
  // release it; otherwise a pooled connection would go on holding it.
  constexpr const char* kLock = "SELECT pg_advisory_lock(7326101)";
  c.script(kLock);
  try {
    c.script("CREATE TABLE IF NOT EXISTS kalamo_schema (version BIGINT NOT NULL)");
    // Seeds version 0 only into an empty table. The UPDATE in migrateLocked() has no WHERE and
    // relies on this being the single row.
    c.script("INSERT INTO kalamo_schema SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM kalamo_schema)");
    migrateLocked(c, static_cast<int>(c.scalar("SELECT version FROM kalamo_schema")));
  } catch (...) {
    c.script("SELECT pg_advisory_unlock(7326101)");
    throw;
  }
  c.script("SELECT pg_advisory_unlock(7326101)");
}

}  // namespace kalamo::server
