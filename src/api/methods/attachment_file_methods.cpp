#include "api/methods/attachment_file_methods.h"

#include <openssl/evp.h>

#include "api/methods/registrar.h"
#include "data/attachment_limit.h"
#include "data/attachments/attach_file.h"

namespace kalamo::api {
namespace {

// Strict base64: whole quartets of the standard alphabet, "=" only as padding.
std::string decodeBase64(const std::string& text, const std::string& method) {
  const auto refuse = [&] {
    return ArgumentError("O arquivo enviado a " + method + " não está em base64.");
  };
  if (text.size() % 4 != 0) throw refuse();
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) throw refuse();
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::string encodeBase64(std::string_view bytes) {
  std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Base64 of a file over the limit is refused before it is decoded.
constexpr std::size_t kLargestEncodedFile = (data::kAttachmentMaxBytes + 2) / 3 * 4;

data::FileToAttach readFile(const ArgReader& a) {
  const json& file = a.object(0);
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
    if (!duration->is_number())
      throw ArgumentError("O campo durationMs de attachFile deve ser um número.");
    out.durationMs = static_cast<std::int64_t>(duration->get<double>());
  }
  if (encoded.size() > kLargestEncodedFile) {
    // The size the file would have, for the message; the bytes are never decoded.
    const auto size = static_cast<std::int64_t>(encoded.size() / 4 * 3);
    throw std::invalid_argument(data::namedAttachmentTooLargeMessage(out.name, size));
  }
  out.bytes = decodeBase64(encoded, "attachFile");
  return out;
}

}  // namespace

void addAttachmentFileMethods(MethodTable& table, data::StudyService& service,
                              data::BlobStore& blobs) {
  Registrar def(table, service);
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
