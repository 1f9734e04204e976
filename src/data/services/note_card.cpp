/*
 * Reduces a note's Markdown body to plain text and packs it, with the formatted passage, into
 * cards that convert to JSON. Preview and plain text share the replacement of note links and then
 * part ways: the preview strips marks, keeps one line and cuts it by UTF-16 length, while the
 * plain text runs regex passes over the whole body and collapses white space. The scanning is done
 * on UTF-8 bytes and tests only for ASCII characters, so multi-byte characters pass through whole.
 */
#include "data/services/note_card.h"

#include <nlohmann/json.hpp>
#include <regex>

#include "data/services/sermon_label.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/spaces.h"
#include "text/unicode_text.h"
#include "text/utf16.h"

namespace kalamo::data {

namespace {

constexpr std::size_t kPreviewLimit = 90;

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// Length of the note link [[target]] or [[target|label]] starting at `pos` (0 when there is
// none there), with the text that replaces it.
std::size_t linkAt(std::string_view body, std::size_t pos, std::string& replacement) {
  // compare shortens its count at the end of the body, so a lone [ as last byte is just no match.
  // `pos` must not exceed the body's size, or compare throws.
  if (body.compare(pos, 2, "[[") != 0) return 0;
  std::size_t i = pos + 2;
  const std::size_t targetStart = i;
  while (i < body.size() && body[i] != '[' && body[i] != ']' && body[i] != '|' &&
         !isLineBreak(body[i]))
    ++i;
  // An empty target is refused, so [[]] and [[|x]] stay as written.
  if (i == targetStart || i >= body.size()) return 0;
  const std::string_view target = body.substr(targetStart, i - targetStart);
  std::string_view label;
  if (body[i] == '|') {
    const std::size_t labelStart = ++i;
    while (i < body.size() && body[i] != '[' && body[i] != ']' && !isLineBreak(body[i])) ++i;
    label = body.substr(labelStart, i - labelStart);
  }
  if (body.compare(i, 2, "]]") != 0) return 0;
  replacement = std::string(label.empty() ? target : label);
  // For [[Rm 8|x]] at 0 the label starts at 7, `i` stops at 8 and the length is 10.
  return i + 2 - pos;
}

std::string withoutLinks(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  std::string replacement;
  for (std::size_t i = 0; i < body.size();) {
    if (const std::size_t n = linkAt(body, i, replacement); n > 0) {
      out += replacement;
      i += n;
    } else {
      out += body[i++];
    }
  }
  return out;
}

std::string withoutMarkdownMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '#' && c != '*' && c != '_' && c != '>' && c != '`') out += c;
  return out;
}

// The line without its leading run of quote, heading and list marks (> # - * digits . space).
std::string_view withoutLineMarks(std::string_view line) {
  // Any mix of these marks counts as one run: "> - 1. Fé" leaves "Fé".
  std::size_t i = 0;
  while (i < line.size() &&
         (line[i] == '>' || line[i] == '#' || line[i] == '-' || line[i] == '*' || line[i] == '.' ||
          line[i] == ' ' || (line[i] >= '0' && line[i] <= '9')))
    ++i;
  return line.substr(i);
}

}  // namespace

std::string notePlainText(std::string_view body) {
  static const std::regex embed(R"(!\[\[[^\]\n]*\]\]|!\[[^\]\n]*\]\([^)\n]*\))");
  static const std::regex markdownLink(R"(\[([^\]\n]*)\]\([^)\n]*\))");
  static const std::regex underline("</?u>");
  // Embeds go first: withoutLinks would turn ![[a.png]] into "!a.png", and the Markdown link pass
  // would leave the "!" and the label of ![x](y).
  const std::string linked = std::regex_replace(
      withoutLinks(std::regex_replace(std::string(body), embed, "")), markdownLink, "$1");
  std::string lines;
  std::size_t start = 0;
  while (start <= linked.size()) {
    std::size_t end = start;
    while (end < linked.size() && !isLineBreak(linked[end])) ++end;
    lines += withoutLineMarks(std::string_view(linked).substr(start, end - start));
    // The space keeps the last word of one line apart from the first word of the next; doubled
    // ones, as from \r\n, collapse below.
    lines += ' ';
    start = end + 1;
  }
  std::string out;
  bool space = false;
  for (char c : std::regex_replace(lines, underline, "")) {
    if (c == '=' || c == '*' || c == '_' || c == '`' || c == '~') continue;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
      // A space is only noted here and written before the next kept character, so none appears at
      // either end. Marks skipped above leave the flag alone: "a * b" gives "a b".
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

std::string notePreview(const Note& note) {
  if (text::trimSpaces(note.body).empty()) return sermonLabel(note);
  const std::string linked(text::trimSpaces(withoutLinks(note.body)));
  const std::string unmarked = withoutMarkdownMarks(linked);
  // Trimmed again because removing marks can expose a space: "# Fé" has become " Fé".
  std::string_view line = text::trimSpaces(unmarked);
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (isLineBreak(line[i])) {
      line = line.substr(0, i);
      break;
    }
  }
  std::u16string units = text::utf16Of(line);
  if (units.size() <= kPreviewLimit) return std::string(line);
  // 89 units plus the one-unit "…" make exactly the limit of 90.
  units.resize(kPreviewLimit - 1);
  // Never leave half a surrogate pair at the cut.
  if (!units.empty() && units.back() >= 0xD800 && units.back() <= 0xDBFF) units.pop_back();
  return text::utf8Of(units) + "…";
}

NoteCard noteCard(const Note& note, std::string_view lang) {
  const text::PassageRef ref{static_cast<int>(note.book), static_cast<int>(note.chapter),
                             static_cast<int>(note.verseStart), static_cast<int>(note.verseEnd)};
  // Filled by position; the last three share a type, so a swapped pair would still compile.
  return NoteCard{note.id,           text::displayReference(text::formatReference(ref, lang)),
                  notePreview(note), note.book,
                  note.chapter,      note.verseStart};
}

std::vector<NoteCard> noteCards(const std::vector<Note>& notes, std::string_view lang) {
  std::vector<NoteCard> cards;
  cards.reserve(notes.size());
  for (const Note& note : notes) cards.push_back(noteCard(note, lang));
  return cards;
}

void to_json(nlohmann::json& j, const NoteCard& card) {
  j = nlohmann::json{{"id", card.id},     {"title", card.title},     {"preview", card.preview},
                     {"book", card.book}, {"chapter", card.chapter}, {"verse", card.verse}};
}

}  // namespace kalamo::data
