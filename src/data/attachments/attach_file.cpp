/*
 * Turns a chosen file into an attachment. The media type is settled first, since the later checks
 * depend on it; then come the size and content checks, and only a file that passes them all gets a
 * record and has its bytes stored.
 */
#include "data/attachments/attach_file.h"

#include <stdexcept>

#include "data/attachment_limit.h"
#include "data/attachment_media.h"
#include "data/attachments/sha256_hex.h"
#include "data/services/attachments.h"

namespace kalamo::data {

bool looksLikeImage(std::string_view b) {
  // Compares lengths first, so a file shorter than a signature simply fails to match.
  const auto at = [&](std::size_t pos, std::string_view magic) {
    return b.size() >= pos + magic.size() && b.substr(pos, magic.size()) == magic;
  };
  // RIFF and ftyp files are containers that hold other formats too, so the format code at byte 8
  // must match as well.
  return at(0, "\x89PNG\r\n\x1a\n") || at(0, "\xff\xd8\xff") || at(0, "GIF87a") ||
         at(0, "GIF89a") || (at(0, "RIFF") && at(8, "WEBP")) || at(0, "BM") ||
         (at(4, "ftyp") && (at(8, "avif") || at(8, "heic") || at(8, "heix") || at(8, "mif1")));
}

Attachment attachFile(StudyData& data, BlobStore& blobs, const FileToAttach& file) {
  const std::string quoted = "“" + file.name + "”";
  std::string mime = file.mime;
  if (mime.empty()) mime = mimeForFileName(file.name).value_or(file.defaultMime);
  if (!attachmentKindForMime(mime))
    throw std::invalid_argument(quoted + " não é uma imagem nem um áudio.");
  const auto size = static_cast<std::int64_t>(file.bytes.size());
  if (size > kAttachmentMaxBytes)
    throw std::invalid_argument(namedAttachmentTooLargeMessage(file.name, size));
  if (size == 0) throw std::invalid_argument(quoted + " está vazio.");
  if (mime.starts_with("image/") && !looksLikeImage(file.bytes))
    throw std::invalid_argument(quoted + " não é uma imagem que dê para mostrar.");

  AttachmentInput input;
  input.mime = mime;
  input.name = file.name;
  input.size = size;
  input.durationMs = file.durationMs;
  input.sha256 = sha256Hex(file.bytes);
  // The record comes first because its id names the stored file.
  Attachment record = addAttachment(data, input);
  blobs.putBlob(record.id, file.bytes, record.mime);
  return record;
}

}  // namespace kalamo::data
