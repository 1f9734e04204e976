// /v1/attachments/{id} and /v1/me/avatar: bytes in and out of the database. Attachments stream in
// chunks both ways, so many parallel transfers do not each hold a whole file in memory.

#include <regex>

#include "server/api_error.h"
#include "server/blob_store.h"
#include "server/routes.h"

namespace kalamo::server {

namespace {

// regex_match has to cover the whole string, so one character outside the set, or a length outside
// 6 to 64, refuses the id.
bool isAttachmentId(const std::string& id) {
  static const std::regex pattern("[A-Za-z0-9_-]{6,64}");
  return std::regex_match(id, pattern);
}

const char* kAttachmentTooLarge = "O anexo pode ter até 15 MB.";

// An upload stored chunk by chunk as it arrives, under a fresh blob id until the last byte.
class AttachmentUpload final : public BodySink {
 public:
  AttachmentUpload(Services& s, Caller who, std::string id)
      : s_(s), who_(std::move(who)), id_(std::move(id)) {
    // Registers the blob id before the first byte arrives. The lease ends with this statement, so
    // no connection is held while the client is still sending.
    blobId_ = beginUpload(*s_.db->acquire(), s_.clock());
  }

  void chunk(std::string_view bytes) override {
    total_ += bytes.size();
    pending_.append(bytes);
    auto conn = s_.db->acquire();
    std::size_t at = 0;
    // Pieces arrive in any size, but only full chunks are written here and the rest waits in
    // pending_. If kChunkBytes were 10, 7 waiting bytes plus 16 new ones would give two chunks and
    // leave 3. getAttachment() finds a chunk by dividing the offset, so every chunk except the
    // last must have exactly this length.
    for (; pending_.size() - at >= kChunkBytes; at += kChunkBytes)
      writeChunk(*conn, blobId_, chunks_++, std::string_view(pending_).substr(at, kChunkBytes),
                 s_.clock());
    pending_.erase(0, at);
  }

  void finish(Call& c) override {
    auto conn = s_.db->acquire();
    // Writes the shorter last chunk; an empty upload, or one that is an exact multiple of
    // kChunkBytes, has nothing left here.
    if (!pending_.empty()) writeChunk(*conn, blobId_, chunks_, pending_, s_.clock());
    finishUpload(*conn, who_.userId, id_, blobId_, static_cast<std::int64_t>(total_), s_.clock());
    // An empty id tells abandon() that the blob now belongs to a stored attachment. If
    // finishUpload() throws, the id is still set and abandon() can remove the chunks.
    blobId_.clear();
    c.noContent();
  }

  void abandon() noexcept override {
    if (blobId_.empty()) return;
    try {
      abandonUpload(*s_.db->acquire(), blobId_);
    } catch (const std::exception&) {
      // The periodic sweep removes it.
    }
    blobId_.clear();
  }

 private:
  Services& s_;
  Caller who_;
  std::string id_;
  std::string blobId_;
  std::string pending_;
  std::int64_t chunks_ = 0;
  std::size_t total_ = 0;
};

std::unique_ptr<BodySink> openUpload(Services& s, Call& c) {
  Caller who = s.caller(c);
  const std::string id = c.param(1);
  if (!isAttachmentId(id)) throw badRequest("Identificador de anexo inválido.");
  return std::make_unique<AttachmentUpload>(s, std::move(who), id);
}

void getAttachment(Services& s, Call& c) {
  const Caller who = s.caller(c);
  const std::string id = c.param(1);
  // No upload is accepted under a malformed id, so reading one gets the same 404 as an absent
  // attachment.
  if (!isAttachmentId(id)) throw notFound("Anexo não encontrado.");
  const auto file = findAttachment(*s.db->acquire(), who.userId, id);
  if (!file) throw notFound("Anexo não encontrado.");
  c.res.status = 200;
  c.res.contentType = "application/octet-stream";
  if (file->size == 0) return;
  c.res.streamSize = static_cast<std::uint64_t>(file->size);
  // The lambda may run after this function has returned, so it copies the blob id and the database
  // pointer. Each call leases a connection for one chunk only.
  c.res.stream = [db = s.db.get(), blobId = file->blobId](std::uint64_t offset, std::size_t max) {
    auto chunk = readChunk(*db->acquire(), blobId, static_cast<std::int64_t>(offset / kChunkBytes));
    // An offset may fall inside a chunk: if kChunkBytes were 10, offset 23 would read chunk 2 and
    // skip 3 bytes. A piece stops at the end of its chunk, so it can be shorter than max.
    const std::size_t skip = offset % kChunkBytes;
    if (!chunk || chunk->size() <= skip) return std::string();  // replaced meanwhile: cut short
    return chunk->substr(skip, max);
  };
}

}  // namespace

void addFileRoutes(Router& r, Services& s) {
  r.putStreamed("/v1/attachments/([^/]+)", kAttachmentMaxBytes, kAttachmentTooLarge,
                [&s](Call& c) { return openUpload(s, c); });
  r.get("/v1/attachments/([^/]+)", [&s](Call& c) { getAttachment(s, c); });

  r.put("/v1/me/avatar", kAvatarMaxBytes, [&s](Call& c) {
    const Caller who = s.caller(c);
    c.json({{"user", s.accounts->setAvatar(who, c.body)}});
  });
  r.get("/v1/me/avatar", [&s](Call& c) {
    const auto photo = s.accounts->avatar(s.caller(c));
    if (!photo) throw notFound("Sem foto de perfil.");
    c.res.setContent(photo->first, photo->second);
  });
  r.del("/v1/me/avatar", kSmallBody, [&s](Call& c) {
    c.json({{"user", s.accounts->removeAvatar(s.caller(c))}});
  });
}

}  // namespace kalamo::server
