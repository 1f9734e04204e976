/*
 * Finds citations written [[target]] or [[target|label]] in a note's body and turns them into
 * links, segments or plain reading text. scanCitations is the one walk over a body: it hands out
 * plain text and citations in order, and the public functions differ in what they do with each.
 * parseLinkTarget decides what a citation means, trying a Bible passage first and a topic second.
 * replaceCitations and noteTitle work on the brackets alone and never resolve a target.
 */
#include "text/note_links.h"

#include <nlohmann/json.hpp>

#include "text/books.h"
#include "text/normalize.h"
#include "text/passages.h"
#include "text/reference.h"
#include "text/spaces.h"

namespace kalamo::text {

namespace {

// A citation of exactly 120 units is accepted. The limit also stops the search for "]]" early when
// a "[[" is never closed.
constexpr std::size_t kMaxInside = 120;  // UTF-16 code units

// Offsets are bytes in the body, and `inside` is a view into it, so a Citation must not outlive
// the body.
struct Citation {
  std::size_t begin = 0;    // at the first "["
  std::size_t end = 0;      // after the last "]"
  std::string_view inside;  // between the brackets
};

// UTF-16 code units of the UTF-8 lead byte `b` (continuation bytes count nothing).
std::size_t unitsOfByte(unsigned char b) {
  // A four-byte sequence, with a lead byte from 0xF0, is a surrogate pair in UTF-16 and counts
  // two.
  if ((b & 0xC0) == 0x80) return 0;
  return b >= 0xF0 ? 2 : 1;
}

// The citation starting at `pos`, if one does.
std::optional<Citation> citationAt(std::string_view body, std::size_t pos) {
  if (body.compare(pos, 2, "[[") != 0) return std::nullopt;
  std::size_t units = 0;
  std::size_t i = pos + 2;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    // A bracket or line break ends the inside. Unless "]]" starts right there, this is no
    // citation, so [[a]b]] and one broken over two lines stay text.
    if (c == '[' || c == ']' || c == '\n' || c == '\r') break;
    units += unitsOfByte(static_cast<unsigned char>(c));
    if (units > kMaxInside) return std::nullopt;
  }
  if (units == 0 || body.compare(i, 2, "]]") != 0) return std::nullopt;
  return Citation{pos, i + 2, body.substr(pos + 2, i - pos - 2)};
}

// Calls onText(plain) and onCitation(citation) in body order.
template <class OnText, class OnCitation>
void scanCitations(std::string_view body, OnText onText, OnCitation onCitation) {
  std::size_t plainFrom = 0;
  std::size_t pos = body.find("[[");
  while (pos != std::string_view::npos) {
    if (const auto c = citationAt(body, pos)) {
      if (c->begin > plainFrom) onText(body.substr(plainFrom, c->begin - plainFrom));
      onCitation(*c);
      plainFrom = c->end;
      pos = body.find("[[", c->end);
    } else {
      // Moves on by one byte, not two, so that in "[[[Rm 8]]" the citation at the second bracket
      // is found. plainFrom stays where it is, which leaves the refused brackets in the next plain
      // text.
      pos = body.find("[[", pos + 1);
    }
  }
  if (plainFrom < body.size()) onText(body.substr(plainFrom));
}

struct Parts {
  std::string_view target;
  std::optional<std::string_view> label;  // between the first and any second "|"
};

// "Rm 8|vida|x" gives target "Rm 8" and label "vida". A label that is present but empty ("Rm 8|")
// stays distinct from no label, which replaceCitations relies on.
Parts splitInside(std::string_view inside) {
  const std::size_t bar = inside.find('|');
  if (bar == std::string_view::npos) return {inside, std::nullopt};
  std::string_view label = inside.substr(bar + 1);
  label = label.substr(0, label.find('|'));
  return {inside.substr(0, bar), label};
}

std::string trimmed(std::string_view text) { return std::string(trimSpaces(text)); }

}  // namespace

// The keys depend on "kind". A passage writes an unset chapter or verse as null, so its keys are
// the same for a whole book as for one verse.
void to_json(nlohmann::json& j, const NoteLink& link) {
  const auto orNull = [](const std::optional<int>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
  };
  if (link.kind == NoteLink::Kind::passage) {
    j = nlohmann::json{{"kind", "passage"},
                       {"label", link.label},
                       {"book", link.book},
                       {"chapter", orNull(link.chapter)},
                       {"verseStart", orNull(link.verseStart)},
                       {"verseEnd", orNull(link.verseEnd)},
                       {"ref", link.ref}};
  } else {
    j = nlohmann::json{
        {"kind", "topic"}, {"label", link.label}, {"topic", link.topic}, {"key", link.key}};
  }
}

void to_json(nlohmann::json& j, const NoteSegment& segment) {
  j = nlohmann::json{{"text", segment.text}};
  if (segment.link) j["link"] = *segment.link;
}

