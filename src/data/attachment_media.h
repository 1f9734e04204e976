#pragma once
// What can be attached to a note: images and audio, told apart by media type. When the system
// gives no media type for a chosen file, the interface derives one from the file name.

#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data {

// The kinds of attachment: "image" and "audio".
bool isAttachmentKind(std::string_view kind);

// "image" for image/..., "audio" for audio/..., nothing for any other media type.
std::optional<std::string> attachmentKindForMime(std::string_view mime);

// Media type by the extension after the last dot, ignoring case (jpg, png, webp, gif, m4a, mp3,
// ogg, wav, webm and their aliases); nothing for another extension or none.
std::optional<std::string> mimeForFileName(std::string_view name);

}  // namespace kalamo::data
