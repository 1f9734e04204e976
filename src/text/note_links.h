#pragma once
// Citations inside note bodies: "[[" + inside + "]]", the inside 1 to 120 UTF-16 code units
// without "[", "]" or a line break. The inside splits at the first "|" into a target and a label
// (anything after a second "|" is dropped). A target that parses as a reference cites a passage;
// any other target cites a topic, which is matched by its folded key so that "Graça", "graca"
// and " GRAÇA " are one topic.

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::text {

// What one citation means.
struct NoteLink {
  enum class Kind { passage, topic };
  Kind kind = Kind::topic;
  std::string label;  // the label written after "|", else the trimmed target

  // Passage links: the parsed place (chapter null for a whole book, verses null without a
  // verse; verseEnd equals verseStart for one verse) and its stored text form in the language
  // used for parsing.
  int book = 0;
  std::optional<int> chapter;
  std::optional<int> verseStart;
  std::optional<int> verseEnd;
  std::string ref;

  // Topic links: the trimmed target as written, and topicKey of it.
  std::string topic;
  std::string key;

  bool operator==(const NoteLink&) const = default;
};

// passage: {kind, label, book, chapter, verseStart, verseEnd, ref} (nulls kept);
// topic: {kind, label, topic, key}.
void to_json(nlohmann::json& j, const NoteLink& link);

// The meaning of the inside of one citation, or none (blank target, a topic whose key folds to
// nothing). References are parsed and formatted in `lang`.
std::optional<NoteLink> parseLinkTarget(std::string_view inside, std::string_view lang = "pt");

// normalizeText, every run of white space made one space, trimmed.
std::string topicKey(std::string_view text);

// A stretch of a body: plain text, or a citation shown by its label.
struct NoteSegment {
  std::string text;
  std::optional<NoteLink> link;

  bool operator==(const NoteSegment&) const = default;
};

// {text} or {text, link}.
void to_json(nlohmann::json& j, const NoteSegment& segment);

// The body cut into plain runs and links, in order. Citations that mean nothing stay inside the
// plain runs; adjacent plain text is one run.
std::vector<NoteSegment> splitNoteLinks(std::string_view body, std::string_view lang = "pt");
// Just the links of the body, in order.
std::vector<NoteLink> noteLinks(std::string_view body, std::string_view lang = "pt");

// How a citation reads in running text.
enum class CitationText {
  // The label part trimmed, or the target trimmed when there is no "|" (so "[[x|]]" reads as
  // nothing). Titles use this.
  labelPart,
  // The label part trimmed, or the target trimmed when the label part is missing or blank.
  labelOrTarget,
};
// The body with every citation (meaningful or not) replaced by its reading.
std::string replaceCitations(std::string_view body, CitationText mode);

// The first line of the trimmed body, without leading "#" and the spaces after them, citations
// replaced as CitationText::labelPart, trimmed.
std::string noteTitle(std::string_view body);

// True when `link` cites a passage of that book that contains the verse: no chapter, or that
// chapter with no verse, or verseStart <= verse <= verseEnd.
bool linkCoversVerse(const NoteLink& link, int book, int chapter, int verse);

// True when `link` cites a passage of that book sharing a verse with first..last of the chapter.
bool linkMeetsVerses(const NoteLink& link, int book, int chapter, int first, int last);

}  // namespace kalamo::text
