#include "server/sync_exchange.h"

#include <algorithm>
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

// Builds one multi-row upsert. $1 (user) and $2 (origin) are shared; row i starts at $(3 + 5i), so
// row 0 uses $3 to $7 and row 1 $8 to $12. A stored record of equal or later time stays as it is,
// and RETURNING then omits its key.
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

std::string SyncExchange::exchange(const Caller& caller, std::string_view body) {
  const SyncFrame frame = readSyncFrame(body, kRecordsPerBatch);
  const std::int64_t since = optionalCount(frame.request, "since", 0);
  auto c = db_.acquire();
  if (const auto it = frame.request.find("changes"); it != frame.request.end() && !it->is_null()) {
    Pushed pushed = push(*c, caller, body, frame, pageRead(caller, since));
    return answer(*c, caller, since, pushed.accepted, std::move(pushed.page));
  }
  return answer(*c, caller, since, 0, readPage(*c, caller, since));
}

namespace {

data::SyncFile checkedChanges(const ordered_json& changes) {
  try {
    return data::parseSyncFile(changes);
  } catch (const data::SyncFileError& e) {
    throw ApiError(400, "invalid-changes", e.what());
  }
}

// The change set's records, checked, one per key.
std::vector<Change> checkedList(const ordered_json& changes, std::int64_t now) {
  std::vector<Change> list = changesOf(checkedChanges(changes));
  // A stamp far ahead of this clock would win every later merge: the whole set is refused, so
  // the device keeps it as unsent and says why.
  for (const Change& ch : list)
    if (data::stampTooFarAhead(ch.updatedAt, now))
      throw ApiError(422, "stamp-ahead",
                     "O aparelho enviou alterações com data mais de 24 horas à frente do "
                     "relógio do servidor. Confira a data e a hora deste aparelho.");
  return list;
}

}  // namespace

SyncExchange::Pushed SyncExchange::push(Connection& c, const Caller& caller, std::string_view body,
                                        const SyncFrame& frame, std::vector<Statement> then) {
  // The frame alone (format, version, the lists' types) is refused before any record is read.
  checkedChanges(ordered_json(frame.request["changes"]));

  const std::int64_t now = clock_();
  // A change set of one batch is read and checked before the database is asked for anything.
  std::optional<std::vector<Change>> whole;
  if (frame.changes) whole = checkedList(*frame.changes, now);
  // The page is read in a transaction of its own, sent right after the COMMIT.
  then = asTransaction(c.engine(), TxKind::Read, std::move(then));
  // Past the push's own answers: BEGIN, the page's statements, COMMIT.
  auto pageOf = [](std::vector<std::vector<Row>>& answers, std::size_t own) {
    return std::vector<std::vector<Row>>(
        std::make_move_iterator(answers.begin() + static_cast<std::ptrdiff_t>(own) + 1),
        std::make_move_iterator(answers.end() - 1));
  };
  Pushed out;
  std::int64_t& accepted = out.accepted;
  Transaction tx(c, TxKind::Write);
  const std::string lock = c.engine() == Engine::Postgres
                               ? "SELECT seq FROM users WHERE id = $1 FOR UPDATE"
                               : "SELECT seq FROM users WHERE id = $1";
  const auto rows = tx.run({{lock, {caller.userId}}}).front();
  if (rows.empty()) throw unauthorized();
  std::int64_t seq = std::stoll(*rows[0][0]);
  const std::int64_t base = seq;
  auto seqUpdate = [&] {
    return Statement{"UPDATE users SET seq = $1 WHERE id = $2", {seq, caller.userId}};
  };

  // Batch after batch in one transaction: an invalid record in any of them refuses the whole
  // set. A key repeated in a later batch is stored again only when newer, as within a batch.
  // The last batch goes with the new sequence and the COMMIT, unless an attachment it deletes
  // must go first.
  auto store = [&](const std::vector<Change>& list, bool last) {
    std::unordered_map<std::string, const Change*> tombstones;
    for (const auto& ch : list)
      if (!ch.deletedAttachment.empty()) tombstones.emplace(ch.key, &ch);

    std::vector<Statement> statements;
    for (std::size_t from = 0; from < list.size(); from += kRowsPerStatement) {
      const auto n = std::min(kRowsPerStatement, list.size() - from);
      Params params{caller.userId, caller.sessionId};
      params.reserve(2 + n * 5);
      for (std::size_t i = from; i < from + n; ++i) {
        const Change& ch = list[i];
        params.insert(params.end(), {ch.key, ch.collection, ch.updatedAt, ++seq, ch.body});
      }
      statements.push_back({upsertSql(n), std::move(params)});
    }
    const std::size_t upserts = statements.size();
    std::vector<std::vector<Row>> answers;
    if (last && tombstones.empty()) {
      if (seq != base) statements.push_back(seqUpdate());
      const std::size_t own = statements.size();
      answers = tx.commit(std::move(statements), std::move(then));
      out.page = pageOf(answers, own);
    } else {
      answers = tx.run(std::move(statements));
    }
    for (std::size_t i = 0; i < upserts; ++i)
      for (const auto& won : answers[i]) {
        ++accepted;
        if (auto t = tombstones.find(*won[0]); t != tombstones.end())
          deleteAttachment(c, caller.userId, t->second->deletedAttachment);
      }
  };
  if (whole)
    store(*whole, true);
  else
    forEachChangeBatch(body, frame.request, kRecordsPerBatch, [&](const ordered_json& changes) {
      store(checkedList(changes, now), false);
    });
  if (!tx.committed()) {
    std::vector<Statement> update;
    if (seq != base) update.push_back(seqUpdate());
    const std::size_t own = update.size();
    auto answers = tx.commit(std::move(update), std::move(then));
    out.page = pageOf(answers, own);
  }
  return out;
}

