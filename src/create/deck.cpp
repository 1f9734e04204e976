/*
 * Builds the slides in the order they are shown, by appending to one `deck.slides` vector.
 * `buildDeck` reads the passage record and feeds the verses to `VerseGroups`, which keeps a slide
 * open until the next verse no longer fits. Outline sections and notes then go through
 * `addPoints`, which looks at the last slide of the same vector to decide whether to start
 * another. The order of the calls is therefore the order of the deck, and the verse groups must be
 * closed before any points are added. The `to_json` functions write each slide with the fields of
 * its kind only.
 */
#include "create/deck.h"

#include <algorithm>

#include "create/outline_points.h"
#include "create/text_chunks.h"
#include "text/json_fields.h"
#include "text/note_links.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::create {

namespace {

using nlohmann::json;

// Accepts a number stored as an integer or as a string, 8 or "8", and gives the same text for
// both. Anything else, a fraction or null included, reads as empty.
std::string numberOf(const json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto it = object.find(name);
  if (it == object.end()) return {};
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return it->is_string() ? it->get<std::string>() : std::string();
}

// The reference points into `object` or to the shared empty array, so callers can loop without a
// null check, but `object` has to outlive the loop.
const json& listOf(const json& object, const char* name) {
  static const json empty = json::array();
  if (!object.is_object()) return empty;
  const auto it = object.find(name);
  return it != object.end() && it->is_array() ? *it : empty;
}

// The `main` column, else the first one; null when there is none.
json mainColumn(const json& passage) {
  const json& columns = listOf(passage, "columns");
  for (const json& c : columns)
    if (text::textOrEmpty(c, "role") == "main") return c;
  return columns.empty() ? json() : columns.front();
}

// Joins consecutive verses into one slide while they fit. A slide reaches the deck only when
// `close` runs, and there is no destructor to do it, so the caller must call `close` after the
// last `add`. The deck is held by reference and must outlive this object.
class VerseGroups {
 public:
  VerseGroups(Deck& deck, std::string prefix, std::string version)
      : deck_(deck), prefix_(std::move(prefix)), version_(std::move(version)) {}

  void add(const std::string& verse, const std::string& text) {
    const std::size_t length = text::utf16Length(text);
    if (length > kSlideTextLimit) {
      // The waiting verses go out first to keep the reading order. Every piece of the long verse
      // carries the same reference, and none stays open for the next verse to join.
      close();
      for (std::string& chunk : splitIntoChunks(text, kSlideTextLimit))
        slide(prefix_ + verse, std::move(chunk));
    } else if (open_ && length_ + 1 + length <= kSlideTextLimit) {
      // The 1 in the sum is the joining space: with 200 characters open, a verse of 119 still fits
      // (200 + 1 + 119 = 320) and one of 120 starts a new slide.
      last_ = verse;
      text_ += ' ';
      text_ += text;
      length_ += 1 + length;
    } else {
      // Reached when no slide is open or the verse does not fit; with none open, `close` does
      // nothing.
      close();
      open_ = true;
      first_ = last_ = verse;
      text_ = text;
      length_ = length;
    }
  }

  void close() {
    if (!open_) return;
    open_ = false;
    // A group of several verses is named by its ends, as in "Romanos 8:1–4", and a single verse by
    // itself, "Romanos 8:1".
    slide(first_ == last_ ? prefix_ + first_ : prefix_ + first_ + "\u2013" + last_,
          std::move(text_));
    // A moved-from string has an unspecified value, so it is emptied explicitly.
    text_.clear();
  }

 private:
  void slide(std::string reference, std::string text) {
    Slide s;
    s.kind = SlideKind::text;
    s.reference = std::move(reference);
    s.text = std::move(text);
    s.version = version_;
    deck_.slides.push_back(std::move(s));
  }

  Deck& deck_;
  std::string prefix_;
  std::string version_;
  bool open_ = false;
  std::string first_;
  std::string last_;
  std::string text_;
  // UTF-16 length of `text_`, kept in step with it so that the joined text is not measured again
  // for each verse.
  std::size_t length_ = 0;
};

// Points slides under `title`, "(cont.)" after the first: at most kPointsPerSlide points and
// kPointsTextLimit characters a slide, a point longer than kSlideTextLimit in pieces, so that
// no slide holds more than it can show.
void addPoints(Deck& deck, const std::string& title, const std::vector<std::string>& points) {
  // Each piece of a split point counts as a point of its own towards kPointsPerSlide.
  std::vector<std::string> pieces;
  for (const std::string& point : points) {
    if (text::utf16Length(point) <= kSlideTextLimit)
      pieces.push_back(point);
    else
      for (std::string& chunk : splitIntoChunks(point, kSlideTextLimit))
        pieces.push_back(std::move(chunk));
  }
  std::size_t length = 0;
  for (std::string& piece : pieces) {
    const std::size_t n = text::utf16Length(piece);
    // `length` covers the points of the last slide only. Pieces of 300 and 180 share a slide
    // (480), and a further one of 10 would make 490 and opens the next.
    const bool full =
        !deck.slides.empty() && deck.slides.back().kind == SlideKind::points &&
        (deck.slides.back().points.size() >= kPointsPerSlide || length + n > kPointsTextLimit);
    // The first piece opens a slide even when the last one has room, because that one may belong
    // to another title. Pieces are compared by address, so a later piece with the same text is not
    // taken for the first. With no points the loop never runs and no slide is added.
    if (&piece == &pieces.front() || full) {
      Slide s;
      s.kind = SlideKind::points;
      s.title = &piece == &pieces.front() ? title : title + " (cont.)";
      deck.slides.push_back(std::move(s));
      length = 0;
    }
    deck.slides.back().points.push_back(std::move(piece));
    length += n;
  }
}

// A line of a note as a slide shows it: without a heading's "#" or a list's marker ("-", "*",
// "+", "•", "1." or "1)"), each citation read as its label (else its target), trimmed.
std::string noteLine(std::string_view line) {
  line = text::trimSpaces(line);
  while (!line.empty() && line.front() == '#') line.remove_prefix(1);
  line = text::trimSpaces(line);
  // A dash, star or plus is a marker only before a space, so "-5" stays whole, while "•" goes with
  // or without one. For "12) texto", `digits` is 2 and four characters are removed. A line of
  // digits alone gives npos and is kept. At most one marker is removed.
  if (line.size() > 1 && (line[0] == '-' || line[0] == '*' || line[0] == '+') && line[1] == ' ')
    line.remove_prefix(2);
  else if (line.starts_with("\u2022"))
    line.remove_prefix(std::string_view("\u2022").size());
  else if (const std::size_t digits = line.find_first_not_of("0123456789");
           digits > 0 && digits != std::string_view::npos && digits + 1 < line.size() &&
           (line[digits] == '.' || line[digits] == ')') && line[digits + 1] == ' ')
    line.remove_prefix(digits + 2);
  const std::string read = text::replaceCitations(line, text::CitationText::labelOrTarget);
  return std::string(text::trimSpaces(read));
}

// A note's lines as slides show them, blank ones left out: the first is its title, the rest
// its points.
std::vector<std::string> noteLines(std::string_view body) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  // `<=` lets an empty body or a final line break yield one last empty line, which is dropped
  // below; `end + 1` then passes the size and ends the loop.
  while (pos <= body.size()) {
    std::size_t end = body.find('\n', pos);
    if (end == std::string_view::npos) end = body.size();
    std::string line = noteLine(body.substr(pos, end - pos));
    if (!line.empty()) lines.push_back(std::move(line));
    pos = end + 1;
  }
  return lines;
}

