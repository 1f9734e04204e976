#include "cloud/sync_engine.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "cloud/server_request.h"
#include "data/sync/entity_key.h"

namespace kalamo::cloud {

using nlohmann::json;

namespace {

template <class Record>
void keep(const std::vector<Record>& in, std::vector<Record>& out, std::int64_t pushedUntil,
          const std::optional<AheadMap>& ahead) {
  for (const Record& r : in) {
    if (r.stamp.updatedAt <= pushedUntil) continue;
    if (ahead) {
      const auto it = ahead->find(data::entityKey(r));
      if (it != ahead->end() && it->second == r.stamp.updatedAt) continue;
    }
    out.push_back(r);
  }
}

template <class Record>
void collect(const std::vector<Record>& records,
             std::vector<std::pair<std::string, std::int64_t>>& pairs) {
  for (const Record& r : records) pairs.emplace_back(data::entityKey(r), r.stamp.updatedAt);
}

std::int64_t wholeField(const json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer())
    throw std::runtime_error("Resposta inválida do servidor de sincronização.");
  return body[key].get<std::int64_t>();
}

}  // namespace

data::SyncFile filterOutgoing(const data::SyncFile& changes, std::int64_t pushedUntil,
                              const std::optional<AheadMap>& ahead) {
  data::SyncFile out;
  out.exportedAt = changes.exportedAt;
  keep(changes.notes, out.notes, pushedUntil, ahead);
  keep(changes.marks, out.marks, pushedUntil, ahead);
  keep(changes.textMarks, out.textMarks, pushedUntil, ahead);
  keep(changes.inks, out.inks, pushedUntil, ahead);
  keep(changes.prefs, out.prefs, pushedUntil, ahead);
  keep(changes.plans, out.plans, pushedUntil, ahead);
  keep(changes.planDays, out.planDays, pushedUntil, ahead);
  keep(changes.attachments, out.attachments, pushedUntil, ahead);
  return out;
}

SyncResult exchangeChanges(const CloudSession& session, const SyncApi& api, const data::Clock& now,
                           int maxRequests) {
  const std::int64_t start = now();
  data::SyncFile outgoing = filterOutgoing(api.exportSync(), session.pushedUntil, session.ahead);
  std::set<std::string> outgoingIds;
  for (const auto& a : outgoing.attachments) outgoingIds.insert(a.id);
  for (data::SyncAttachment& a : api.unconfirmedAttachments())
    if (outgoingIds.insert(a.id).second) outgoing.attachments.push_back(std::move(a));

  SyncResult result;
  result.sent = static_cast<std::int64_t>(data::recordCount(outgoing));
  std::int64_t cursor = session.cursor;
  std::vector<std::pair<std::string, std::int64_t>> received;
  for (int i = 0; i < maxRequests; ++i) {
    std::string body = "{\"since\":" + std::to_string(cursor);
    if (i == 0 && result.sent > 0) body += ",\"changes\":" + data::syncFileText(outgoing);
    body += "}";
    RequestOptions o;
    o.method = "POST";
    o.body = std::move(body);
    o.token = session.token;
    const json answer = serverRequest(session.server, "/v1/sync", o).value_or(json());
    if (i == 0 && answer.is_object() && answer.contains("accepted") &&
        answer["accepted"].is_number())
      result.accepted = answer["accepted"].get<std::int64_t>();
    const std::int64_t nextCursor = wholeField(answer, "cursor");
    if (answer.contains("changes") && !answer["changes"].is_null()) {
      const data::SyncFile pulled = data::parseSyncFile(answer["changes"]);
      if (data::recordCount(pulled) > 0) {
        result.merged += api.importSync(pulled);
        collect(pulled.notes, received);
        collect(pulled.marks, received);
        collect(pulled.textMarks, received);
        collect(pulled.prefs, received);
        collect(pulled.plans, received);
        collect(pulled.planDays, received);
        collect(pulled.attachments, received);
        collect(pulled.inks, received);
      }
    }
    cursor = nextCursor;
    if (!answer.contains("more") || !answer["more"].is_boolean() || !answer["more"].get<bool>())
      break;
  }

  CloudSession state = session;
  state.cursor = cursor;
  state.pushedUntil = std::max(session.pushedUntil, start);
  AheadMap ahead;
  if (session.ahead)
    for (const auto& [key, stamp] : *session.ahead)
      if (stamp > state.pushedUntil) ahead[key] = stamp;
  for (const auto& [key, stamp] : received)
    if (stamp > state.pushedUntil) ahead[key] = stamp;
  state.ahead = std::move(ahead);
  state.lastSyncAt = now();
  result.state = std::move(state);
  return result;
}

std::optional<CloudSession> adoptSyncState(const CloudSession& synced,
                                           const std::optional<CloudSession>& stored) {
  if (!stored || stored->token != synced.token) return std::nullopt;
  CloudSession out = *stored;
  out.cursor = synced.cursor;
  out.pushedUntil = synced.pushedUntil;
  out.lastSyncAt = synced.lastSyncAt;
  if (synced.ahead) out.ahead = synced.ahead;
  return out;
}

SyncResult SyncEngine::runSync(const CloudSession& session) {
  std::shared_future<SyncResult> joined;
  std::promise<SyncResult> promise;
  {
    std::lock_guard lock(mutex_);
    if (running_.valid())
      joined = running_;
    else
      running_ = promise.get_future().share();
  }
  if (joined.valid()) {
    if (deps_.joined) deps_.joined();
    return joined.get();
  }
  try {
    SyncResult result = runOnce(session);
    std::lock_guard lock(mutex_);
    promise.set_value(result);
    running_ = {};
    return result;
  } catch (...) {
    std::lock_guard lock(mutex_);
    promise.set_exception(std::current_exception());
    running_ = {};
    throw;
  }
}

SyncResult SyncEngine::runOnce(const CloudSession& session) {
  try {
    if (deps_.purgeOrphans) deps_.purgeOrphans();
  } catch (...) {
  }
  SyncResult result = exchangeChanges(session, deps_.api, deps_.now, deps_.maxRequests);
  if (deps_.transfer) result.attachments = deps_.transfer(*result.state);
  if (result.attachments.uploaded > 0 && deps_.scheduleSoon) deps_.scheduleSoon();
  result.state = adoptSyncState(*result.state, deps_.loadSession());
  return result;
}

}  // namespace kalamo::cloud
