#pragma once
// Text read aloud: the narration items of a passage or a devotional reading, their chunks of at
// most 200 characters, the unit starts that "next" and "previous" step between, and the progress
// and seeking along the timeline. Lengths count UTF-16 code units, as the page does.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::create {

inline constexpr std::size_t kNarrationChunkLimit = 200;

// A piece of text and the unit it belongs to: a verse number, a paragraph index, or none for
// headings.
struct NarrationItem {
  std::optional<int> unit = std::nullopt;
  std::string text;
};

struct NarrationChunk {
  std::size_t index = 0;
  std::optional<int> unit = std::nullopt;
  std::string text;
};

// The passage title followed by "." (left out when blank), then each verse with text, its unit
// the verse number.
struct PassageVerse {
  int verse = 0;
  std::string text;
};
std::vector<NarrationItem> passageItems(std::string_view title,
                                        const std::vector<PassageVerse>& verses);
// The version a reader's passage record (columns with `role` and `id`) is read in: `version`,
// another of its columns, when given, else the column marked main; the first column when none
// matches.
std::string readingVersion(const nlohmann::json& passage,
                           const std::optional<std::string>& version = std::nullopt);
// The items of the reader's passage record (title, columns, rows of {verse, texts: {id: text}}),
// read in readingVersion(passage, version).
std::vector<NarrationItem> passageItems(const nlohmann::json& passage,
                                        const std::optional<std::string>& version = std::nullopt);
// The epigraph and the reference followed by "." (each when not blank), then each paragraph,
// its unit the paragraph's index.
std::vector<NarrationItem> devotionalItems(std::string_view epigraph, std::string_view reference,
                                           const std::vector<std::string>& paragraphs);

// What is being read: "passage:<version id>:<passage title>" or "devotional:<reading id>".
std::string passageSourceId(std::string_view versionId, std::string_view title);
std::string devotionalSourceId(std::string_view readingId);

// An item's text as it is spoken: invisible joiners removed, each line's white space collapsed,
// empty lines dropped and the lines joined by a space after a line ending in punctuation and by
// ", " after any other.
std::string cleanNarrationText(std::string_view text);

// The chunks of the items, in order, each of at most `limit` units: whole sentences packed
// greedily; a longer sentence is cut after its clause marks, a clause still too long word by
// word, and a word longer than the limit into slices of the limit. Empty items give nothing.
std::vector<NarrationChunk> narrationChunks(const std::vector<NarrationItem>& items,
                                            std::size_t limit = kNarrationChunkLimit);

// The chunk indexes where a unit starts: 0, every chunk without a unit, and every chunk whose
// unit differs from the one before.
std::vector<std::size_t> unitStarts(const std::vector<NarrationChunk>& chunks);
// The first unit start after `current`; none when `current` is in the last unit (playback
// finishes).
std::optional<std::size_t> nextUnitStart(const std::vector<NarrationChunk>& chunks,
                                         std::size_t current);
// The last unit start before `current`, else 0.
std::size_t previousUnitStart(const std::vector<NarrationChunk>& chunks, std::size_t current);

// The share of the characters before chunk `index`, within 0..1; 0 when there is no text.
double progressAt(const std::vector<NarrationChunk>& chunks, std::size_t index);
// Every chunk's steps at once, as the three functions above give them one at a time: its
// cumulative end in characters, the progress at its start, and where "next" and "previous" go.
struct ChunkSteps {
  std::size_t end = 0;
  double progress = 0;
  std::optional<std::size_t> next = std::nullopt;
  std::size_t previous = 0;
};
std::vector<ChunkSteps> chunkSteps(const std::vector<NarrationChunk>& chunks);

// The chunk holding the character at `fraction` (clamped to 0..1) of the text: the first whose
// cumulative end passes it, else the last. 0 when there are no chunks.
std::size_t chunkAtFraction(const std::vector<NarrationChunk>& chunks, double fraction);

void to_json(nlohmann::json& out, const NarrationChunk& chunk);

// The plan a listen player follows: {sourceId, characters, chunks}, each chunk with its steps
// (end, progress, next, previous) beside its index, unit and text.
nlohmann::json narrationPlan(const std::vector<NarrationItem>& items,
                             const std::optional<std::string>& sourceId);

}  // namespace kalamo::create