std::vector<Statement> SyncExchange::pageRead(const Caller& caller, std::int64_t from) const {
  return {{"SELECT seq FROM users WHERE id = $1", {caller.userId}},
          {"SELECT collection, body, seq FROM records WHERE user_id = $1 AND seq > $2 "
           "AND (origin IS NULL OR origin <> $3) ORDER BY seq LIMIT $4",
           {caller.userId, from, caller.sessionId, static_cast<std::int64_t>(pageSize_ + 1)}}};
}

std::vector<std::vector<Row>> SyncExchange::readPage(Connection& c, const Caller& caller,
                                                     std::int64_t from) const {
  Transaction tx(c, TxKind::Read);
  return tx.commit(pageRead(caller, from));
}

std::string SyncExchange::answer(Connection& c, const Caller& caller, std::int64_t since,
                                 std::int64_t accepted, std::vector<std::vector<Row>> page) {
  // page: the user's last number, then the records.
  auto lastOf = [](const std::vector<std::vector<Row>>& p) -> std::int64_t {
    return p[0].empty() || !p[0][0][0] ? 0 : std::stoll(*p[0][0][0]);
  };
  std::int64_t last = lastOf(page);
  // A cursor past the end means the database lost changes (restored from a backup): start over.
  if (since > last) {
    page = readPage(c, caller, 0);
    last = lastOf(page);
  }
  const std::vector<Row>& rows = page[1];
  const bool more = rows.size() > pageSize_;
  const auto n = std::min(rows.size(), pageSize_);
  const std::int64_t cursor = more ? std::stoll(*rows[n - 1][2]) : last;

  // The stored bodies are the records' own JSON text: they go into the answer as they are.
  std::vector<std::pair<std::string_view, std::string>> lists;
  for (const data::Collection* col : data::inDocumentOrder()) lists.emplace_back(col->name, "");
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& name = *rows[i][0];
    auto it =
        std::find_if(lists.begin(), lists.end(), [&](const auto& l) { return l.first == name; });
    if (it == lists.end()) it = lists.insert(lists.end(), {name, ""});
    if (!it->second.empty()) it->second += ',';
    it->second += *rows[i][1];
  }
  std::string out = R"({"changes":{"format":)" + json(data::kSyncFormat).dump() + R"(,"version":)" +
                    std::to_string(data::kSyncVersion) + R"(,"exportedAt":)" +
                    std::to_string(clock_());
  for (const auto& [name, list] : lists) {
    out += ',';
    out += json(name).dump();
    out += ":[";
    out += list;
    out += ']';
  }
  out += R"(},"cursor":)" + std::to_string(cursor) + R"(,"more":)" + (more ? "true" : "false") +
         R"(,"accepted":)" + std::to_string(accepted) + '}';
  return out;
}

}  // namespace kalamo::server
