#!/usr/bin/env bash
# The PostgreSQL ceiling for `kalamo_server_bench push`: pgbench runs the same SQL (push.pgbench)
# with the same number of clients, against a database kalamo-server has migrated.
#
#   bench/server/pgbench.sh postgresql://USER@HOST/DB [CLIENTS] [SECONDS]
#
# The database should be empty (a fresh `createdb`); the accounts bench-0 ... are made here.
set -euo pipefail
url=${1:?usage: pgbench.sh postgresql://... [CLIENTS] [SECONDS]}
clients=${2:-16}
seconds=${3:-15}
here=$(cd "$(dirname "$0")" && pwd)
server=${KALAMO_SERVER_BIN:-$here/../../build/server/kalamo-server}

# kalamo-server creates the schema at start; it stops at once on an address already taken.
"$server" --database "$url" --listen 127.0.0.1:0 2>/dev/null &
pid=$!
for _ in $(seq 100); do
  psql "$url" -Atqc "SELECT 1 FROM pg_tables WHERE tablename = 'records'" 2>/dev/null | grep -q 1 && break
  sleep 0.1
done
kill "$pid"
wait "$pid" 2>/dev/null || true

psql "$url" -q -v ON_ERROR_STOP=1 <<SQL
INSERT INTO users (id, email, password_hash, created_at)
  SELECT 'bench-' || c, 'bench-' || c || '@b.org', 'x', 1 FROM generate_series(0, $clients - 1) c
  ON CONFLICT DO NOTHING;
INSERT INTO sessions (id, user_id, token_hash, created_at, last_used_at)
  SELECT 'bench-session-' || c, 'bench-' || c, 'bench-token-' || c, 1, 1
  FROM generate_series(0, $clients - 1) c ON CONFLICT DO NOTHING;
SQL
pgbench "$url" -n -c "$clients" -j "$clients" -T "$seconds" -f "$here/push.pgbench"
