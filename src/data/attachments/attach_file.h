#pragma once
// Attaching a file to a note: the checks, the record, then the bytes in this device's store.

#include <cstdint>
#include <optional>
#include <string>

#include "data/attachments/blob_store.h"
#include "data/repos/attachment.h"
#include "data/study_data.h"

namespace kalamo::data {

struct FileToAttach {
  std::string name;
  std::string mime;  // empty: taken from the name's extension, else defaultMime
  std::string defaultMime;
  std::string bytes;
  std::optional<std::int64_t> durationMs;
};

// Refuses (std::invalid_argument, Portuguese message naming the file) a type that is neither an
// image nor an audio file, a file over the size limit, an empty file and an "image" whose bytes
// are not one. Otherwise records it with its SHA-256 (addAttachment) and stores the bytes under
// the new id, not yet uploaded. When the bytes cannot be stored the record stays (it shows as
// not on this device) and the storage error is raised.
Attachment attachFile(StudyData& data, BlobStore& blobs, const FileToAttach& file);

// Whether the bytes start like an image of a format a page can show (PNG, JPEG, GIF, WebP, BMP,
// AVIF/HEIC).
bool looksLikeImage(std::string_view bytes);

}  // namespace kalamo::data
