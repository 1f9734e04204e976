/*
 * Builds a slide deck from a loosely typed passage record and writes it out as JSON. The JSON
 * readers turn absent or mistyped fields into empty values, so the building code needs no checks
 * of its own. Verses stream through a grouping object that holds one slide's worth of text open
 * and appends finished slides straight to the deck. Because slides are only appended, the order of
 * the steps in buildDeck is the order of the presentation, and the open group must be closed
 * before anything else is added.
 */
#include "create/deck.h"

#include <algorithm>

#include "create/outline_points.h"
#include "create/text_chunks.h"
#include "text/note_links.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::create {

namespace {

using nlohmann::json;

std::string textOf(const json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto it = object.find(name);
  return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A verse may be given as an integer or as a string, which is kept as it is; a fractional number
// reads as empty.
std::string numberOf(const json& object, const char* name) {
  if (!object.is_object()) return {};
  const auto it = object.find(name);
  if (it == object.end()) return {};
  if (it->is_number_integer()) return std::to_string(it->get<long long>());
  return it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a reference into `object`, or to a static empty array that outlives the call, so callers
// can loop over the result without a copy while `object` is alive.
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
    if (textOf(c, "role") == "main") return c;
  return columns.empty() ? json() : columns.front();
}

// Packs consecutive verses into text slides. At most one group is open at a time, and its text
// reaches the deck only through close(), so the caller must call close() after the last add().
class VerseGroups {
 public:
  VerseGroups(Deck& deck, std::string prefix, std::string version)
      : deck_(deck), prefix_(std::move(prefix)), version_(std::move(version)) {}

  void add(const std::string& verse, const std::string& text) {
    const std::size_t length = text::utf16Length(text);
    // A verse over the limit by itself is never merged with its neighbours. The open group is
    // closed first to keep reading order, then each chunk becomes a slide under the same
    // reference.
    if (length > kSlideTextLimit) {
      close();
      for (std::string& chunk : splitIntoChunks(text, kSlideTextLimit))
        slide(prefix_ + verse, std::move(chunk));
    } else if (open_ && length_ + 1 + length <= kSlideTextLimit) {
      // The 1 counts the joining space. With a limit of 320, an open group of 150 units takes a
      // verse of 169 (150 + 1 + 169 = 320), while one of 170 starts a new slide.
      last_ = verse;
      text_ += ' ';
      text_ += text;
      length_ += 1 + length;
    } else {
      close();
      open_ = true;
      first_ = last_ = verse;
      text_ = text;
      length_ = length;
    }
  }

  void close() {
    // Does nothing without an open group, so closing twice, or after a passage with no verses,
    // adds no empty slide.
    if (!open_) return;
    open_ = false;
    // A group of one verse is referenced as "Romanos 8:1", a longer one by its first and last
    // verse, as "Romanos 8:1–4".
    slide(first_ == last_ ? prefix_ + first_ : prefix_ + first_ + "\u2013" + last_,
          std::move(text_));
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

  // Held by reference, so the deck must outlive this object.
  Deck& deck_;
  std::string prefix_;
  std::string version_;
  bool open_ = false;
  std::string first_;
  std::string last_;
  std::string text_;
  std::size_t length_ = 0;
};

// Eight points give a slide of six and a "(cont.)" slide of two. An empty list gives no slide, not
// even one with the title alone.
void addPoints(Deck& deck, const std::string& title, const std::vector<std::string>& points) {
  for (std::size_t i = 0; i < points.size(); i += kPointsPerSlide) {
    Slide s;
    s.kind = SlideKind::points;
    s.title = i == 0 ? title : title + " (cont.)";
    const std::size_t end = std::min(points.size(), i + kPointsPerSlide);
    s.points.assign(points.begin() + static_cast<std::ptrdiff_t>(i),
                    points.begin() + static_cast<std::ptrdiff_t>(end));
    deck.slides.push_back(std::move(s));
  }
}

// The first line of the note without its leading "#", each citation read as its label (else
// its target), trimmed.
std::string noteLine(std::string_view body) {
  body = text::trimSpaces(body);
  // Without a line break find() returns npos and substr() keeps the whole body.
  body = body.substr(0, body.find('\n'));
  while (!body.empty() && body.front() == '#') body.remove_prefix(1);
  const std::string read = text::replaceCitations(body, text::CitationText::labelOrTarget);
  return std::string(text::trimSpaces(read));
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
  // Reached only for a value outside the enumerators; the switch has no default.
  return "text";
}

}  // namespace

Deck buildDeck(const json& passage, const DeckOptions& options) {
  Deck deck;
  deck.title = textOf(passage, "title");
  const json main = mainColumn(passage);
  const std::string versionId = textOf(main, "id");
  const std::string fullName = textOf(main, "name");
  deck.slides.push_back(edgeSlide(SlideKind::title, deck.title, fullName));

  VerseGroups groups(deck, textOf(passage, "bookName") + " " + numberOf(passage, "chapter") + ":",
                     textOf(main, "label"));
  for (const json& row : listOf(passage, "rows")) {
    const json* texts = row.is_object() && row.contains("texts") ? &row["texts"] : nullptr;
    const std::string verseText = texts ? textOf(*texts, versionId.c_str()) : std::string();
    const std::string_view trimmed = text::trimSpaces(verseText);
    // A verse the main version lacks reads as empty and is left out, yet it does not break the
    // group: verses 1 and 3 around a missing 2 can share a slide marked 1–3.
    if (trimmed.empty()) continue;
    groups.add(numberOf(row, "verse"), std::string(trimmed));
  }
  // Writes out the last group, which would otherwise be lost, before the outline slides follow it.
  groups.close();

  if (options.outline && !text::trimSpaces(*options.outline).empty())
    for (const OutlineSection& section : outlineSections(*options.outline))
      addPoints(deck, section.title, section.points);

  if (options.includeNotes) {
    std::vector<std::string> lines;
    for (const json& note : listOf(passage, "notes")) {
      std::string line = noteLine(textOf(note, "body"));
      // A note whose first line is only "#" marks or citations with nothing to read leaves no
      // bullet.
      if (!line.empty()) lines.push_back(std::move(line));
    }
    addPoints(deck, "Anotações", lines);
  }

  deck.slides.push_back(edgeSlide(SlideKind::closing, deck.title, fullName));
  return deck;
}

void to_json(json& out, const Slide& slide) {
  out = {{"kind", kindName(slide.kind)}};
  // Writes just the fields that belong to the kind, so a reader must look at "kind" before the
  // others.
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