Slide edgeSlide(SlideKind kind, const std::string& title, const std::string& subtitle) {
  Slide s;
  s.kind = kind;
  s.title = title;
  s.subtitle = subtitle;
  return s;
}

const char* kindName(SlideKind kind) {
  switch (kind) {
    case SlideKind::title:
      return "title";
    case SlideKind::text:
      return "text";
    case SlideKind::points:
      return "points";
    case SlideKind::closing:
      return "closing";
  }
  // Reached only by a value outside the enumerators.
  return "text";
}

}  // namespace

Deck buildDeck(const json& passage, const DeckOptions& options) {
  Deck deck;
  deck.title = text::textOrEmpty(passage, "title");
  // A copy, null when the passage has no columns; the id, name and label then read as empty.
  const json main = mainColumn(passage);
  const std::string versionId = text::textOrEmpty(main, "id");
  const std::string fullName = text::textOrEmpty(main, "name");
  deck.slides.push_back(edgeSlide(SlideKind::title, deck.title, fullName));

  VerseGroups groups(
      deck, text::textOrEmpty(passage, "bookName") + " " + numberOf(passage, "chapter") + ":",
      text::textOrEmpty(main, "label"));
  for (const json& row : listOf(passage, "rows")) {
    // `contains` has to come first: on a const json object, `[]` with a missing key is undefined
    // behaviour.
    const json* texts = row.is_object() && row.contains("texts") ? &row["texts"] : nullptr;
    const std::string verseText =
        texts ? text::textOrEmpty(*texts, versionId.c_str()) : std::string();
    const std::string_view trimmed = text::trimSpaces(verseText);
    // A blank verse is skipped without closing the group, so verses 1 and 3 around a blank 2 can
    // share a slide marked 1–3.
    if (trimmed.empty()) continue;
    groups.add(numberOf(row, "verse"), std::string(trimmed));
  }
  // Sends out the last open group; without it those verses would be missing from the deck.
  groups.close();

  if (options.outline && !text::trimSpaces(*options.outline).empty())
    for (const OutlineSection& section : outlineSections(*options.outline))
      addPoints(deck, section.title, section.points);

  if (options.includeNotes) {
    // One-line notes together under "Anotações"; a note with more (a sermon record's points)
    // on slides of its own, its first line as their title.
    std::vector<std::string> short_;
    std::vector<std::vector<std::string>> long_;
    for (const json& note : listOf(passage, "notes")) {
      // A note with only blank lines gives no lines and lands in neither list.
      std::vector<std::string> lines = noteLines(text::textOrEmpty(note, "body"));
      if (lines.size() == 1)
        short_.push_back(std::move(lines.front()));
      else if (lines.size() > 1)
        long_.push_back(std::move(lines));
    }
    addPoints(deck, "Anotações", short_);
    for (std::vector<std::string>& lines : long_)
      addPoints(deck, lines.front(), std::vector<std::string>(lines.begin() + 1, lines.end()));
  }

  deck.slides.push_back(edgeSlide(SlideKind::closing, deck.title, fullName));
  return deck;
}

// nlohmann::json finds this overload by argument lookup, which is also how the deck's vector of
// slides is converted below.
void to_json(json& out, const Slide& slide) {
  out = {{"kind", kindName(slide.kind)}};
  switch (slide.kind) {
    case SlideKind::title:
    case SlideKind::closing:
      out["title"] = slide.title;
      out["subtitle"] = slide.subtitle;
      break;
    case SlideKind::text:
      out["reference"] = slide.reference;
      out["text"] = slide.text;
      out["version"] = slide.version;
      break;
    case SlideKind::points:
      out["title"] = slide.title;
      out["points"] = slide.points;
      break;
  }
}

void to_json(json& out, const Deck& deck) {
  out = {{"title", deck.title}, {"slides", deck.slides}};
}

}  // namespace kalamo::create
