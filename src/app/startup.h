#pragma once
// Start-up steps that run before the window opens.

#include <filesystem>
#include <optional>
#include <ostream>

namespace kalamo::app {

// The data directory, or none when it cannot be resolved.
std::optional<std::filesystem::path> dataDirectory();

// Copies the shipped packs into the data directory when needed; reports on `log`, never fails.
void runStartupHook(std::ostream& log);

}  // namespace kalamo::app
