#pragma once
// Records of the images and audio files attached to notes (table attachments). The bytes live in
// the attachment blob store and travel separately; uploaded_at is this device's own note that
// the server holds them and is never synced. Removals are tombstones.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/attachment_id.h"
#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/repos/attachment.h"

namespace kalamo::data {

inline constexpr std::int64_t kOrphanMinAgeMs = 86'400'000;

class AttachmentsRepo {
 public:
  explicit AttachmentsRepo(DatabaseClient& db, Clock clock = systemClock(),
                           RandomBytes random = systemRandomBytes());

  // The live record, or nothing (at once for an id that does not fit the id pattern).
  std::optional<Attachment> get(const std::string& id);
  // Live records, newest first.
  std::vector<Attachment> all();
  // Checks the media type and size, then writes the record, replacing any row with its id
  // (revived, not yet uploaded). Raises "Só imagens e áudios podem ser anexados." or
  // "O arquivo tem {mb} MB; o limite é 15 MB.".
  Attachment add(const AttachmentInput& input);
  // True when a live record was tombstoned.
  bool remove(const std::string& id);
  // Notes that the server holds the bytes (uploaded_at = now, live or not); with `bump` the
  // record also counts as changed for the next sync (updated_at = now).
  void markUploaded(const std::string& id, bool bump = false);
  // Whether a live note links to the attachment: its body contains "(anexo:" + id + ")".
  bool isReferenced(const std::string& id);
  AttachmentSyncState syncState();
  // Live records this device has not confirmed on the server, by id.
  std::vector<Attachment> unconfirmed();
  // Tombstones live records older than minAge (created and last changed) that no live note
  // links to; returns their ids, newest first.
  std::vector<std::string> purgeOrphans(std::int64_t minAge = kOrphanMinAgeMs);

 private:
  DatabaseClient& db_;
  Clock clock_;
  RandomBytes random_;
};

}  // namespace kalamo::data