// Folds case and diacritics and makes each run of white space one space, with none at the ends: "
// Graça   Comum " gives "graca comum". A space is written only when a character follows it.
std::string topicKey(std::string_view text) {
  const std::string folded = normalizeText(text);
  std::string out;
  out.reserve(folded.size());
  bool pendingSpace = false;
  for (std::size_t i = 0; i < folded.size();) {
    if (const std::size_t n = spaceAt(folded, i)) {
      pendingSpace = true;
      i += n;
      continue;
    }
    if (pendingSpace && !out.empty()) out += ' ';
    pendingSpace = false;
    // Copies a whole code point, lead byte and continuation bytes, so that spaceAt is asked only
    // at the start of a character.
    do {
      out += folded[i++];
    } while (i < folded.size() && unitsOfByte(static_cast<unsigned char>(folded[i])) == 0);
  }
  return out;
}

std::optional<NoteLink> parseLinkTarget(std::string_view inside, std::string_view lang) {
  const Parts parts = splitInside(inside);
  const std::string target = trimmed(parts.target);
  if (target.empty()) return std::nullopt;
  NoteLink link;
  link.label = parts.label ? trimmed(*parts.label) : std::string();
  if (link.label.empty()) link.label = target;
  // A range across chapters or a list cites where the reader opens it: its first chapter or its
  // first passage.
  if (const auto spans = parsePassages(target, ParseOptions{lang}); !spans.empty()) {
    const PassageRef ref = openingReference(spans.front());
    link.kind = NoteLink::Kind::passage;
    link.book = ref.book;
    link.chapter = ref.chapter;
    link.verseStart = ref.verseStart;
    // A single verse becomes a range of one: verse 28 gives 28 to 28. Without a start verse both
    // stay unset.
    link.verseEnd = ref.verseEnd ? ref.verseEnd : ref.verseStart;
    link.ref = formatReference(ref, lang);
    return link;
  }
  link.kind = NoteLink::Kind::topic;
  link.key = topicKey(target);
  // A target can be non-empty and still fold to nothing, for example when it holds only combining
  // marks; it then has no key to be found by.
  if (link.key.empty()) return std::nullopt;
  link.topic = target;
  return link;
}

std::vector<NoteSegment> splitNoteLinks(std::string_view body, std::string_view lang) {
  std::vector<NoteSegment> out;
  // Joins plain text to a plain segment before it, so a citation that gives no link, such as
  // [[|x]], merges with the text around it and no two plain segments are neighbours.
  const auto addPlain = [&](std::string_view text) {
    if (!out.empty() && !out.back().link)
      out.back().text += text;
    else
      out.push_back({std::string(text), std::nullopt});
  };
  scanCitations(body, addPlain, [&](const Citation& c) {
    if (auto link = parseLinkTarget(c.inside, lang)) {
      std::string label = link->label;
      out.push_back({std::move(label), std::move(link)});
    } else {
      addPlain(body.substr(c.begin, c.end - c.begin));
    }
  });
  return out;
}

std::vector<NoteLink> noteLinks(std::string_view body, std::string_view lang) {
  std::vector<NoteLink> out;
  scanCitations(
      body, [](std::string_view) {},
      [&](const Citation& c) {
        // Citations without a link are left out; repeated ones are kept, in body order.
        if (auto link = parseLinkTarget(c.inside, lang)) out.push_back(std::move(*link));
      });
  return out;
}

std::string replaceCitations(std::string_view body, CitationText mode) {
  std::string out;
  // Each citation is replaced by a part of its own inside, so the result never outgrows the body.
  out.reserve(body.size());
  scanCitations(
      body, [&](std::string_view text) { out += text; },
      [&](const Citation& c) {
        const Parts parts = splitInside(c.inside);
        std::string reading = parts.label ? trimmed(*parts.label) : std::string();
        // For "[[Rm 8|]]" labelOrTarget reads "Rm 8" and labelPart reads nothing; without a bar
        // both modes read the target.
        if (!parts.label || (reading.empty() && mode == CitationText::labelOrTarget))
          reading = trimmed(parts.target);
        out += reading;
      });
  return out;
}

std::string noteTitle(std::string_view body) {
  std::string_view line = trimSpaces(body);
  line = line.substr(0, line.find_first_of("\r\n"));
  // "## [[Rm 8|Vida]] hoje" gives "Vida hoje". A line without "#" starts at 0 and is kept whole;
  // one of nothing but "#" gives an empty title.
  std::size_t start = line.find_first_not_of('#');
  if (start != 0 && start != std::string_view::npos) {
    while (const std::size_t n = spaceAt(line, start)) start += n;
  }
  line = start == std::string_view::npos ? std::string_view() : line.substr(start);
  return trimmed(replaceCitations(line, CitationText::labelPart));
}

bool linkCoversVerse(const NoteLink& link, int book, int chapter, int verse) {
  return linkMeetsVerses(link, book, chapter, verse, verse);
}

// A link without a chapter covers the whole book, and one without a verse the whole chapter.
// Expects first <= last.
bool linkMeetsVerses(const NoteLink& link, int book, int chapter, int first, int last) {
  if (link.kind != NoteLink::Kind::passage || link.book != book) return false;
  if (!link.chapter) return true;
  if (*link.chapter != chapter) return false;
  if (!link.verseStart) return true;
  const int end = link.verseEnd ? *link.verseEnd : *link.verseStart;
  // Two closed ranges overlap when each starts no later than the other ends: a link to 3-5 meets
  // 5-9 but not 6-9.
  return *link.verseStart <= last && first <= end;
}

}  // namespace kalamo::text
