/*
 * Stores file bytes as numbered chunk rows under a blob id, which either an uploads row or an
 * attachments row refers to. An upload goes through beginUpload, writeChunk for each piece, then
 * finishUpload or abandonUpload. Chunks are deleted before the row that leads to them, since
 * nothing else here records which blob they belong to.
 */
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

void writeChunk(Connection& c, const std::string& blobId, std::int64_t n, std::string_view bytes) {
  c.query("INSERT INTO blob_chunks (blob_id, n, bytes) VALUES ($1, $2, $3)",
          {blobId, n, Bytes{std::string(bytes)}});
}

void abandonUpload(Connection& c, const std::string& blobId) {
  transaction(c, TxKind::Write, [&] {
    dropBlob(c, blobId);
    c.query("DELETE FROM uploads WHERE blob_id = $1", {blobId});
  });
}

void finishUpload(Connection& c, const std::string& userId, const std::string& id,
                  const std::string& blobId, std::int64_t size, std::int64_t now) {
  // The old blob is looked up before the upsert, which overwrites blob_id and with it the only
  // link to the old chunks.
  transaction(c, TxKind::Write, [&] {
    if (auto old = findAttachment(c, userId, id)) dropBlob(c, old->blobId);
    c.query(
        "INSERT INTO attachments (user_id, id, blob_id, size, updated_at) "
        "VALUES ($1, $2, $3, $4, $5) ON CONFLICT (user_id, id) DO UPDATE SET "
        "blob_id = excluded.blob_id, size = excluded.size, updated_at = excluded.updated_at",
        {userId, id, blobId, size, now});
    // Must commit with the upsert: if the uploads row stayed, purgeStaleUploads would later delete
    // chunks the attachment now uses.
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

// Goes by start time alone and cannot tell a stale upload from a slow one still running, so
// olderThan must not be later than the start of any live upload. One started exactly then is kept.
void purgeStaleUploads(Connection& c, std::int64_t olderThan) {
  transaction(c, TxKind::Write, [&] {
    c.query(
        "DELETE FROM blob_chunks WHERE blob_id IN (SELECT blob_id FROM uploads WHERE started_at < "
        "$1)",
        {olderThan});
    c.query("DELETE FROM uploads WHERE started_at < $1", {olderThan});
  });
}

}  // namespace kalamo::server
