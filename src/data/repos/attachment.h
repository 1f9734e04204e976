#pragma once
// The record of an image or audio file attached to a note. The bytes live in the attachment blob
// store; a note refers to the file by a link whose target is "anexo:" + id.

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::data {

struct Attachment {
  std::string id;    // 6-64 of A-Z a-z 0-9 _ -; new ones 16 of a-z 0-9
  std::string kind;  // image | audio
  std::string mime;
  std::string name;                        // for display
  std::int64_t size = 0;                   // bytes
  std::optional<std::int64_t> durationMs;  // audio only
  std::string sha256;                      // hex digest of the bytes
  std::int64_t createdAt = 0;
  std::int64_t updatedAt = 0;
  bool operator==(const Attachment&) const = default;
};

// What `add` takes; without an id a new one is made, a blank name becomes "Imagem" or "Áudio".
struct AttachmentInput {
  std::optional<std::string> id;
  std::string mime;
  std::string name;
  std::int64_t size = 0;
  std::optional<std::int64_t> durationMs;
  std::string sha256;
};

// A live record with what the attachment transfer needs to know about it.
struct AttachmentState {
  Attachment record;
  bool uploaded = false;    // this device confirmed the bytes are on the server
  bool referenced = false;  // a live note links to it
  bool operator==(const AttachmentState&) const = default;
};

struct AttachmentSyncState {
  std::vector<AttachmentState> live;  // oldest first
  std::vector<std::string> deleted;   // ids of tombstoned records
};

// {id, kind, mime, name, size, durationMs, sha256, createdAt, updatedAt}
void to_json(nlohmann::json& j, const Attachment& a);
// The record's fields plus `uploaded` and `referenced`.
void to_json(nlohmann::json& j, const AttachmentState& s);
void to_json(nlohmann::json& j, const AttachmentSyncState& s);
// Reading refuses values of the wrong type with a Portuguese message.
void from_json(const nlohmann::json& j, AttachmentInput& input);

}  // namespace kalamo::data
