/*
 * Answers questions about tagged words and their dictionary entries from the `words`, `lexicon`
 * and `morphology` tables. The strong code ties the methods together: words() gives the codes of a
 * passage, entry() and entries() look them up, and count(), occurrences() and countsByBook() tell
 * where a code is used. storedStrong() and strongsOfWord() lead from a differently cased code or a
 * plain word to the stored codes. Only the map in forms_ is kept between calls; the other lookups
 * query the database each time.
 */
#include "data/packs/lexicon_pack.h"

#include <nlohmann/json.hpp>
#include <set>

#include "text/morphology_pt.h"
#include "text/normalize.h"
#include "text/strong.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

// The values are matched to fields by position, so their order must follow the declaration of
// LexiconEntry.
LexiconEntry entryOf(const PackSource& s, const json& row) {
  return LexiconEntry{s.text(row, "strong"), s.text(row, "lemma"), s.text(row, "translit"),
                      s.text(row, "pos"),    s.text(row, "gloss"), s.text(row, "definition")};
}

// Strips spaces and tabs only; blank text gives an empty string, which splitStrongParts drops.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

// Splits at " + " and "/", so "H1 + H2/H3" gives H1, H2 and H3. A plus sign without a space on
// both sides does not separate.
std::vector<std::string> splitStrongParts(const std::string& parts) {
  std::vector<std::string> out;
  std::size_t start = 0;
  // start may equal the size after a closing separator, as in "H1/"; the piece is then empty and
  // the loop ends.
  while (start <= parts.size()) {
    // The next separator: " + " or "/".
    const std::size_t plus = parts.find(" + ", start);
    const std::size_t slash = parts.find('/', start);
    // npos is the largest value of its type, so the minimum is the nearer separator, and npos only
    // when neither is left.
    const std::size_t end = std::min(plus, slash);
    const std::string piece = trimmed(
        std::string_view(parts).substr(start, end == std::string::npos ? end : end - start));
    if (!piece.empty()) out.push_back(piece);
    if (end == std::string::npos) break;
    // Skips the separator itself: 3 characters for " + ", 1 for "/". In "H1 + H2" the separator is
    // at 2 and the next piece starts at 5.
    start = end + (end == plus ? 3 : 1);
  }
  return out;
}

// source_ is initialised first and needs info.id before info is moved into info_, so the members
// must keep their order.
LexiconPack::LexiconPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

std::vector<LexiconWord> LexiconPack::words(int book, int chapter, std::optional<int> verseStart,
                                            std::optional<int> verseEnd) {
  const int start = verseStart.value_or(1);
  // Without verses the range is 1 to 1000, meant to cover a whole chapter; with only a start of 5
  // it is 5 to 5, and with only an end of 8 it is 1 to 8. A start above the end matches nothing.
  const int end = verseEnd ? *verseEnd : verseStart ? *verseStart : 1000;
  // The left join keeps words whose morph code has no row in morphology; an inner join would drop
  // them from the verse.
  const json rows = source_.all(
      "SELECT w.verse, w.position, w.text, w.translit, w.gloss, w.strong, w.parts, w.morph, "
      "m.description AS morph_text FROM words w LEFT JOIN morphology m ON m.code = w.morph "
      "WHERE w.book = ? AND w.chapter = ? AND w.verse BETWEEN ? AND ? "
      "ORDER BY w.verse, w.position",
      {book, chapter, start, end});
  std::vector<LexiconWord> out;
  out.reserve(rows.size());
  const PackSource& s = source_;
  for (const json& row : rows) {
    LexiconWord w;
    w.verse = static_cast<int>(s.integer(row, "verse"));
    w.position = static_cast<int>(s.integer(row, "position"));
    w.text = s.text(row, "text");
    w.translit = s.text(row, "translit");
    w.gloss = s.text(row, "gloss");
    w.strong = s.text(row, "strong");
    w.parts = splitStrongParts(s.text(row, "parts"));
    // Gives a word without listed parts its own code as the single part, so parts is never empty.
    if (w.parts.empty()) w.parts.push_back(w.strong);
    w.morph = s.text(row, "morph");
    // A missing description stays unset instead of becoming empty text, and to_json then writes
    // null for it.
    if (!row.at("morph_text").is_null()) w.morphText = s.text(row, "morph_text");
    out.push_back(std::move(w));
  }
  return out;
}

std::optional<LexiconEntry> LexiconPack::entry(const std::string& strong) {
  const auto row = source_.get(
      "SELECT strong, lemma, translit, pos, gloss, definition FROM lexicon WHERE strong = ?",
      {strong});
  if (!row) return std::nullopt;
  return entryOf(source_, *row);
}

