#pragma once
// Moving attachment bytes between this device's blob store and the sync server, one file per
// request, after every change exchange: bytes attached here and used by a note go up; bytes
// named by a record but missing here come down, and are stored only when their size and SHA-256
// match the record. A file the server does not hold yet is not asked for again for 30 minutes,
// unless its record changes (the pause is keyed by id and updatedAt).

#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "cloud/cloud_session.h"
#include "data/attachments/blob_store.h"
#include "data/clock.h"
#include "data/repos/attachment.h"

namespace kalamo::cloud {

inline constexpr std::int64_t kMissingPauseMs = 1'800'000;

struct AttachmentTransferReport {
  std::int64_t uploaded = 0;
  std::int64_t downloaded = 0;
  std::int64_t pending = 0;
  bool operator==(const AttachmentTransferReport&) const = default;
};

// "{id}:{updatedAt}" -> time until which the file is not asked for; lives as long as the program.
class MissingPause {
 public:
  bool paused(const std::string& key, std::int64_t now) const;
  void pause(const std::string& key, std::int64_t until);
  void clear(const std::string& key);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::int64_t> until_;
};

struct TransferDeps {
  std::function<data::AttachmentSyncState()> state;
  data::BlobStore* blobs = nullptr;
  // The database marker (uploaded_at), with `bump` also a new updatedAt so that the record
  // travels again and other devices learn the file is on the server.
  std::function<void(const std::string& id, bool bump)> markInDatabase;
  MissingPause* pause = nullptr;
  data::Clock now;
};

// One pass. Only a 401 stops it, raising SyncServerError(401, "unauthorized"); every other
// failure leaves the attachment pending for the next pass.
AttachmentTransferReport transferAttachments(const CloudSession& session, const TransferDeps& deps);

// The bytes of one attachment fetched while a note shows it; at most one request per id at a
// time (a second caller shares the first one's answer). None without a session, on any failure,
// or when the size or digest does not match the record.
class OnDemandFetcher {
 public:
  std::optional<data::StoredBlob> fetch(const data::Attachment& record,
                                        const std::optional<CloudSession>& session,
                                        data::BlobStore& blobs);

 private:
  std::mutex mutex_;
  std::map<std::string, std::shared_future<std::optional<data::StoredBlob>>> inFlight_;
};

}  // namespace kalamo::cloud
