#pragma once
// Where the user's data lives. KALAMO_DATA_DIR, when set, is used as it is (never checked or
// created); otherwise the folder "app.kalamo.desktop" in the platform's application-data folder
// (%APPDATA% on Windows, $XDG_DATA_HOME or ~/.local/share elsewhere). Nothing here creates
// folders: the commands that write create what they need.

#include <filesystem>
#include <string>

namespace kalamo::host {

inline constexpr const char* kAppIdentifier = "app.kalamo.desktop";
inline constexpr const char* kDataDirVariable = "KALAMO_DATA_DIR";

// The default data directory; throws HostError when the platform folder cannot be determined.
std::filesystem::path default_data_dir();
// The data directory in force; throws HostError with the resolution failure text.
std::filesystem::path resolve_data_dir();
// True when `dir` is, component by component, the default data directory (false when the
// default cannot be determined).
bool is_default_data_dir(const std::filesystem::path& dir);

// The `data_dir_path` command: the data directory as display text.
std::string data_dir_path();

// A path as UTF-8 display text, invalid bytes replaced by U+FFFD.
std::string display_path(const std::filesystem::path& path);

}  // namespace kalamo::host
