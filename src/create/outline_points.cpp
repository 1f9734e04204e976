/*
 * Reads an outline line by line, strips the list marker and emphasis from each line, and decides
 * whether what is left is a heading or a point. A heading opens a section, and later points go to
 * the last section opened. The decision needs the marker kind as well as the cleaned text, so the
 * marker is measured first.
 */
#include "create/outline_points.h"

#include <cstddef>

#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::create {

namespace {

enum class Marker { none, bullet, number, letter };

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of the marker at the start of `line` including the white space after it, or 0.
std::size_t markerLength(std::string_view line, Marker& kind) {
  std::size_t n = 0;
  kind = Marker::none;
  for (std::string_view bullet : {"-", "*", "\u2022", "\u2013"}) {
    if (startsWith(line, bullet)) {
      n = bullet.size();
      kind = Marker::bullet;
      break;
    }
  }
  if (kind == Marker::none) {
    std::size_t digits = 0;
    while (digits < line.size() && isAsciiDigit(line[digits])) ++digits;
    // The digits must be followed by "." or ")": "12. Tema" gives 3 bytes here, before the spaces
    // are added.
    if (digits > 0 && digits < line.size() && (line[digits] == '.' || line[digits] == ')')) {
      n = digits + 1;
      kind = Marker::number;
    } else if (line.size() > 1 && isAsciiLetter(line[0]) && (line[1] == '.' || line[1] == ')')) {
      n = 2;
      kind = Marker::letter;
    }
  }
  if (kind == Marker::none) return 0;
  // A marker counts only with white space after it, so "3.5 milhões" and "**Tema**" keep their
  // first characters.
  const std::size_t space = text::spaceAt(line, n);
  if (space == 0) {
    kind = Marker::none;
    return 0;
  }
  std::size_t end = n;
  while (std::size_t s = text::spaceAt(line, end)) end += s;
  return end;
}

std::string withoutEmphasis(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '`') continue;
    // Only doubled "**" and "__" are dropped; a single one stays, so "nome_curto" is unchanged.
    if ((s[i] == '*' || s[i] == '_') && i + 1 < s.size() && s[i + 1] == s[i]) {
      ++i;
      continue;
    }
    out.push_back(s[i]);
  }
  return out;
}

bool headingLine(std::string_view line) {
  std::size_t hashes = 0;
  while (hashes < line.size() && line[hashes] == '#') ++hashes;
  return hashes > 0 && text::spaceAt(line, hashes) > 0;
}

constexpr std::size_t kShortLine = 60;

}  // namespace

std::vector<OutlineSection> outlineSections(std::string_view outline) {
  std::vector<OutlineSection> sections;
  std::size_t pos = 0;
  // The last line sets the position to size + 1, which ends the loop even without a final newline.
  while (pos <= outline.size()) {
    std::size_t end = outline.find('\n', pos);
    if (end == std::string_view::npos) end = outline.size();
    const std::string_view line = text::trimSpaces(outline.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty()) continue;

    Marker marker = Marker::none;
    std::string_view rest = line.substr(markerLength(line, marker));
    std::string cleaned = withoutEmphasis(rest);
    std::string_view body = cleaned;
    while (!body.empty() && body.front() == '#') body.remove_prefix(1);
    const std::string item(text::trimSpaces(body));
    if (item.empty()) continue;

    const std::size_t length = text::utf16Length(item);
    // Three ways to be a heading: "#" marks followed by a space, a short unmarked line without
    // closing punctuation, or a short numbered line ending in ":". So "1. Temas:" opens the
    // section "Temas", while "1. Temas" is a point. Bulleted and lettered lines stay points
    // whatever their length.
    const bool heading = headingLine(line) ||
                         (marker == Marker::none && length <= kShortLine && !endsWith(item, ".") &&
                          !endsWith(item, "!") && !endsWith(item, "?")) ||
                         (marker == Marker::number && length <= kShortLine && endsWith(item, ":"));
    if (heading) {
      std::string title = item;
      if (endsWith(title, ":")) title.pop_back();
      title = std::string(text::trimSpaces(title));
      // An item that is just ":" would leave an empty title, so the item itself is used.
      sections.push_back({title.empty() ? item : title, {}});
    } else {
      if (sections.empty()) sections.push_back({"Esboço", {}});
      sections.back().points.push_back(item);
    }
  }
  // Runs last, because a heading's points are known only once the following lines are read; of two
  // headings in a row, the first is dropped.
  std::erase_if(sections, [](const OutlineSection& s) { return s.points.empty(); });
  return sections;
}

}  // namespace kalamo::create
