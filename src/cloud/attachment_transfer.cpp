/*
 * Brings the blob store and the server into step, one attachment at a time. A pass first drops the
 * blobs of deleted records, then walks the live ones: bytes held here go up if needed, missing
 * bytes come down, and each success is recorded in the blob store and in the database.
 * OnDemandFetcher downloads a single file outside a pass with the same request and the same check,
 * but neither reads nor sets the pause. MissingPause outlives a pass and has its own lock.
 */
#include "cloud/attachment_transfer.h"

#include "cloud/server_request.h"
#include "cloud/sync_server_error.h"
#include "data/attachments/sha256_hex.h"

namespace kalamo::cloud {

namespace {

constexpr std::size_t kAttachmentAnswerMaxBytes = 15 * 1024 * 1024 + 1;

// The size is compared first, so a body of the wrong length is rejected without hashing it.
bool matches(const std::string& bytes, const data::Attachment& record) {
  return static_cast<std::int64_t>(bytes.size()) == record.size &&
         data::sha256Hex(bytes) == record.sha256;
}

BytesAnswer getFile(const CloudSession& session, const std::string& id) {
  BytesRequest r;
  r.token = session.token;
  r.maxBytes = kAttachmentAnswerMaxBytes;
  return serverBytes(session.server, "/v1/attachments/" + id, r);
}

// Finds out whether the server sent its own message by comparing the refusal's text with the
// generic one for 401. The literal must stay equal to the text refusal builds, or the fallback is
// no longer used.
std::string messageOf(const std::string& body, const char* fallback) {
  const SyncServerError e = refusal(401, body);
  return std::string(e.what()) == "O servidor respondeu 401." ? fallback : e.what();
}

}  // namespace

bool MissingPause::paused(const std::string& key, std::int64_t now) const {
  std::lock_guard lock(mutex_);
  const auto it = until_.find(key);
  // The end is exclusive: a file paused until 5000 may be asked for again at 5000.
  return it != until_.end() && it->second > now;
}

void MissingPause::pause(const std::string& key, std::int64_t until) {
  std::lock_guard lock(mutex_);
  until_[key] = until;
}

void MissingPause::clear(const std::string& key) {
  std::lock_guard lock(mutex_);
  until_.erase(key);
}

AttachmentTransferReport transferAttachments(const CloudSession& session,
                                             const TransferDeps& deps) {
  AttachmentTransferReport report;
  data::BlobStore& blobs = *deps.blobs;
  const data::AttachmentSyncState state = deps.state();
  for (const std::string& id : state.deleted) blobs.remove(id);

  for (const data::AttachmentState& entry : state.live) {
    const data::Attachment& a = entry.record;
    // A 401 is carried out of the try block in this variable, since throwing it inside would let
    // the catch-all count it as pending and go on.
    std::optional<SyncServerError> stop;
    try {
      if (blobs.has(a.id)) {
        // Files already uploaded, or used by no note, are skipped without being counted.
        if (blobs.isUploaded(a.id) || !entry.referenced) continue;
        std::optional<std::string> bytes = blobs.get(a.id);
        if (!bytes) continue;
        BytesRequest r;
        r.method = "PUT";
        r.token = session.token;
        r.body = std::move(*bytes);
        r.maxBytes = 64 * 1024;
        const BytesAnswer answer = serverBytes(session.server, "/v1/attachments/" + a.id, r);
        if (answer.status == 401) {
          stop.emplace(401, "unauthorized", messageOf(answer.body, "Sessão expirada."));
        } else if (answer.status == 204) {
          blobs.markUploaded(a.id);
          deps.markInDatabase(a.id, true);
          ++report.uploaded;
        } else {
          ++report.pending;
        }
      } else {
        // Record "a1" updated at 5000 gives "a1:5000"; once it changes at 6000 the key is new and
        // no pause applies to it.
        const std::string key = a.id + ":" + std::to_string(a.updatedAt);
        const std::int64_t now = deps.now();
        if (deps.pause->paused(key, now)) {
          ++report.pending;
          continue;
        }
        const BytesAnswer answer = getFile(session, a.id);
        if (answer.status == 401) {
          stop.emplace(401, "unauthorized", "Sessão expirada.");
        } else if (answer.status != 200) {
          // Only a 404 starts the pause; a file that failed in another way is asked for again in
          // the next pass.
          if (answer.status == 404) deps.pause->pause(key, now + kMissingPauseMs);
          ++report.pending;
        } else {
          deps.pause->clear(key);
          if (matches(answer.body, a)) {
            blobs.put(a.id, answer.body, a.mime);
            // No bump here: the bytes came from the server, so other devices have nothing new to
            // learn.
            deps.markInDatabase(a.id, false);
            ++report.downloaded;
          } else {
            ++report.pending;
          }
        }
      }
    } catch (...) {
      ++report.pending;
    }
    if (stop) throw *stop;
  }
  return report;
}

std::optional<data::StoredBlob> OnDemandFetcher::fetch(const data::Attachment& record,
                                                       const std::optional<CloudSession>& session,
                                                       data::BlobStore& blobs) {
  std::promise<std::optional<data::StoredBlob>> promise;
  std::shared_future<std::optional<data::StoredBlob>> shared;
  {
    // The lock covers only the map, not the download, so different ids can be fetched at the same
    // time.
    std::lock_guard lock(mutex_);
    const auto it = inFlight_.find(record.id);
    if (it != inFlight_.end()) {
      shared = it->second;
    } else {
      shared = promise.get_future().share();
      inFlight_.emplace(record.id, shared);
      // Emptied so that valid() below tells a caller who waits from the one who must download.
      shared = {};
    }
  }
  if (shared.valid()) return shared.get();

  std::optional<data::StoredBlob> result;
  try {
    if (session) {
      BytesAnswer answer = getFile(*session, record.id);
      if (answer.status == 200 && matches(answer.body, record)) {
        blobs.put(record.id, answer.body, record.mime);
        result = blobs.getBlob(record.id);
      }
    }
  } catch (...) {
    // The exception becomes an empty result so that the promise is still fulfilled and waiting
    // callers get an answer.
    result.reset();
  }
  // Fulfilled before the entry is erased: a caller arriving in between gets the finished result, a
  // later one starts a new request. A failure is therefore not remembered.
  promise.set_value(result);
  std::lock_guard lock(mutex_);
  inFlight_.erase(record.id);
  return result;
}

}  // namespace kalamo::cloud
