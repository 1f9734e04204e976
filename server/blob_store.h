#pragma once
// Attachment bytes in the database, in chunks, so that an upload is written as it arrives and a
// download read as it leaves, without holding the whole file in memory. An upload writes its
// chunks under a fresh blob id listed in `uploads`; only when the last byte is in does one short
// transaction point the attachment at the new blob and drop the old one. An upload that stops
// moving (a crash, a lost client) is removed by the sweep the server runs at start and then
// periodically, with any chunk that no upload or attachment holds.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "server/sql.h"

namespace kalamo::server {

inline constexpr std::size_t kChunkBytes = 256 * 1024;

// Starts an upload: registers a fresh blob id and returns it.
std::string beginUpload(Connection& c, std::int64_t now);
// Stores chunk `n` of an upload and marks the upload active at `now` (autocommit; other writers
// wait at most one chunk).
void writeChunk(Connection& c, const std::string& blobId, std::int64_t n, std::string_view bytes,
                std::int64_t now);
// Drops an upload that will not be finished (too large, connection lost).
void abandonUpload(Connection& c, const std::string& blobId);
// In one transaction: the user's attachment `id` now holds the uploaded blob; the old one goes.
void finishUpload(Connection& c, const std::string& userId, const std::string& id,
                  const std::string& blobId, std::int64_t size, std::int64_t now);

struct StoredFile {
  std::string blobId;
  std::int64_t size = 0;
};
std::optional<StoredFile> findAttachment(Connection& c, const std::string& userId,
                                         const std::string& id);
// Chunk `n` of a blob, or none when there is no such chunk.
std::optional<std::string> readChunk(Connection& c, const std::string& blobId, std::int64_t n);

// Removes one attachment's bytes (the record became a tombstone), inside the caller's transaction.
void deleteAttachment(Connection& c, const std::string& userId, const std::string& id);
// Removes every attachment of a user, inside the caller's transaction.
void deleteUserAttachments(Connection& c, const std::string& userId);
// Removes the uploads not active since `idleSince` and never finished, and every chunk that
// belongs to neither an upload nor an attachment. Returns the chunks removed.
std::int64_t purgeStaleUploads(Connection& c, std::int64_t idleSince);

}  // namespace kalamo::server
