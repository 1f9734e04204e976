/*
 * Runs one sync in three steps: runOnce exchanges records through exchangeChanges, hands the
 * resulting session to the attachment transfer, then reloads the stored session and lets
 * adoptSyncState graft the new progress onto it. Requests carry the cursor forward from answer to
 * answer, and nothing is saved here: the progress travels back in SyncResult. runSync wraps this
 * so that overlapping callers share one run through running_, which mutex_ guards.
 */
#include "cloud/sync_engine.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "cloud/account_api.h"
#include "cloud/server_request.h"
#include "data/sync/collections.h"

namespace kalamo::cloud {

using nlohmann::json;

namespace {

// Raises when the answer is null (a 204 or a body that is not JSON), lacks the key or holds a
// non-integer. The contains test must come first, because operator[] on a const json requires the
// key to exist.
std::int64_t wholeField(const json& body, const char* key) {
  if (!body.is_object() || !body.contains(key) || !body[key].is_number_integer())
    throw std::runtime_error("Resposta inválida do servidor de sincronização.");
  return body[key].get<std::int64_t>();
}

}  // namespace

// Fills the last batch until it is full, so one batch may span several collections: 12 records
// with size 5 give batches of 5, 5 and 2. A size of 0 counts as 1.
std::vector<data::SyncFile> pushBatches(const data::SyncFile& changes, std::size_t size) {
  std::vector<data::SyncFile> batches;
  size = std::max<std::size_t>(size, 1);
  data::forEachList(changes, [&](const data::Collection& from, const auto& records) {
    using Record = typename std::decay_t<decltype(records)>::value_type;
    for (const Record& r : records) {
      if (batches.empty() || data::recordCount(batches.back()) >= size) {
        batches.emplace_back();
        batches.back().exportedAt = changes.exportedAt;
      }
      data::forEachList(batches.back(), [&](const data::Collection& to, auto& list) {
        // The type test keeps push_back from being compiled for lists of other record types. The
        // address test then picks the collection itself, which matters if two collections share a
        // record type.
        if constexpr (std::is_same_v<typename std::decay_t<decltype(list)>::value_type, Record>)
          if (&to == &from) list.push_back(r);
      });
    }
  });
  return batches;
}

SyncResult exchangeChanges(const CloudSession& session, const SyncApi& api, const data::Clock& now,
                           int maxRequests, std::size_t batch) {
  const std::int64_t start = now();
  data::LocalChanges changes = api.exportChanges(session.pushedSeq);
  // A counter behind the session's means the user database is not the one that pushed (put back
  // from a copy, say): everything goes again rather than changes being taken as sent.
  if (changes.upTo < session.pushedSeq) changes = api.exportChanges(0);
  data::SyncFile& outgoing = changes.file;
  std::set<std::string> outgoingIds;
  for (const auto& a : outgoing.attachments) outgoingIds.insert(a.id);
  // The id set keeps an attachment that is already among the changes from being sent twice.
  for (data::SyncAttachment& a : api.unconfirmedAttachments())
    if (outgoingIds.insert(a.id).second) outgoing.attachments.push_back(std::move(a));
  const std::vector<data::SyncFile> batches = pushBatches(outgoing, batch);

  data::MergeOptions merging;
  merging.fromServer = true;
  merging.confirmedUpTo = session.pushedSeq;
  merging.device = deviceName();

  SyncResult result;
  result.sent = static_cast<std::int64_t>(data::recordCount(outgoing));
  std::int64_t cursor = session.cursor;
  // Starts true so that a run with nothing to push still makes one pull. With three batches there
  // are at least three requests, even if the first answer says there is no more.
  bool more = true;
  // Every batch goes in a request of its own; the pull goes on until the server has no more.
  for (std::size_t i = 0; i < static_cast<std::size_t>(maxRequests) && (more || i < batches.size());
       ++i) {
    std::string body = "{\"since\":" + std::to_string(cursor);
    if (i < batches.size()) body += ",\"changes\":" + data::syncFileText(batches[i]);
    body += "}";
    RequestOptions o;
    o.method = "POST";
    o.body = std::move(body);
    o.token = session.token;
    const json answer = serverRequest(session.server, "/v1/sync", o).value_or(json());
    if (i < batches.size() && answer.is_object() && answer.contains("accepted") &&
        answer["accepted"].is_number_integer())
      result.accepted += answer["accepted"].get<std::int64_t>();
    // Read before the merge, so an answer without a usable cursor raises before any of its records
    // are imported.
    const std::int64_t nextCursor = wholeField(answer, "cursor");
    if (answer.contains("changes") && !answer["changes"].is_null()) {
      const data::SyncFile pulled = data::parseSyncFile(answer["changes"]);
      if (data::recordCount(pulled) > 0) result.merged += api.importSync(pulled, merging);
    }
    cursor = nextCursor;
    more = answer.contains("more") && answer["more"].is_boolean() && answer["more"].get<bool>();
  }

  CloudSession state = session;
  state.cursor = cursor;
  state.pushedSeq = changes.upTo;
  // Uses the time taken before the export, and never moves back: 900 stays 900 if the clock now
  // reads 800.
  state.pushedUntil = std::max(session.pushedUntil, start);
  state.lastSyncAt = now();
  result.state = std::move(state);
  return result;
}

std::optional<CloudSession> adoptSyncState(const CloudSession& synced,
                                           const std::optional<CloudSession>& stored) {
  if (!stored || stored->token != synced.token) return std::nullopt;
  // Starts from the stored session, so whatever else changed in it during the run is kept.
  CloudSession out = *stored;
  out.cursor = synced.cursor;
  out.pushedSeq = synced.pushedSeq;
  out.pushedUntil = synced.pushedUntil;
  out.lastSyncAt = synced.lastSyncAt;
  return out;
}

SyncResult SyncEngine::runSync(const CloudSession& session) {
  std::shared_future<SyncResult> joined;
  std::promise<SyncResult> promise;
  {
    // Held only to join or claim the run, not while it works, so later callers can find running_
    // and wait on it. They get the result, or the exception, of the session that run began with.
    // Nothing called from inside a run may call runSync on the same thread, as it would wait for
    // itself.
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
  SyncResult result =
      exchangeChanges(session, deps_.api, deps_.now, deps_.maxRequests, deps_.pushBatch);
  if (deps_.transfer) result.attachments = deps_.transfer(*result.state);
  if (result.attachments.uploaded > 0 && deps_.scheduleSoon) deps_.scheduleSoon();
  result.state = adoptSyncState(*result.state, deps_.loadSession());
  return result;
}

}  // namespace kalamo::cloud
