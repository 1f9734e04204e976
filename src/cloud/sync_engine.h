#pragma once
// One sync run: push the local changes made since the last run, pull what other devices pushed
// since the last cursor, merge each answer (newest updatedAt wins, the local copy on ties), then
// move attachment files. Network work happens on the caller's thread; every database step goes
// through SyncApi, which the program routes to the study thread.
//
// Progress lives in the session: `cursor` (what to ask for next) and `pushedSeq` (the user
// database's change number up to which every local change reached the server). What is pushed
// is decided by that number alone, never by the records' stamps, so a clock that steps back
// strands nothing; the server's records merge without change numbers, so they are not echoed.
// A large push goes in batches of kPushBatch records, one request each.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "cloud/attachment_transfer.h"
#include "cloud/cloud_session.h"
#include "data/clock.h"
#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"

namespace kalamo::cloud {

inline constexpr int kMaxRequestsPerRun = 1000;
inline constexpr std::size_t kPushBatch = 5000;

// What the engine asks of the user database.
struct SyncApi {
  // The records changed after a change number, and the counter they were read at.
  std::function<data::LocalChanges(std::int64_t after)> exportChanges;
  std::function<data::MergeReport(const data::SyncFile&, const data::MergeOptions&)> importSync;
  // Live attachments whose bytes are not confirmed on the server, as sync records.
  std::function<std::vector<data::SyncAttachment>()> unconfirmedAttachments;
};

// The records of `changes` cut into change sets of at most `size` records each, in list order
// (none for an empty set).
std::vector<data::SyncFile> pushBatches(const data::SyncFile& changes,
                                        std::size_t size = kPushBatch);

struct SyncResult {
  std::optional<CloudSession> state;  // none: the sign-in changed during the run; save nothing
  std::int64_t sent = 0;
  std::int64_t accepted = 0;
  data::MergeReport merged;
  AttachmentTransferReport attachments;
};

// The change exchange of one run (no attachment files). Raises SyncServerError for a refusal or
// an unreachable server and SyncFileError for an answer that fails validation; answers merged
// before the failure stay merged, the returned progress is simply not there to be saved.
SyncResult exchangeChanges(const CloudSession& session, const SyncApi& api, const data::Clock& now,
                           int maxRequests = kMaxRequestsPerRun, std::size_t batch = kPushBatch);

// The stored session with the run's progress, when the stored session still has the run's
// token; none otherwise (signed out or signed in again meanwhile).
std::optional<CloudSession> adoptSyncState(const CloudSession& synced,
                                           const std::optional<CloudSession>& stored);

// Whole runs, one at a time: a call while a run is in progress gets that run's result.
class SyncEngine {
 public:
  struct Deps {
    SyncApi api;
    std::function<void()> purgeOrphans;  // failures ignored
    std::function<AttachmentTransferReport(const CloudSession&)> transfer;
    std::function<std::optional<CloudSession>()> loadSession;
    std::function<void()> scheduleSoon;  // after a run that uploaded files
    std::function<void()> joined;        // a call that waits for the run in progress
    data::Clock now;
    int maxRequests = kMaxRequestsPerRun;
    std::size_t pushBatch = kPushBatch;
  };

  explicit SyncEngine(Deps deps) : deps_(std::move(deps)) {}

  SyncResult runSync(const CloudSession& session);

 private:
  SyncResult runOnce(const CloudSession& session);

  Deps deps_;
  std::mutex mutex_;
  std::shared_future<SyncResult> running_;
};

}  // namespace kalamo::cloud
