/*
 * Turns two differently laid out devotional texts, one JSON and one pipe-separated, into lists of
 * DevotionalReading. Each parser walks its source in order, builds one reading at a time and
 * attaches the Scripture passage through parseCitation and setPassage. A citation that cannot be
 * read leaves the passage fields unset, while a malformed reading ends the parse. Checks throw
 * std::invalid_argument without knowing their place; the loops catch it and rethrow it as
 * SourceError with the reading or line number.
 */
#include "pack/sources/devotional_sources.h"

#include <array>
#include <charconv>
#include <nlohmann/json.hpp>

#include "pack/sources/json_source.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

constexpr std::string_view kEmDash = "\xE2\x80\x94";

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Accepts a field only when all of it, apart from outer blanks, is a positive decimal: "01" gives
// 1, while "24b", "0" and an empty field give nothing. The end pointer check is what rejects
// trailing characters, since from_chars stops at them without an error.
std::optional<int> number(std::string_view s) {
  s = trim(s);
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 1) return std::nullopt;
  return value;
}

// Abbreviations of the sources that the book catalogue does not list.
std::string withKnownBook(std::string_view citation) {
  if (citation.rfind("Phl ", 0) == 0) return "Phil " + std::string(citation.substr(4));
  return std::string(citation);
}

// The search resumes after the inserted text, so a replacement is not itself searched again. The
// searched text must not be empty.
void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

// Drops every <…> tag.
std::string withoutTags(std::string_view s) {
  std::string out;
  bool inTag = false;
  // The flag is set before the character is copied and cleared after it, so both brackets go with
  // the tag.
  for (char c : s) {
    if (c == '<') inTag = true;
    if (!inTag) out += c;
    if (c == '>') inTag = false;
  }
  return out;
}

void setPassage(DevotionalReading& r, const std::optional<text::PassageRef>& ref) {
  if (!ref) return;
  r.book = ref->book;
  r.chapter = ref->chapter;
  r.verseStart = ref->verseStart;
  r.verseEnd = ref->verseEnd;
}

// Paragraphs of a Morning and Evening body, separated by blank lines, without the heading line
// ("January 1st—Morning Reading") and the key verse line that open it.
std::vector<std::string> bodyParagraphs(std::string_view body, const std::string& keyverse) {
  std::vector<std::string> paragraphs;
  std::string paragraph;
  int opening = 0;  // non-empty lines seen so far
  auto flush = [&] {
    if (!paragraph.empty()) paragraphs.push_back(collapseSpaces(paragraph));
    paragraph.clear();
  };
  for (const std::string& line : splitLines(body)) {
    const std::string text = collapseSpaces(line);
    if (text.empty()) {
      flush();
      continue;
    }
    ++opening;
    // The heading is dropped only as the first non-empty line, and the key verse only among the
    // first two while nothing has been collected, so the same words later in the body stay. Lines
    // are compared after collapsing spaces, so the caller must pass the key verse collapsed too.
    if (opening == 1 && text.ends_with("Reading")) continue;
    if (opening <= 2 && paragraphs.empty() && paragraph.empty() && text == keyverse) continue;
    if (!paragraph.empty()) paragraph += ' ';
    paragraph += text;
  }
  flush();
  return paragraphs;
}

}  // namespace

std::optional<text::PassageRef> parseCitation(std::string_view citation) {
  citation = trim(citation.substr(0, citation.find(';')));
  const std::size_t comma = citation.find(',');
  auto ref = text::parseReference(withKnownBook(trim(citation.substr(0, comma))), {"en"});
  if (!ref || !ref->chapter) return std::nullopt;
  std::string_view rest = comma == std::string_view::npos ? "" : citation.substr(comma + 1);
  // For "Psa 37:23,24" the reference is read from "Psa 37:23"; with verseEnd at 23, the listed 24
  // is 23 + 1 and extends the range to 23-24. The first number that does not follow on ends the
  // loop and the range so far is kept, so "1,2,4" gives 1-2.
  while (ref->verseEnd && !rest.empty()) {
    const std::size_t next = rest.find(',');
    const auto verse = number(rest.substr(0, next));
    if (!verse || *verse != *ref->verseEnd + 1) break;
    ref->verseEnd = verse;
    rest = next == std::string_view::npos ? "" : rest.substr(next + 1);
  }
  return ref;
}

