/*
 * Turns attachment records into JSON and reads the JSON of a new attachment into an
 * AttachmentInput. Writing builds outwards from the record: the state form is the record's own
 * object with two flags added. Reading takes one field after another and throws ValidationError at
 * the first unusable value, so the input can be left partly filled. The media type and the size
 * limits are not judged here but in AttachmentsRepo::add.
 */
#include "data/repos/attachment.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "data/repos/record_json.h"
#include "data/validation_error.h"
#include "data/whole_number.h"

namespace kalamo::data {

using nlohmann::json;
using record_json::display;
using record_json::field;

void to_json(json& j, const Attachment& a) {
  j = json{{"id", a.id},
           {"kind", a.kind},
           {"mime", a.mime},
           {"name", a.name},
           {"size", a.size},
           {"durationMs", a.durationMs ? json(*a.durationMs) : json(nullptr)},
           {"sha256", a.sha256},
           {"createdAt", a.createdAt},
           {"updatedAt", a.updatedAt}};
}

void to_json(json& j, const AttachmentState& s) {
  // Has to come first: it assigns a whole new object to j, so flags set before it would be lost.
  to_json(j, s.record);
  j["uploaded"] = s.uploaded;
  j["referenced"] = s.referenced;
}

void to_json(json& j, const AttachmentSyncState& s) {
  j = json{{"live", s.live}, {"deleted", s.deleted}};
}

void from_json(const json& j, AttachmentInput& in) {
  if (!j.is_object()) throw ValidationError("Anexo inválido: " + display(j));
  const json& id = field(j, "id");
  if (!id.is_null() && !id.is_string())
    throw ValidationError("Identificador de anexo inválido: " + display(id));
  in.id = id.is_string() ? std::optional(id.get<std::string>()) : std::nullopt;
  in.mime = record_json::textOr(field(j, "mime"));
  in.name = record_json::textOr(field(j, "name"));
  const json& size = field(j, "size");
  const auto bytes = wholeNumber(size);
  if (!bytes) throw ValidationError("Tamanho de arquivo inválido: " + display(size));
  in.size = *bytes;
  const json& duration = field(j, "durationMs");
  // Cleared explicitly, so a reused input does not keep an old duration when the field is null.
  in.durationMs = std::nullopt;
  if (!duration.is_null()) {
    // Recorders report fractional milliseconds; the column holds whole ones.
    const double ms = duration.is_number() ? duration.get<double>() : -1;
    // The negated range also catches NaN, and the -1 given to a non-number fails the same way. The
    // upper bound keeps llround within 64 bits; 1234.5 is stored as 1235.
    if (!(ms >= 0 && ms < 9e15)) throw ValidationError("Duração inválida: " + display(duration));
    in.durationMs = std::llround(ms);
  }
  in.sha256 = record_json::textOr(field(j, "sha256"));
}

}  // namespace kalamo::data
