/*
 * Turns narration items into a numbered list of chunks and works out how a player moves through
 * it. Each item is cleaned, converted to UTF-16 and cut into sentences, then clauses, then words
 * as far as the limit requires, and a `Packer` joins the pieces again into chunks. Navigation
 * rests on two lists derived from the chunks: the indexes where units start and the cumulative
 * text lengths. `narrationPlan` runs the whole path and writes the result as JSON.
 */
#include "create/narration_chunks.h"

#include <algorithm>
#include <cmath>

#include "text/json_fields.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::create {

using nlohmann::json;

namespace {

bool blank(std::string_view s) { return text::trimSpaces(s).empty(); }

bool endsWith(std::string_view s, std::string_view end) {
  return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

// U+200B, U+200C, U+200D and U+2060: nothing a voice should see.
std::size_t invisibleAt(std::string_view s, std::size_t i) {
  // Gives the number of bytes to skip, or 0. All four characters take three bytes in UTF-8 and
  // begin with E2, so the length check also covers the two reads below.
  if (i + 3 > s.size() || s[i] != '\xE2') return 0;
  const unsigned char b1 = static_cast<unsigned char>(s[i + 1]);
  const unsigned char b2 = static_cast<unsigned char>(s[i + 2]);
  // E2 80 8B to E2 80 8D are U+200B to U+200D, and E2 81 A0 is U+2060.
  if (b1 == 0x80 && b2 >= 0x8B && b2 <= 0x8D) return 3;
  if (b1 == 0x81 && b2 == 0xA0) return 3;
  return 0;
}

// Works on UTF-8 bytes: the ellipsis takes three of them, so it is compared as a suffix and not as
// a last character.
bool endsInPunctuation(std::string_view line) {
  if (line.empty()) return false;
  const char last = line.back();
  return last == '.' || last == '!' || last == '?' || last == ';' || last == ':' || last == ',' ||
         endsWith(line, "\xE2\x80\xA6");
}

bool isSentenceMark(char16_t c) { return c == u'.' || c == u'!' || c == u'?' || c == u'\u2026'; }

// Quotes and brackets that may stand between a sentence's mark and the space after it; they stay
// with the sentence they close.
bool isCloser(char16_t c) {
  return c == u'"' || c == u'\'' || c == u'\u201D' || c == u'\u2019' || c == u'\u00BB' ||
         c == u')' || c == u']';
}

bool isClauseMark(char16_t c) {
  return c == u',' || c == u';' || c == u':' || c == u'\u2014' || c == u'\u2013';
}

// The cleaned text has single spaces only, so a space is the only white space left.
std::vector<std::u16string_view> sentencesOf(std::u16string_view s) {
  // The results are views into `s`, whose text must outlive them.
  std::vector<std::u16string_view> out;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    if (!isSentenceMark(s[i])) {
      ++i;
      continue;
    }
    // Takes the whole run of marks and then the closers, so that `?!"` ends one sentence and not
    // three.
    std::size_t end = i;
    while (end < s.size() && isSentenceMark(s[end])) ++end;
    while (end < s.size() && isCloser(s[end])) ++end;
    // A mark ends a sentence only before a space or the end of the text: "Vede 3.16. Amém" gives
    // "Vede 3.16." and "Amém", with no cut inside 3.16.
    if (end == s.size() || s[end] == u' ') {
      out.push_back(s.substr(start, end - start));
      while (end < s.size() && s[end] == u' ') ++end;
      start = end;
    }
    // After a mark that ended nothing, the scan goes on but `start` stays, so the sentence keeps
    // growing.
    i = end;
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

// A long sentence cut after each clause mark that a space follows; the space is dropped.
std::vector<std::u16string_view> clausesOf(std::u16string_view s) {
  std::vector<std::u16string_view> out;
  std::size_t start = 0;
  // Stops one short of the end, since each step reads the next unit; a mark in last place needs no
  // cut.
  for (std::size_t i = 0; i + 1 < s.size(); ++i) {
    if (!isClauseMark(s[i]) || s[i + 1] != u' ') continue;
    out.push_back(s.substr(start, i + 1 - start));
    // Skips the mark and its space: "a, b" is cut at i = 1 into "a," and, from 3, "b".
    start = i + 2;
  }
  if (start < s.size()) out.push_back(s.substr(start));
  return out;
}

// Fills chunks greedily for one unit. Text waits in `current_` until a piece does not fit or
// `finish` is called, so `finish` must follow the last `add`, or the last chunk is lost. The
// output vector is shared by the packers of all items and must outlive them.
class Packer {
 public:
  Packer(std::size_t limit, std::optional<int> unit, std::vector<NarrationChunk>& out)
      : limit_(limit), unit_(unit), out_(out) {}

  void add(std::u16string_view piece) {
    if (piece.empty()) return;
    if (piece.size() > limit_) {
      // What was waiting goes out first, to keep the order. A piece of 450 with a limit of 200
      // then gives two chunks of 200 and leaves 50 waiting, which later pieces may join.
      finish();
      while (piece.size() > limit_) {
        // With a limit of 1 the cut stays at 1 even inside a surrogate pair, because a cut of 0
        // would never shorten the piece and the loop would not end.
        std::size_t cut = limit_;
        // Never between the halves of a surrogate pair.
        if (cut > 1 && piece[cut - 1] >= 0xD800 && piece[cut - 1] <= 0xDBFF) --cut;
        current_ = piece.substr(0, cut);
        finish();
        piece.remove_prefix(cut);
      }
      current_ = piece;
      return;
    }
    if (current_.empty()) {
      current_ = piece;
    } else if (current_.size() + 1 + piece.size() <= limit_) {
      current_ += u' ';
      current_ += piece;
    } else {
      finish();
      current_ = piece;
    }
  }

  void finish() {
    if (current_.empty()) return;
    // The index is the vector's size before the push, so it equals the chunk's position and runs
    // on across items.
    out_.push_back({out_.size(), unit_, text::utf8Of(current_)});
    current_.clear();
  }

 private:
  std::size_t limit_;
  std::optional<int> unit_;
  std::vector<NarrationChunk>& out_;
  std::u16string current_;
};

// The words go to the same packer as the clauses before them, so they first fill the room left in
// the waiting chunk.
void addWords(Packer& packer, std::u16string_view part) {
  std::size_t i = 0;
  while (i < part.size()) {
    const std::size_t space = part.find(u' ', i);
    const std::size_t end = space == std::u16string_view::npos ? part.size() : space;
    packer.add(part.substr(i, end - i));
    i = end + 1;
  }
}

// Chunks of 10 and 5 give 10 and 15. Spaces dropped between chunks are not counted, so the total
// is that of the chunk texts.
std::vector<std::size_t> cumulativeEnds(const std::vector<NarrationChunk>& chunks) {
  std::vector<std::size_t> ends;
  ends.reserve(chunks.size());
  std::size_t total = 0;
  for (const NarrationChunk& c : chunks) ends.push_back(total += text::utf16Length(c.text));
  return ends;
}

}  // namespace

std::vector<NarrationItem> passageItems(std::string_view title,
                                        const std::vector<PassageVerse>& verses) {
  std::vector<NarrationItem> items;
  if (!blank(title)) items.push_back({std::nullopt, std::string(title) + "."});
  for (const PassageVerse& v : verses)
    if (!blank(v.text)) items.push_back({v.verse, v.text});
  return items;
}

std::string readingVersion(const json& passage, const std::optional<std::string>& version) {
  const auto columns = passage.find("columns");
  // An unknown `version` falls to the first column, not to the main one. `find` on a json value
  // that is not an object gives `end()`, so such a passage reads as empty.
  if (columns == passage.end() || !columns->is_array() || columns->empty()) return {};
  for (const json& c : *columns)
    if (version ? text::textOrEmpty(c, "id") == *version : text::textOrEmpty(c, "role") == "main")
      return text::textOrEmpty(c, "id");
  return text::textOrEmpty(columns->front(), "id");
}

std::vector<NarrationItem> passageItems(const json& passage,
                                        const std::optional<std::string>& version) {
  const std::string versionId = readingVersion(passage, version);
  std::vector<PassageVerse> verses;
  if (const auto rows = passage.find("rows"); rows != passage.end() && rows->is_array())
    for (const json& row : *rows) {
      if (!row.is_object()) continue;
      const auto verse = row.find("verse");
      const auto texts = row.find("texts");
      // The unit is an int, so a row whose verse is a string or missing is left out altogether.
      if (verse == row.end() || !verse->is_number_integer() || texts == row.end()) continue;
      // A null or missing text becomes an empty verse here, which the other overload drops.
      verses.push_back({verse->get<int>(), text::textOrEmpty(*texts, versionId.c_str())});
    }
  return passageItems(text::textOrEmpty(passage, "title"), verses);
}

std::vector<NarrationItem> devotionalItems(std::string_view epigraph, std::string_view reference,
                                           const std::vector<std::string>& paragraphs) {
  std::vector<NarrationItem> items;
  if (!blank(epigraph)) items.push_back({std::nullopt, std::string(epigraph)});
  if (!blank(reference)) items.push_back({std::nullopt, std::string(reference) + "."});
  // Blank paragraphs stay in the list, though they yield no chunk; the unit is the position in
  // `paragraphs`.
  for (std::size_t i = 0; i < paragraphs.size(); ++i)
    items.push_back({static_cast<int>(i), paragraphs[i]});
  return items;
}

std::string passageSourceId(std::string_view versionId, std::string_view title) {
  return "passage:" + std::string(versionId) + ":" + std::string(title);
}

std::string devotionalSourceId(std::string_view readingId) {
  return "devotional:" + std::string(readingId);
}

std::string cleanNarrationText(std::string_view text) {
  // Invisible characters go before the text is split, so a line made only of them counts as empty.
  std::string visible;
  visible.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (const std::size_t n = invisibleAt(text, i); n > 0) {
      i += n;
      continue;
    }
    visible += text[i++];
  }
  std::string out;
  std::size_t start = 0;
  while (start <= visible.size()) {
    // "\r\n" is seen as two breaks with an empty line between them, which is dropped below.
    std::size_t end = visible.find_first_of("\r\n", start);
    if (end == std::string::npos) end = visible.size();
    const std::string line =
        text::collapseSpaces(std::string_view(visible).substr(start, end - start));
    if (!line.empty()) {
      // Looks at the end of the text so far: "Salmo 23" followed by "O Senhor" is joined as "Salmo
      // 23, O Senhor", giving the voice a pause.
      if (!out.empty()) out += endsInPunctuation(out) ? " " : ", ";
      out += line;
    }
    start = end + 1;
  }
  return out;
}

std::vector<NarrationChunk> narrationChunks(const std::vector<NarrationItem>& items,
                                            std::size_t limit) {
  // A limit of 0 would make `Packer` cut slices of no length forever.
  if (limit == 0) limit = 1;
  std::vector<NarrationChunk> chunks;
  for (const NarrationItem& item : items) {
    // The sentences and clauses below are views into this string, so it has to live until the
    // packer has finished.
    const std::u16string clean = text::utf16Of(cleanNarrationText(item.text));
    // A new packer for each item keeps text of two units out of the same chunk.
    Packer packer(limit, item.unit, chunks);
    for (const std::u16string_view sentence : sentencesOf(clean)) {
      if (sentence.size() <= limit) {
        packer.add(sentence);
        continue;
      }
      for (const std::u16string_view clause : clausesOf(sentence)) {
        if (clause.size() <= limit)
          packer.add(clause);
        else
          addWords(packer, clause);
      }
    }
    packer.finish();
  }
  return chunks;
}

std::vector<std::size_t> unitStarts(const std::vector<NarrationChunk>& chunks) {
  std::vector<std::size_t> starts;
  // Units none, 1, 1, 2 give the starts 0, 1 and 3. The result is ascending, which the binary
  // searches below depend on. Neighbouring items with the same unit number count as one unit.
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (i == 0 || !chunks[i].unit || chunks[i].unit != chunks[i - 1].unit) starts.push_back(i);
  return starts;
}

namespace {

std::optional<std::size_t> nextIn(const std::vector<std::size_t>& starts, std::size_t current) {
  // Finds the first start strictly after `current`: with starts 0, 1 and 3, chunk 1 leads to 3,
  // and chunk 3 to none.
  const auto after = std::upper_bound(starts.begin(), starts.end(), current);
  return after == starts.end() ? std::nullopt : std::optional<std::size_t>(*after);
}

std::size_t previousIn(const std::vector<std::size_t>& starts, std::size_t current) {
  // Finds the last start strictly before `current`. With starts 0, 1 and 3, chunk 2 goes back to
  // 1, the start of its own unit, and chunk 1 to 0.
  const auto at = std::lower_bound(starts.begin(), starts.end(), current);
  return at == starts.begin() ? 0 : *(at - 1);
}

double progressIn(const std::vector<std::size_t>& ends, std::size_t index) {
  if (ends.empty() || ends.back() == 0) return 0;
  // The text before a chunk ends where the previous chunk does: with ends 10, 15 and 40, index 2
  // gives 15 / 40 = 0.375. An index past the end is held to the last chunk's end and gives 1.
  const std::size_t before = index == 0 ? 0 : ends[std::min(index, ends.size()) - 1];
  return std::min(1.0, static_cast<double>(before) / static_cast<double>(ends.back()));
}

}  // namespace

std::optional<std::size_t> nextUnitStart(const std::vector<NarrationChunk>& chunks,
                                         std::size_t current) {
  return nextIn(unitStarts(chunks), current);
}

std::size_t previousUnitStart(const std::vector<NarrationChunk>& chunks, std::size_t current) {
  return previousIn(unitStarts(chunks), current);
}

double progressAt(const std::vector<NarrationChunk>& chunks, std::size_t index) {
  return progressIn(cumulativeEnds(chunks), index);
}

// Builds the starts and the ends once for all chunks; calling the single functions in a loop would
// rebuild them for every chunk.
std::vector<ChunkSteps> chunkSteps(const std::vector<NarrationChunk>& chunks) {
  const std::vector<std::size_t> starts = unitStarts(chunks);
  const std::vector<std::size_t> ends = cumulativeEnds(chunks);
  std::vector<ChunkSteps> steps;
  steps.reserve(chunks.size());
  for (std::size_t i = 0; i < chunks.size(); ++i)
    steps.push_back({ends[i], progressIn(ends, i), nextIn(starts, i), previousIn(starts, i)});
  return steps;
}

std::size_t chunkAtFraction(const std::vector<NarrationChunk>& chunks, double fraction) {
  if (chunks.empty()) return 0;
  // NaN would pass through `clamp` unchanged and fail every comparison below, which would select
  // the last chunk.
  if (std::isnan(fraction)) fraction = 0;
  fraction = std::clamp(fraction, 0.0, 1.0);
  const std::vector<std::size_t> ends = cumulativeEnds(chunks);
  // A target exactly on a boundary belongs to the chunk after it: with ends 10, 15 and 40, a
  // fraction of 0.25 gives 10 and selects chunk 1. At fraction 1 no end passes the target, hence
  // the last chunk after the loop.
  const double target = fraction * static_cast<double>(ends.back());
  for (std::size_t i = 0; i < ends.size(); ++i)
    if (static_cast<double>(ends[i]) > target) return i;
  return chunks.size() - 1;
}

void to_json(json& out, const NarrationChunk& chunk) {
  out = json{{"index", chunk.index},
             {"unit", chunk.unit ? json(*chunk.unit) : json(nullptr)},
             {"text", chunk.text}};
}

json narrationPlan(const std::vector<NarrationItem>& items,
                   const std::optional<std::string>& sourceId) {
  const std::vector<NarrationChunk> chunks = narrationChunks(items);
  const std::vector<ChunkSteps> steps = chunkSteps(chunks);
  json list = json::array();
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    json entry = chunks[i];
    entry["end"] = steps[i].end;
    entry["progress"] = steps[i].progress;
    // `next` is null in the last unit, while `previous` is a number in every entry, 0 at the
    // start.
    entry["next"] = steps[i].next ? json(*steps[i].next) : json(nullptr);
    entry["previous"] = steps[i].previous;
    list.push_back(std::move(entry));
  }
  return {{"sourceId", sourceId ? json(*sourceId) : json(nullptr)},
          {"characters", steps.empty() ? 0 : steps.back().end},
          {"chunks", std::move(list)}};
}

}  // namespace kalamo::create
