/*
 * Loads source files as bytes and cuts text into lines, fields or single-spaced strings for the
 * parsers. Lines are copies, but fields are views, so the text they were cut from must outlive
 * them.
 */
#include "pack/sources/text_file.h"

#include <fstream>
#include <sstream>

#include "pack/sources/source_error.h"

namespace kalamo::pack {

std::string readTextFile(const std::filesystem::path& path) {
  // Binary mode keeps line endings as stored; splitLines removes the carriage returns.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SourceError(path.string(), "arquivo não encontrado ou ilegível");
  std::ostringstream buffer;
  buffer << in.rdbuf();
  std::string text = std::move(buffer).str();
  // Left in place, the mark would stick to the first field of the first line.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return text;
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A final newline adds no extra line: "a\n" gives just "a". Blank lines in the middle are
    // kept, so index plus one is still the file's line number.
    if (end == text.size() && line.empty()) break;
    lines.emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string_view> splitOn(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  // Returns at least one piece, even for empty text. The separator must not be empty, because the
  // search advances by its length.
  while (true) {
    const std::size_t end = text.find(separator, start);
    out.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return out;
    start = end + separator.size();
  }
}

std::string collapseSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool space = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // The space is only noted here and written before the next visible character, so none
      // appears at either end: " a \n b " becomes "a b".
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

}  // namespace kalamo::pack