std::vector<DevotionalReading> parseSpurgeon(std::string_view json, const std::string& file) {
  const nlohmann::json doc = parseJsonSource(json, file);
  if (!doc.is_array()) throw SourceError(file, "esperada uma lista de leituras");
  std::vector<DevotionalReading> readings;
  for (std::size_t i = 0; i < doc.size(); ++i) {
    const std::string where = file + ": leitura " + std::to_string(i + 1);
    try {
      const nlohmann::json& item = doc[i];
      DevotionalReading r;
      r.month = item.at("month").get<int>();
      r.day = item.at("day").get<int>();
      if (!isCalendarDay(r.month, r.day))
        throw std::invalid_argument("data inválida: " + std::to_string(r.month) + "/" +
                                    std::to_string(r.day));
      const std::string time = item.at("time").get<std::string>();
      if (time != "am" && time != "pm")
        throw std::invalid_argument("período desconhecido: " + time);
      r.period = time == "am" ? "morning" : "evening";
      const std::string keyverse = collapseSpaces(item.at("keyverse").get<std::string>());
      r.epigraph = keyverse;
      // The last dash is used because the verse text may contain dashes of its own. The citation
      // is cut off the epigraph only when it could be read; otherwise the epigraph keeps the whole
      // line.
      if (const std::size_t dash = keyverse.rfind(kEmDash); dash != std::string::npos) {
        const auto ref = parseCitation(std::string_view(keyverse).substr(dash + kEmDash.size()));
        setPassage(r, ref);
        if (ref) r.epigraph = keyverse.substr(0, dash);
      }
      r.paragraphs = bodyParagraphs(item.at("body").get<std::string>(), keyverse);
      if (r.paragraphs.empty()) throw std::invalid_argument("leitura sem texto");
      readings.push_back(std::move(r));
    } catch (const nlohmann::json::exception& e) {
      throw SourceError(where, std::string("estrutura inesperada: ") + e.what());
    } catch (const std::invalid_argument& e) {
      throw SourceError(where, e.what());
    }
  }
  return readings;
}

namespace {

constexpr std::array<std::string_view, 12> kMonths = {
    "january", "february", "march",     "april",   "may",      "june",
    "july",    "august",   "september", "october", "november", "december"};

// "january-01" -> (1, 1).
std::optional<std::pair<int, int>> slugDay(std::string_view slug) {
  const std::size_t dash = slug.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  for (std::size_t m = 0; m < kMonths.size(); ++m) {
    if (slug.substr(0, dash) != kMonths[m]) continue;
    const auto day = number(slug.substr(dash + 1));
    if (!day || !isCalendarDay(static_cast<int>(m) + 1, *day)) return std::nullopt;
    return std::make_pair(static_cast<int>(m) + 1, *day);
  }
  return std::nullopt;
}

DevotionalReading dailyLightReading(std::string_view text, std::string_view citations) {
  constexpr std::string_view kOpen = "<strong>", kClose = "</strong>";
  DevotionalReading r;
  const std::size_t open = text.find(kOpen);
  const std::size_t close = text.find(kClose);
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    throw std::invalid_argument("leitura sem versículo-chave em <strong>");
  r.epigraph =
      collapseSpaces(withoutTags(text.substr(open + kOpen.size(), close - open - kOpen.size())));
  std::string rest(text.substr(close + kClose.size()));
  // Separators become line breaks before the split, so each quotation becomes a paragraph; the
  // separator right after the key verse yields an empty line, which the loop skips.
  replaceAll(rest, "+ +", "\n");
  replaceAll(rest, " -- ", " \xE2\x80\x94 ");
  for (const std::string& line : splitLines(rest)) {
    std::string paragraph = collapseSpaces(withoutTags(line));
    if (paragraph.empty()) continue;
    // Taken before the push, so the size is the index the paragraph is about to get: 0 for the
    // first.
    r.verseIndexes.push_back(static_cast<int>(r.paragraphs.size()));
    r.paragraphs.push_back(std::move(paragraph));
  }
  if (r.epigraph.empty() || r.paragraphs.empty()) throw std::invalid_argument("leitura vazia");
  setPassage(r, parseCitation(citations));
  return r;
}

}  // namespace

std::vector<DevotionalReading> parseDailyLight(std::string_view psv, const std::string& file) {
  std::vector<DevotionalReading> readings;
  const std::vector<std::string> lines = splitLines(psv);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    // Blank lines are passed over but still counted, so n + 1 stays the line number in the file.
    if (collapseSpaces(lines[n]).empty()) continue;
    std::vector<std::string_view> fields;
    std::string_view line = lines[n];
    // The exit is in the middle so that the text after the last bar is stored too: five bars give
    // six fields, and a line ending in a bar gives an empty last field. The fields are views into
    // lines[n], which outlives them.
    for (std::size_t bar = line.find('|');; bar = line.find('|')) {
      fields.push_back(line.substr(0, bar));
      if (bar == std::string_view::npos) break;
      line.remove_prefix(bar + 1);
    }
    try {
      if (fields.size() != 6)
        throw std::invalid_argument("esperados 6 campos separados por |, encontrados " +
                                    std::to_string(fields.size()));
      const auto day = slugDay(trim(fields[1]));
      if (!day) throw std::invalid_argument("dia desconhecido: " + std::string(fields[1]));
      for (const auto& [period, text, refs] : {std::tuple{"morning", fields[2], fields[3]},
                                               std::tuple{"evening", fields[4], fields[5]}}) {
        DevotionalReading r = dailyLightReading(text, refs);
        r.month = day->first;
        r.day = day->second;
        r.period = period;
        readings.push_back(std::move(r));
      }
    } catch (const std::invalid_argument& e) {
      throw SourceError(file, n + 1, e.what());
    }
  }
  if (readings.empty()) throw SourceError(file, "nenhuma leitura");
  return readings;
}

}  // namespace kalamo::pack
