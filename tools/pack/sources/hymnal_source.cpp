/*
 * Reads one hymn from Markdown in a single pass over its lines. Outside the text block the pass
 * picks up the heading and the table rows; inside it, it only collects lines, which parseStanzas
 * then groups into verses and refrains. Refrains are written out wherever they are marked to be
 * sung again, so the stanza list is in singing order. Missing parts are checked after the pass,
 * since the block and the table may come in either order.
 */
#include "pack/sources/hymnal_source.h"

#include <charconv>
#include <optional>

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

// "12." -> 12.
std::optional<int> stanzaNumber(std::string_view line) {
  if (line.size() < 2 || line.back() != '.') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size() - 1, value);
  // Everything before the final dot must be the number, so "12a." is a line of text.
  if (ec != std::errc() || end != line.data() + line.size() - 1 || value < 1) return std::nullopt;
  return value;
}

// The value of a "Key | value |" row of the facts table; "-" and "undefined" are no value.
std::string tableValue(const std::string& line, std::string_view key) {
  if (line.rfind(key, 0) != 0) return {};
  std::string_view rest = std::string_view(line).substr(key.size());
  const std::size_t bar = rest.find('|');
  // Only blanks may stand between key and bar, so a row whose first cell merely begins with the
  // key does not match.
  if (bar == std::string_view::npos || collapseSpaces(rest.substr(0, bar)) != "") return {};
  rest.remove_prefix(bar + 1);
  std::string value = collapseSpaces(rest.substr(0, rest.find('|')));
  if (value == "-" || value == "undefined") return {};
  return value;
}

// Removes a trailing "[Chorus]" or "[Refrain]" from the line; true when there was one.
bool takeRefrainMark(std::string& line) {
  for (std::string_view mark : {"[Chorus]", "[Refrain]"}) {
    if (line.ends_with(mark)) {
      line = collapseSpaces(line.substr(0, line.size() - mark.size()));
      return true;
    }
  }
  return false;
}

std::vector<Stanza> parseStanzas(const std::vector<std::string>& lines) {
  std::vector<Stanza> stanzas;
  std::optional<Stanza> chorus;  // the last refrain, sung again where a stanza is marked
  Stanza current;
  bool repeat = false;
  auto flush = [&] {
    if (!current.lines.empty()) {
      // The refrain is copied before the stanza is moved away. For a verse, a chorus and a second
      // verse marked [Chorus], the list becomes verse, chorus, verse, chorus; a mark before any
      // refrain has been read adds nothing.
      if (current.kind == "chorus") chorus = current;
      stanzas.push_back(std::move(current));
      if (repeat && chorus) stanzas.push_back(*chorus);
    }
    current = Stanza{};
    repeat = false;
  };
  for (const std::string& raw : lines) {
    std::string line = collapseSpaces(raw);
    if (line.empty()) {
      flush();
      continue;
    }
    // A label counts only at the start of a stanza; later on, a line such as "2." is text.
    if (current.lines.empty() && current.kind.empty()) {
      if (const auto n = stanzaNumber(line)) {
        current.kind = "verse";
        current.number = n;
        continue;
      }
      if (line == "Chorus:" || line == "Refrain:") {
        current.kind = "chorus";
        continue;
      }
    }
    if (current.kind.empty()) current.kind = "verse";
    if (takeRefrainMark(line)) repeat = true;
    // A line that held only the mark is empty by now and adds no text.
    if (!line.empty()) current.lines.push_back(std::move(line));
  }
  flush();
  return stanzas;
}

}  // namespace

Hymn parseChristInSongHymn(std::string_view markdown, const std::string& file) {
  const std::vector<std::string> lines = splitLines(markdown);
  Hymn hymn;
  std::string heading;
  std::vector<std::string> text;
  std::optional<std::size_t> blockStart;
  bool blockClosed = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (blockStart && !blockClosed) {
      if (line.rfind("```", 0) == 0)
        blockClosed = true;
      else
        text.push_back(line);
      continue;
    }
    if (line.rfind("```txt", 0) == 0 && !blockStart) {
      blockStart = n + 1;
    } else if (line.rfind("## ", 0) == 0 && heading.empty()) {
      heading = collapseSpaces(line.substr(3));
      const std::size_t dot = heading.find(". ");
      int number = 0;
      const auto [end, ec] =
          std::from_chars(heading.data(), heading.data() + heading.size(), number);
      // The first ". " must directly follow the digits: in "234. MY SONG" reading stops at index
      // 3, where the dot is, and the title starts at 5.
      if (ec != std::errc() || dot == std::string::npos || end != heading.data() + dot ||
          number < 1)
        throw SourceError(file, n + 1, "título sem número do hino: " + heading);
      hymn.number = number;
      hymn.title = heading.substr(dot + 2);
    } else if (auto v = tableValue(line, "Title"); !v.empty()) {
      // Whichever comes later in the file, this row or the heading, sets the title.
      hymn.title = v;
    } else if (auto a = tableValue(line, "Author"); !a.empty()) {
      hymn.author = a;
    } else if (auto t = tableValue(line, "Texts"); !t.empty()) {
      hymn.subtitle = t;
    }
  }
  if (heading.empty()) throw SourceError(file, "falta o título numerado (## 1. TÍTULO)");
  if (!blockStart) throw SourceError(file, "falta o bloco ```txt com a letra");
  if (!blockClosed) throw SourceError(file, *blockStart, "bloco ```txt sem fim");
  hymn.stanzas = parseStanzas(text);
  if (hymn.stanzas.empty()) throw SourceError(file, *blockStart, "hino sem estrofes");
  return hymn;
}

}  // namespace kalamo::pack
