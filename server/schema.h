#pragma once
// The server's tables, created and migrated at start. The version grows by one per step and is
// kept in SQLite's user_version or, on PostgreSQL, in the table kalamo_schema; a database newer
// than this program is refused. Several instances starting together on one PostgreSQL database
// migrate one after another (an advisory lock).

#include "server/sql.h"

namespace kalamo::server {

// The schema version this program writes.
int schemaVersion();

// Brings the database up to schemaVersion(); throws SqlError for a newer database.
void migrate(Connection& c);

}  // namespace kalamo::server
