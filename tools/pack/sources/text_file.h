#pragma once
// Reading source files: whole text or lines, with a leading byte-order mark and carriage returns
// removed, and a Portuguese error naming the file when it cannot be read.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::pack {

std::string readTextFile(const std::filesystem::path& path);
std::vector<std::string> splitLines(std::string_view text);
inline std::vector<std::string> readLines(const std::filesystem::path& path) {
  return splitLines(readTextFile(path));
}

// The pieces between separators ("a/b/" -> "a", "b", ""); views into `text`.
std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator);

// Whitespace runs folded to one space, ends trimmed.
std::string collapseSpaces(std::string_view text);

}  // namespace kalamo::pack
