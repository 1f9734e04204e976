/*
 * Turns the page's JSON file object into a FileToAttach, and stored bytes back into base64 for
 * display. Field types, duration and encoded length are checked before decoding, so a bad request
 * fails before the study data or the blob store is touched.
 */
#include "api/methods/attachment_file_methods.h"

#include "api/base64.h"
#include "api/methods/registrar.h"
#include "data/attachment_limit.h"
#include "data/attachments/attach_file.h"

namespace kalamo::api {
namespace {

// Base64 of a file over the limit is refused before it is decoded.
constexpr std::size_t kLargestEncodedFile = (data::kAttachmentMaxBytes + 2) / 3 * 4;

data::FileToAttach readFile(const ArgReader& a) {
  const json& file = a.object(0);
  // An absent or null field reads as an empty string; any other non-text value is refused.
  const auto text = [&](const char* name) {
    const auto it = file.find(name);
    if (it == file.end() || it->is_null()) return std::string();
    if (!it->is_string())
      throw ArgumentError(std::string("O campo ") + name + " de attachFile deve ser um texto.");
    return it->get<std::string>();
  };
  data::FileToAttach out;
  out.name = text("name");
  out.mime = text("mime");
  out.defaultMime = text("defaultMime");
  const std::string encoded = text("data");
  const auto duration = file.find("durationMs");
  if (duration != file.end() && !duration->is_null()) {
    // Milliseconds that fit in a whole number of JavaScript (a recording's elapsed time).
    const double ms = duration->is_number() ? duration->get<double>() : -1;
    // A value that is not a number arrives here as -1 and is refused. The upper bound also keeps
    // the cast below in range; it drops fractions, so 1234.9 becomes 1234.
    if (!(ms >= 0 && ms <= 9e15))
      throw ArgumentError("O campo durationMs de attachFile deve ser um número de milissegundos.");
    out.durationMs = static_cast<std::int64_t>(ms);
  }
  if (encoded.size() > kLargestEncodedFile) {
    // The size the file would have, for the message; the bytes are never decoded.
    const auto size = static_cast<std::int64_t>(encoded.size() / 4 * 3);
    // The size counts padding as data, so it can be slightly high: a 10-byte file encodes to 16
    // characters and is reported as 12.
    throw std::invalid_argument(data::namedAttachmentTooLargeMessage(out.name, size));
  }
  std::optional<std::string> bytes = decodeBase64(encoded);
  if (!bytes) throw ArgumentError("O arquivo enviado a attachFile não está em base64.");
  out.bytes = std::move(*bytes);
  return out;
}

}  // namespace

// Both methods hold a reference to the store, so it must outlive them.
void addAttachmentFileMethods(Registrar& def, data::BlobStore& blobs) {
  def(
      "attachFile",
      [&blobs](data::StudyData& d, const data::FileToAttach& file) {
        return data::attachFile(d, blobs, file);
      },
      [](const ArgReader& a, std::size_t) { return readFile(a); });
  def.plain("attachments.getBlob", [&blobs](const ArgReader& a) -> json {
    const auto blob = blobs.getBlob(a.text(0));
    if (!blob) return nullptr;
    return {{"mime", blob->mime}, {"data", encodeBase64(blob->bytes)}};
  });
}

}  // namespace kalamo::api
