/*
 * Sorts attachments into images and audio by media type, and falls back on a table of extensions
 * when only a file name is known.
 */
#include "data/attachment_media.h"

#include <array>
#include <utility>

namespace kalamo::data {
namespace {

// The 14 must match the number of rows: a larger count would leave empty pairs at the end, and a
// name ending in a dot would match one of them.
constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kByExtension = {{
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"png", "image/png"},
    {"webp", "image/webp"},
    {"gif", "image/gif"},
    {"m4a", "audio/mp4"},
    {"mp4", "audio/mp4"},
    {"aac", "audio/mp4"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"oga", "audio/ogg"},
    {"opus", "audio/ogg"},
    {"wav", "audio/wav"},
    {"webm", "audio/webm"},
}};

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (auto& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

bool isAttachmentKind(std::string_view kind) { return kind == "image" || kind == "audio"; }

std::optional<std::string> attachmentKindForMime(std::string_view mime) {
  if (mime.starts_with("image/")) return "image";
  if (mime.starts_with("audio/")) return "audio";
  return std::nullopt;
}

std::optional<std::string> mimeForFileName(std::string_view name) {
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::nullopt;
  // Table keys are lower case, so "foto.JPG" is looked up as "jpg"; a name ending in a dot gives
  // an empty extension, which matches no row.
  const auto extension = asciiLower(name.substr(dot + 1));
  for (const auto& [ext, mime] : kByExtension)
    if (ext == extension) return std::string(mime);
  return std::nullopt;
}

}  // namespace kalamo::data
