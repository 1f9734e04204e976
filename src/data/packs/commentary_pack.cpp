/*
 * Reads commentary entries from a pack and rebuilds their JSON bodies as blocks of text spans,
 * with passage links turned into their stored text form. The verse, chapter and search queries all
 * hand their rows to entries(), which parses each body through blocksOf and spanOf and reports a
 * malformed one instead of skipping it. search then flattens the parsed blocks to make its
 * snippet. The to_json overloads build on one another, from span to block to entry.
 */
#include "data/packs/commentary_pack.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "data/packs/ebook_pack.h"
#include "text/books.h"
#include "text/reference.h"
#include "text/search_query.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr const char* kColumns = "id, book, chapter, verse_start, verse_end, title, body";

// The stored text form of a passage: "Salmos 119:105", "Salmos 119:1-8", "Salmos 119", "Salmos".
std::string refText(int book, int chapter, int verseStart, int verseEnd) {
  // The empty string means "no passage", and both spanOf and the span's to_json test for it.
  if (!text::isKnownBook(book)) return {};
  text::PassageRef ref{book, {}, {}, {}};
  if (chapter > 0) ref.chapter = chapter;
  // A verse counts only under a chapter: chapter 0 with verse 5 gives just the book's name. The
  // end is raised to at least the start, so start 105 with end 0 becomes 105..105, a single verse.
  if (chapter > 0 && verseStart > 0) {
    ref.verseStart = verseStart;
    ref.verseEnd = std::max(verseStart, verseEnd);
  }
  return text::formatReference(ref);
}

// Reads one span object: t is the required text, e an optional emphasis flag, r an optional link
// of exactly four integers (book, chapter, first verse, last verse). A non-boolean e is ignored,
// while a malformed r is reported as an error.
CommentarySpan spanOf(const PackSource& s, const json& item, const std::string& what) {
  if (!item.is_object()) s.broken(what + " tem um trecho que não é um objeto");
  const auto t = item.find("t");
  // The iterator is dereferenced right below, so this check relies on broken() not returning. The
  // same holds for the other checks here and in blocksOf.
  if (t == item.end() || !t->is_string()) s.broken(what + " tem um trecho sem texto");
  CommentarySpan span{t->get<std::string>(), false, {}, 0, 0, 0};
  if (const auto e = item.find("e"); e != item.end() && e->is_boolean()) span.emphasis = *e;
  if (const auto r = item.find("r"); r != item.end()) {
    if (!r->is_array() || r->size() != 4 ||
        !std::all_of(r->begin(), r->end(), [](const json& n) { return n.is_number_integer(); }))
      s.broken(what + " tem um link ilegível");
    const int book = (*r)[0];
    const int chapter = (*r)[1];
    const int start = (*r)[2];
    const int end = (*r)[3];
    // A link to a book outside the catalogue stays plain text.
    span.ref = refText(book, chapter, start, end);
    // The numbers are copied only along with a ref, so a link to an unknown book leaves all three
    // at 0.
    if (!span.ref.empty()) {
      span.book = book;
      span.chapter = chapter;
      span.verse = start;
    }
  }
  return span;
}