// Keeps the order in which codes first appear and looks each one up once. Unknown codes are
// skipped, so results cannot be matched to the input by position.
std::vector<LexiconEntry> LexiconPack::entries(const std::vector<std::string>& strongs) {
  std::vector<LexiconEntry> out;
  std::set<std::string> seen;
  for (const std::string& strong : strongs) {
    if (!seen.insert(strong).second) continue;
    if (auto e = entry(strong)) out.push_back(std::move(*e));
  }
  return out;
}

// Counts words, not verses, and looks only at the `strong` column: a code that appears just in a
// word's parts is not counted. An unknown code gives 0.
std::int64_t LexiconPack::count(const std::string& strong) {
  const auto row = source_.get("SELECT COUNT(*) AS n FROM words WHERE strong = ?", {strong});
  return row ? source_.integer(*row, "n") : 0;
}

// Gives one item per verse with the number of uses in it, so limit and offset count verses. A
// verse using the code twice is one item with 2.
std::vector<WordOccurrence> LexiconPack::occurrences(const std::string& strong, int limit,
                                                     int offset) {
  const json rows = source_.all(
      "SELECT book, chapter, verse, COUNT(*) AS n FROM words WHERE strong = ? "
      "GROUP BY book, chapter, verse ORDER BY book, chapter, verse LIMIT ? OFFSET ?",
      {strong, std::max(0, limit), std::max(0, offset)});
  std::vector<WordOccurrence> out;
  out.reserve(rows.size());
  const PackSource& s = source_;
  for (const json& row : rows)
    out.push_back(WordOccurrence{
        static_cast<int>(s.integer(row, "book")), static_cast<int>(s.integer(row, "chapter")),
        static_cast<int>(s.integer(row, "verse")), static_cast<int>(s.integer(row, "n"))});
  return out;
}

// Books that never use the code are absent rather than listed with 0. The counts add up to count()
// for the same code.
std::vector<BookCount> LexiconPack::countsByBook(const std::string& strong) {
  const json rows = source_.all(
      "SELECT book, COUNT(*) AS n FROM words WHERE strong = ? GROUP BY book ORDER BY book",
      {strong});
  std::vector<BookCount> out;
  for (const json& row : rows)
    out.push_back(BookCount{static_cast<int>(source_.integer(row, "book")),
                            static_cast<int>(source_.integer(row, "n"))});
  return out;
}

// Finds the code as the lexicon spells it, so "g26" can find "G26". NOCASE ignores case for ASCII
// letters only. The result suits the other lookups, which compare with a plain equals.
std::optional<std::string> LexiconPack::storedStrong(const std::string& strong) {
  const auto row =
      source_.get("SELECT strong FROM lexicon WHERE strong = ? COLLATE NOCASE LIMIT 1", {strong});
  if (!row) return std::nullopt;
  return source_.text(*row, "strong");
}

// The first call reads every distinct word form and every lemma into forms_, so it costs far more
// than later ones. Keys go through text::normalizeText, and the argument must have been folded the
// same way or it finds nothing.
std::vector<std::string> LexiconPack::strongsOfWord(const std::string& folded) {
  if (!forms_) {
    forms_.emplace();
    for (const char* sql : {"SELECT DISTINCT text AS form, strong FROM words",
                            "SELECT lemma AS form, strong FROM lexicon"})
      for (const json& row : source_.all(sql))
        (*forms_)[text::normalizeText(source_.text(row, "form"))].insert(
            source_.text(row, "strong"));
  }
  // Uses find rather than [], which would add an empty entry for each unknown word asked about.
  const auto found = forms_->find(folded);
  if (found == forms_->end()) return {};
  return {found->second.begin(), found->second.end()};
}

// The labels are worked out here from the stored code and description, so LexiconWord carries only
// pack data. morphText and morphLabel are null together.
void to_json(json& j, const LexiconWord& w) {
  j = json{{"verse", w.verse},
           {"position", w.position},
           {"text", w.text},
           {"translit", w.translit},
           {"gloss", w.gloss},
           {"strong", w.strong},
           {"strongLabel", text::strongLabel(w.strong)},
           {"parts", w.parts},
           {"morph", w.morph},
           {"morphText", w.morphText ? json(*w.morphText) : json(nullptr)},
           {"morphLabel",
            w.morphText ? json(text::morphologyInPortuguese(*w.morphText)) : json(nullptr)}};
}

void to_json(json& j, const LexiconEntry& e) {
  j = json{{"strong", e.strong},
           {"strongLabel", text::strongLabel(e.strong)},
           {"lemma", e.lemma},
           {"translit", e.translit},
           {"pos", e.pos},
           {"gloss", e.gloss},
           {"definition", e.definition}};
}

void to_json(json& j, const WordOccurrence& o) {
  j = json{{"book", o.book}, {"chapter", o.chapter}, {"verse", o.verse}, {"count", o.count}};
}

void to_json(json& j, const BookCount& c) { j = json{{"book", c.book}, {"count", c.count}}; }

}  // namespace kalamo::data
