#include "server/blob_store.h"

#include "server/credentials.h"

namespace kalamo::server {

namespace {

void dropBlob(Connection& c, const std::string& blobId) {
  c.query("DELETE FROM blob_chunks WHERE blob_id = $1", {blobId});
}

}  // namespace

std::string beginUpload(Connection& c, std::int64_t now) {
  const std::string blobId = randomHex(16);
  c.query("INSERT INTO uploads (blob_id, started_at) VALUES ($1, $2)", {blobId, now});
  return blobId;
}

void writeChunk(Connection& c, const std::string& blobId, std::int64_t n, std::string_view bytes,
                std::int64_t now) {
  c.query("INSERT INTO blob_chunks (blob_id, n, bytes) VALUES ($1, $2, $3)",
          {blobId, n, Bytes{std::string(bytes)}});
  c.query("UPDATE uploads SET active_at = $2 WHERE blob_id = $1", {blobId, now});
}

void abandonUpload(Connection& c, const std::string& blobId) {
  transaction(c, TxKind::Write, [&] {
    dropBlob(c, blobId);
    c.query("DELETE FROM uploads WHERE blob_id = $1", {blobId});
  });
}

void finishUpload(Connection& c, const std::string& userId, const std::string& id,
                  const std::string& blobId, std::int64_t size, std::int64_t now) {
  transaction(c, TxKind::Write, [&] {
    // Two uploads of one attachment finishing at once (two instances on one PostgreSQL) take
    // turns here, so each sees the blob the other put in and none is left without an owner.
    // SQLite's write transaction is exclusive already.
    if (c.engine() == Engine::Postgres)
      c.query("SELECT pg_advisory_xact_lock(hashtextextended($1, 7326102))", {userId + '/' + id});
    if (auto old = findAttachment(c, userId, id)) dropBlob(c, old->blobId);
    c.query(
        "INSERT INTO attachments (user_id, id, blob_id, size, updated_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (user_id, id) DO UPDATE SET "
        "blob_id = excluded.blob_id, size = excluded.size, updated_at = excluded.updated_at",
        {userId, id, blobId, size, now});
    c.query("DELETE FROM uploads WHERE blob_id = $1", {blobId});
  });
}

std::optional<StoredFile> findAttachment(Connection& c, const std::string& userId,
                                         const std::string& id) {
  const auto rows =
      c.query("SELECT blob_id, size FROM attachments WHERE user_id = $1 AND id = $2", {userId, id});
  if (rows.empty()) return std::nullopt;
  return StoredFile{*rows[0][0], std::stoll(*rows[0][1])};
}

std::optional<std::string> readChunk(Connection& c, const std::string& blobId, std::int64_t n) {
  auto rows = c.query("SELECT bytes FROM blob_chunks WHERE blob_id = $1 AND n = $2", {blobId, n});
  if (rows.empty()) return std::nullopt;
  return std::move(rows[0][0]);
}

// An attachment that does not exist is skipped without an error.
void deleteAttachment(Connection& c, const std::string& userId, const std::string& id) {
  if (auto old = findAttachment(c, userId, id)) {
    dropBlob(c, old->blobId);
    c.query("DELETE FROM attachments WHERE user_id = $1 AND id = $2", {userId, id});
  }
}

void deleteUserAttachments(Connection& c, const std::string& userId) {
  // The subquery needs the attachments rows, so they can only be deleted afterwards.
  c.query(
      "DELETE FROM blob_chunks WHERE blob_id IN (SELECT blob_id FROM attachments WHERE user_id = "
      "$1)",
      {userId});
  c.query("DELETE FROM attachments WHERE user_id = $1", {userId});
}

std::int64_t purgeStaleUploads(Connection& c, std::int64_t idleSince) {
  std::int64_t removed = 0;
  transaction(c, TxKind::Write, [&] {
    c.query("DELETE FROM uploads WHERE started_at < $1 AND active_at < $1", {idleSince});
    // A chunk whose blob no upload and no attachment names is lost for good. A live upload
    // registers its blob before its first chunk and hands it to the attachment in the same
    // transaction that ends the upload, so it is never taken for one.
    removed = static_cast<std::int64_t>(
        c.query("DELETE FROM blob_chunks WHERE NOT EXISTS (SELECT 1 FROM uploads u WHERE "
                "u.blob_id = blob_chunks.blob_id) AND NOT EXISTS (SELECT 1 FROM attachments a "
                "WHERE a.blob_id = blob_chunks.blob_id) RETURNING n")
            .size());
  });
  return removed;
}

}  // namespace kalamo::server
