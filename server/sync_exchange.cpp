#include "server/sync_exchange.h"

#include <type_traits>
#include <unordered_map>

#include "data/sync/collections.h"
#include "data/sync/entity_key.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_stamps.h"
#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/change_stream.h"
#include "server/json_body.h"

namespace kalamo::server {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

constexpr std::size_t kRowsPerStatement = 400;
// Records read, checked and stored at a time.
constexpr std::size_t kRecordsPerBatch = 5000;

struct Change {
  std::string key;
  std::string collection;
  std::int64_t updatedAt = 0;
  std::string body;
  std::string deletedAttachment;  // the id, for an attachment tombstone
};

std::vector<Change> changesOf(const data::SyncFile& f) {
  std::vector<Change> all;
  all.reserve(data::recordCount(f));
  data::forEachList(f, [&all](const data::Collection& c, const auto& list) {
    for (const auto& r : list) {
      Change change{
          data::entityKey(r), std::string(c.name), r.stamp.updatedAt, ordered_json(r).dump(), {}};
      if constexpr (std::is_same_v<std::decay_t<decltype(r)>, data::SyncAttachment>)
        if (r.stamp.deletedAt) change.deletedAttachment = r.id;
      all.push_back(std::move(change));
    }
  });

  std::vector<Change> unique;
  std::unordered_map<std::string, std::size_t> at;
  for (auto& c : all) {
    const auto [it, fresh] = at.emplace(c.key, unique.size());
    if (fresh)
      unique.push_back(std::move(c));
    else if (c.updatedAt > unique[it->second].updatedAt)
      unique[it->second] = std::move(c);
  }
  return unique;
}

std::string upsertSql(std::size_t rows) {
  std::string sql =
      "INSERT INTO records (user_id, key, collection, updated_at, seq, origin, body) VALUES ";
  for (std::size_t i = 0; i < rows; ++i) {
    const auto p = 3 + i * 5;
    if (i) sql += ',';
    sql += "($1,$" + std::to_string(p) + ",$" + std::to_string(p + 1) + ",$" +
           std::to_string(p + 2) + ",$" + std::to_string(p + 3) + ",$2,$" + std::to_string(p + 4) +
           ")";
  }
  sql +=
      " ON CONFLICT (user_id, key) DO UPDATE SET collection = excluded.collection, "
      "updated_at = excluded.updated_at, seq = excluded.seq, origin = excluded.origin, "
      "body = excluded.body WHERE excluded.updated_at > records.updated_at RETURNING key";
  return sql;
}

}  // namespace

SyncExchange::SyncExchange(Database& db, Clock clock, std::size_t pageSize)
    : db_(db), clock_(std::move(clock)), pageSize_(pageSize) {}

ordered_json SyncExchange::exchange(const Caller& caller, std::string_view body) {
  const json frame = readSyncFrame(body);
  const std::int64_t since = optionalCount(frame, "since", 0);
  std::int64_t accepted = 0;
  if (const auto it = frame.find("changes"); it != frame.end() && !it->is_null())
    accepted = push(caller, body, frame);
  ordered_json answer = pull(caller, since);
  answer["accepted"] = accepted;
  return answer;
}

namespace {

data::SyncFile checkedChanges(const ordered_json& changes) {
  try {
    return data::parseSyncFile(changes);
  } catch (const data::SyncFileError& e) {
    throw ApiError(400, "invalid-changes", e.what());
  }
}

}  // namespace

std::int64_t SyncExchange::push(const Caller& caller, std::string_view body, const json& frame) {
  // The frame alone (format, version, the lists' types) is refused before any record is read.
  checkedChanges(ordered_json(frame["changes"]));

  const std::int64_t now = clock_();
  std::int64_t accepted = 0;
  auto c = db_.acquire();
  transaction(*c, TxKind::Write, [&] {
    accepted = 0;
    const std::string lock = c->engine() == Engine::Postgres
                                 ? "SELECT seq FROM users WHERE id = $1 FOR UPDATE"
                                 : "SELECT seq FROM users WHERE id = $1";
    const auto rows = c->query(lock, {caller.userId});
    if (rows.empty()) throw unauthorized();
    std::int64_t seq = std::stoll(*rows[0][0]);
    const std::int64_t base = seq;
    // Batch after batch in one transaction: an invalid record in any of them refuses the whole
    // set. A key repeated in a later batch is stored again only when newer, as within a batch.
    forEachChangeBatch(body, frame, kRecordsPerBatch, [&](const ordered_json& changes) {
      const std::vector<Change> list = changesOf(checkedChanges(changes));
      // A stamp far ahead of this clock would win every later merge: the whole set is refused,
      // so the device keeps it as unsent and says why.
      for (const Change& ch : list)
        if (data::stampTooFarAhead(ch.updatedAt, now))
          throw ApiError(422, "stamp-ahead",
                         "O aparelho enviou alterações com data mais de 24 horas à frente do "
                         "relógio do servidor. Confira a data e a hora deste aparelho.");
      std::unordered_map<std::string, const Change*> tombstones;
      for (const auto& ch : list)
        if (!ch.deletedAttachment.empty()) tombstones.emplace(ch.key, &ch);

      for (std::size_t from = 0; from < list.size(); from += kRowsPerStatement) {
        const auto n = std::min(kRowsPerStatement, list.size() - from);
        Params params{caller.userId, caller.sessionId};
        params.reserve(2 + n * 5);
        for (std::size_t i = from; i < from + n; ++i) {
          const Change& ch = list[i];
          params.insert(params.end(), {ch.key, ch.collection, ch.updatedAt, ++seq, ch.body});
        }
        for (const auto& won : c->query(upsertSql(n), params)) {
          ++accepted;
          if (auto t = tombstones.find(*won[0]); t != tombstones.end())
            deleteAttachment(*c, caller.userId, t->second->deletedAttachment);
        }
      }
    });
    if (seq != base) c->query("UPDATE users SET seq = $1 WHERE id = $2", {seq, caller.userId});
  });
  return accepted;
}

ordered_json SyncExchange::pull(const Caller& caller, std::int64_t since) {
  ordered_json changes = {
      {"format", data::kSyncFormat}, {"version", data::kSyncVersion}, {"exportedAt", clock_()}};
  for (const data::Collection* c : data::inDocumentOrder())
    changes[std::string(c->name)] = ordered_json::array();
  std::int64_t cursor = since;
  bool more = false;
  auto c = db_.acquire();
  transaction(*c, TxKind::Read, [&] {
    const std::int64_t last = c->scalar("SELECT seq FROM users WHERE id = $1", {caller.userId});
    // A cursor past the end means the database lost changes (restored from a backup): start over.
    const std::int64_t from = since > last ? 0 : since;
    const auto rows = c->query(
        "SELECT collection, body, seq FROM records WHERE user_id = $1 AND seq > $2 "
        "AND (origin IS NULL OR origin <> $3) ORDER BY seq LIMIT $4",
        {caller.userId, from, caller.sessionId, static_cast<std::int64_t>(pageSize_ + 1)});
    more = rows.size() > pageSize_;
    const auto n = std::min(rows.size(), pageSize_);
    for (std::size_t i = 0; i < n; ++i)
      changes[*rows[i][0]].push_back(ordered_json::parse(*rows[i][1]));
    cursor = more ? std::stoll(*rows[n - 1][2]) : last;
  });
  return {{"changes", changes}, {"cursor", cursor}, {"more", more}};
}

}  // namespace kalamo::server