std::vector<CommentaryBlock> blocksOf(const PackSource& s, const json& row, std::int64_t id) {
  const std::string what = "body da entrada " + std::to_string(id);
  const json doc = s.document(row, "body", what);
  if (!doc.is_array()) s.broken(what + " não é uma lista");
  std::vector<CommentaryBlock> blocks;
  blocks.reserve(doc.size());
  for (const json& item : doc) {
    if (!item.is_object()) s.broken(what + " tem um bloco que não é um objeto");
    CommentaryBlock block;
    if (const auto k = item.find("k"); k != item.end() && k->is_string())
      block.k = k->get<std::string>();
    // A block carries either a list of spans in s or plain text in t, and s wins when both are
    // present. Plain text becomes a single span, so later code handles spans only. A missing or
    // non-string k leaves the block's k empty.
    if (const auto spans = item.find("s"); spans != item.end()) {
      if (!spans->is_array()) s.broken(what + " tem trechos que não são uma lista");
      for (const json& span : *spans) block.spans.push_back(spanOf(s, span, what));
    } else {
      const auto t = item.find("t");
      if (t == item.end() || !t->is_string()) s.broken(what + " tem um bloco sem texto");
      block.spans.push_back({t->get<std::string>(), false, {}, 0, 0, 0});
    }
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// Joined without a separator, so a word split between a plain and an emphasised span comes back
// whole.
std::string blockText(const CommentaryBlock& b) {
  std::string t;
  for (const CommentarySpan& s : b.spans) t += s.text;
  return t;
}

}  // namespace

// source_ is declared before info_ and so is initialised first, reading info.id before info is
// moved from. Swapping the two members in the class would hand it a moved-from id.
CommentaryPack::CommentaryPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

CommentaryDescription CommentaryPack::describe() const {
  // The fields are filled by position and are all strings, so a changed order would compile and
  // mislabel them. A pack that states no language is described as English.
  return {info_.id,
          info_.name,
          info_.metaValue("lang", "en"),
          info_.metaValue("version"),
          info_.metaValue("about"),
          info_.license,
          info_.attribution,
          info_.sourceUrl};
}

// Rows need every column in kColumns; extra ones are ignored, which lets search pass rows that
// also hold a rank.
std::vector<CommentaryEntry> CommentaryPack::entries(const json& rows) {
  std::vector<CommentaryEntry> out;
  out.reserve(rows.size());
  for (const json& row : rows) {
    CommentaryEntry e;
    e.id = source_.integer(row, "id");
    e.book = static_cast<int>(source_.integer(row, "book"));
    e.chapter = static_cast<int>(source_.integer(row, "chapter"));
    e.verseStart = static_cast<int>(source_.integer(row, "verse_start"));
    e.verseEnd = static_cast<int>(source_.integer(row, "verse_end"));
    e.ref = refText(e.book, e.chapter, e.verseStart, e.verseEnd);
    e.title = source_.text(row, "title");
    e.blocks = blocksOf(source_, row, e.id);
    out.push_back(std::move(e));
  }
  return out;
}

// For verse 5, entries on 1-8 and 5-5 match and one on 6-9 does not. The comparison verse_start =
// 0 sorts as 0 or 1, which puts the whole-chapter entries last.
std::vector<CommentaryEntry> CommentaryPack::forVerse(int book, int chapter, int verse) {
  return entries(
      source_.all(std::string("SELECT ") + kColumns +
                      " FROM entries WHERE book = ?1 AND chapter = ?2 AND (verse_start = 0 OR "
                      "(verse_start <= ?3 AND verse_end >= ?3)) ORDER BY verse_start = 0, id",
                  {book, chapter, verse}));
}

// Book entries are stored under chapter 0 and are added only when chapter 1 is asked for; sorting
// by chapter puts them first.
std::vector<CommentaryEntry> CommentaryPack::forChapter(int book, int chapter) {
  return entries(source_.all(std::string("SELECT ") + kColumns +
                                 " FROM entries WHERE book = ?1 AND (chapter = ?2 OR (?2 = 1 AND "
                                 "chapter = 0)) ORDER BY chapter, verse_start > 0, verse_start, id",
                             {book, chapter}));
}

std::vector<CommentaryHit> CommentaryPack::search(std::string_view query, int limit) {
  const auto expression = text::allWordsQuery(query);
  if (!expression || limit <= 0) return {};
  // The bm25 weights make a match in the first indexed column count four times as much as one in
  // the second. Better matches get lower values, so ascending order puts the best first.
  const json rows = source_.all(
      std::string("SELECT e.id, e.book, e.chapter, e.verse_start, e.verse_end, e.title, e.body, "
                  "bm25(entries_fts, 4.0, 1.0) AS rank FROM entries_fts "
                  "JOIN entries e ON e.id = entries_fts.rowid WHERE entries_fts MATCH ? "
                  "ORDER BY rank LIMIT ?"),
      {*expression, limit});
  std::vector<CommentaryHit> hits;
  for (const json& row : rows) {
    // One row in gives one entry out, so front() has an element to return.
    const std::vector<CommentaryEntry> one = entries(json::array({row}));
    const CommentaryEntry& e = one.front();
    CommentaryHit hit{info_.id,  info_.name,   e.id,    e.ref, e.book,
                      e.chapter, e.verseStart, e.title, {},    source_.number(row, "rank")};
    // The snippet as a book section's: from the block that matches best.
    std::vector<SectionBlock> plain;
    // bookSnippet works on blocks of plain text, so each block's spans are joined first and the
    // links and emphasis are dropped.
    for (const CommentaryBlock& b : e.blocks) plain.push_back({b.k, blockText(b)});
    hit.snippet = bookSnippet(plain, query);
    hits.push_back(std::move(hit));
  }
  return hits;
}

// Emphasis and link fields are written only when they apply, so readers must treat them as
// optional. A link to a whole chapter still carries verse 0.
void to_json(json& j, const CommentarySpan& s) {
  j = json{{"text", s.text}};
  if (s.emphasis) j["emphasis"] = true;
  if (!s.ref.empty()) {
    j["ref"] = s.ref;
    j["book"] = s.book;
    j["chapter"] = s.chapter;
    j["verse"] = s.verse;
  }
}

void to_json(json& j, const CommentaryBlock& b) { j = json{{"k", b.k}, {"spans", b.spans}}; }

void to_json(json& j, const CommentaryEntry& e) {
  j = json{{"id", e.id},
           {"book", e.book},
           {"chapter", e.chapter},
           {"verseStart", e.verseStart},
           {"verseEnd", e.verseEnd},
           {"ref", e.ref},
           {"title", e.title},
           {"blocks", e.blocks}};
}

void to_json(json& j, const CommentaryDescription& d) {
  j = json{{"id", d.id},
           {"name", d.name},
           {"lang", d.lang},
           {"version", d.version},
           {"about", d.about},
           {"license", d.license},
           {"attribution", d.attribution},
           {"sourceUrl", d.sourceUrl}};
}

// rank is left out of the JSON; the order of the hits is what conveys it.
void to_json(json& j, const CommentaryHit& h) {
  j = json{{"commentary", h.commentary},
           {"commentaryName", h.commentaryName},
           {"id", h.id},
           {"ref", h.ref},
           {"book", h.book},
           {"chapter", h.chapter},
           {"verse", h.verse},
           {"title", h.title},
           {"snippet", h.snippet}};
}

}  // namespace kalamo::data
