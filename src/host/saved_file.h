#pragma once
// Files the program makes for the user (decks, cards, sync files, annotation images), written
// into a folder the user knows, usually Downloads. A file already there is never overwritten:
// the new one is named "name (2).ext", "name (3).ext" and so on.

#include <filesystem>
#include <string>
#include <string_view>

namespace kalamo::host {

// The name as one plain file name: no folder separators, no characters file systems refuse,
// no leading dots (no hidden file, no ".."), no trailing dots or spaces; at most 180 bytes,
// keeping the extension. Nothing left gives "arquivo".
std::string plainFileName(std::string_view name);

// The user's Downloads folder: $XDG_DOWNLOAD_DIR, else the home folder's "Downloads". The
// desktop program asks the platform instead.
std::filesystem::path downloadsFolder();

// Writes `bytes` into `folder` (created when missing) under plainFileName(name), or the first
// free "name (n).ext"; returns the full path. Fails with a Portuguese message.
std::filesystem::path saveNewFile(const std::filesystem::path& folder, std::string_view name,
                                  std::string_view bytes);

}  // namespace kalamo::host
