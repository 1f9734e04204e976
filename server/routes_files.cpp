// /v1/attachments/{id} and /v1/me/avatar: bytes in and out of the database. Attachments stream in
// chunks both ways, so many parallel transfers do not each hold a whole file in memory.

#include <regex>

#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/routes.h"

namespace kalamo::server {

namespace {

bool isAttachmentId(const std::string& id) {
  static const std::regex pattern("[A-Za-z0-9_-]{6,64}");
  return std::regex_match(id, pattern);
}

const char* kAttachmentTooLarge = "O anexo pode ter até 15 MB.";

// Writes the body as numbered chunks under a new blob id, and finishUpload then records that blob
// for the user and attachment. A failed transfer is abandoned before that step.
void putAttachment(Services& s, Call& c) {
  const Caller who = s.caller(c);
  const std::string id = c.param(1);
  if (!isAttachmentId(id)) throw badRequest("Identificador de anexo inválido.");
  // Refuses early on the announced length. A chunked body announces none, so the bytes are counted
  // again as they arrive.
  if (declaredLength(c.req) > kAttachmentMaxBytes) throw tooLarge(kAttachmentTooLarge);

  // One connection serves the whole upload, from the first row to finishUpload.
  auto conn = s.db->acquire();
  const std::string blobId = beginUpload(*conn, s.clock());
  std::string pending;
  std::int64_t chunks = 0;
  std::size_t total = 0;
  bool over = false, failed = false;
  const bool whole = readStream(c, [&](const char* data, std::size_t n) {
    total += n;
    over = over || total > kAttachmentMaxBytes;
    if (over || failed) return true;  // read on, so that the client gets the answer
    // Between calls pending holds less than one chunk. If a chunk were 100 bytes, 250 pending
    // bytes would be written as two chunks and leave 50.
    pending.append(data, n);
    try {
      while (pending.size() >= kChunkBytes) {
        writeChunk(*conn, blobId, chunks++, std::string_view(pending).substr(0, kChunkBytes));
        pending.erase(0, kChunkBytes);
      }
    } catch (const SqlError&) {
      // Only noted here, so that the rest of the body is still read; the error is raised after the
      // transfer.
      failed = true;
    }
    return true;
  });
  if (!whole || over || failed) {
    // Clean up first, then report. The size limit comes before the other causes, and the
    // runtime_error is not an ApiError, so the router logs it and answers 500.
    abandonUpload(*conn, blobId);
    if (over) throw tooLarge(kAttachmentTooLarge);
    if (failed) throw std::runtime_error("could not store an attachment chunk");
    throw badRequest("O anexo chegou incompleto.");
  }
  // The remainder is the one chunk that may be short, which getAttachment relies on to find a
  // chunk by dividing the offset. An exact multiple leaves nothing to write.
  if (!pending.empty()) writeChunk(*conn, blobId, chunks, pending);
  finishUpload(*conn, who.userId, id, blobId, static_cast<std::int64_t>(total), s.clock());
  c.noContent();
}

void getAttachment(Services& s, Call& c) {
  const Caller who = s.caller(c);
  const std::string id = c.param(1);
  // A malformed id gets the same answer as an unknown one.
  if (!isAttachmentId(id)) throw notFound("Anexo não encontrado.");
  const auto file = findAttachment(*s.db->acquire(), who.userId, id);
  if (!file) throw notFound("Anexo não encontrado.");
  c.res.status = 200;
  // An empty attachment has no chunks, so there is nothing for a provider to read.
  if (file->size == 0) {
    c.res.set_content("", "application/octet-stream");
    return;
  }
  // The provider runs after this function has returned, so it keeps its own copy of the blob id.
  // It takes a connection for each chunk, and a slow download does not hold one throughout.
  c.res.set_content_provider(static_cast<std::size_t>(file->size), "application/octet-stream",
                             [db = s.db.get(), blobId = file->blobId](
                                 std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                               const auto chunk =
                                   readChunk(*db->acquire(), blobId, offset / kChunkBytes);
                               // If a chunk were 100 bytes, offset 250 would read chunk 2 and skip
                               // 50 bytes of it.
                               const std::size_t skip = offset % kChunkBytes;
                               if (!chunk || chunk->size() <= skip)
                                 return false;  // replaced meanwhile: cut short
                               const std::size_t n = std::min(length, chunk->size() - skip);
                               return sink.write(chunk->data() + skip, n);
                             });
}

}  // namespace

void addFileRoutes(Router& r, Services& s) {
  r.put("/v1/attachments/([^/]+)", kStreamedBody, [&s](Call& c) { putAttachment(s, c); });
  r.get("/v1/attachments/([^/]+)", [&s](Call& c) { getAttachment(s, c); });

  // Not streamed: the router collects the photo and applies the limit before this runs.
  r.put("/v1/me/avatar", kAvatarMaxBytes, [&s](Call& c) {
    const Caller who = s.caller(c);
    c.json({{"user", s.accounts->setAvatar(who, c.body)}});
  });
  r.get("/v1/me/avatar", [&s](Call& c) {
    const auto photo = s.accounts->avatar(s.caller(c));
    if (!photo) throw notFound("Sem foto de perfil.");
    c.res.set_content(photo->first, photo->second);
  });
  r.del("/v1/me/avatar", kSmallBody, [&s](Call& c) {
    c.json({{"user", s.accounts->removeAvatar(s.caller(c))}});
  });
}

}  // namespace kalamo::server
