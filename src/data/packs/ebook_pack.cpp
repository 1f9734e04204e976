/*
 * Reads a long text stored as numbered sections whose bodies are JSON lists of blocks. The table
 * of contents is loaded on first use and kept in index_; get, first and describe rely on it for
 * neighbours, the starting point and the section count. Searching has two steps: rank asks the
 * full-text index for ordered hits, then addSnippet loads a hit's body and bookSnippet picks the
 * block to quote. The to_json functions at the end shape the results for output.
 */
#include "data/packs/ebook_pack.h"

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "data/packs/query_match.h"
#include "data/packs/version_descriptor.h"
#include "text/normalize.h"
#include "text/search_query.h"
#include "text/snippet.h"
#include "text/spaces.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

// The row must hold seq, title, depth and chars, so the queries in index() and get() both select
// these four.
SectionEntry entryOf(const PackSource& s, const json& row) {
  return SectionEntry{s.integer(row, "seq"), s.text(row, "title"),
                      static_cast<int>(s.integer(row, "depth")), s.integer(row, "chars")};
}

// A block without a text `t` makes the body broken, but a missing or non-string `k` is tolerated
// and stays empty, which readers treat as a paragraph.
std::vector<SectionBlock> blocksOf(const PackSource& s, const json& row, std::int64_t seq) {
  const std::string what = "body da seção " + std::to_string(seq);
  const json doc = s.document(row, "body", what);
  if (!doc.is_array()) s.broken(what + " não é uma lista");
  std::vector<SectionBlock> blocks;
  blocks.reserve(doc.size());
  for (const json& item : doc) {
    if (!item.is_object()) s.broken(what + " tem um bloco que não é um objeto");
    SectionBlock block;
    if (const auto k = item.find("k"); k != item.end() && k->is_string())
      block.k = k->get<std::string>();
    const auto t = item.find("t");
    if (t == item.end() || !t->is_string()) s.broken(what + " tem um bloco sem texto");
    block.t = t->get<std::string>();
    blocks.push_back(std::move(block));
  }
  return blocks;
}

// The `year` key when it is a positive integer.
std::optional<std::int64_t> positiveYear(const std::string& value) {
  std::int64_t year = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, year);
  // The whole value must be the number: "1689" passes, while "1689a" stops before the end, and "",
  // " 1689", "0" and a number too large for 64 bits give none.
  if (ec != std::errc() || ptr != end || year <= 0) return std::nullopt;
  return year;
}

bool hasText(const SectionEntry& e) { return e.chars > 0; }

}  // namespace

// Scores each non-heading block against the query words and cuts the snippet from the best one.
// The score must be strictly higher to replace the current best, so the earliest block wins a tie
// and a block scoring 0 is never chosen.
std::string bookSnippet(const std::vector<SectionBlock>& blocks, std::string_view query) {
  const std::vector<text::Token> tokens = text::tokenizeQuery(query);
  const SectionBlock* best = nullptr;
  int bestScore = 0;
  for (const SectionBlock& b : blocks) {
    if (b.k == "h") continue;
    const int score = matchScore(text::wordsOf(b.t), tokens);
    if (score > bestScore) {
      bestScore = score;
      best = &b;
    }
  }
  if (!best) return {};
  std::string flat = best->t;
  // Each line break becomes one space, so lines of verse run on without their words joining.
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::replace(flat.begin(), flat.end(), '\r', ' ');
  return text::makeSnippet(flat, query, 90);
}

// source_ is declared first and so takes info.id before info is moved into info_; the member order
// matters.
EbookPack::EbookPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

// The list is built aside and stored only when complete, so an exception midway leaves index_
// unset and the next call reads again. Once stored it is not replaced, and the returned reference
// stays valid as long as the pack does.
const std::vector<SectionEntry>& EbookPack::index() {
  if (index_) return *index_;
  const json rows = source_.all("SELECT seq, title, depth, chars FROM sections ORDER BY seq");
  std::vector<SectionEntry> entries;
  entries.reserve(rows.size());
  for (const json& row : rows) entries.push_back(entryOf(source_, row));
  index_ = std::move(entries);
  return *index_;
}

BookDescription EbookPack::describe() {
  BookDescription d;
  d.id = info_.id;
  d.title = info_.name;
  d.author = info_.metaValue("author");
  d.lang = info_.metaValue("lang", "en");
  d.year = positiveYear(info_.metaValue("year"));
  if (const std::string series = info_.metaValue("series"); !series.empty()) d.series = series;
  d.category = info_.metaValue("category");
  d.description = info_.metaValue("description");
  d.license = info_.license;
  d.attribution = info_.attribution;
  d.sourceUrl = info_.sourceUrl;
  // Counts every section, including those that only head others.
  d.sections = static_cast<std::int64_t>(index().size());
  return d;
}

namespace {

// Whether a heading says what the title says, the title's leading number ("12. ", "12 ") aside:
// a catechism's question stands as the section's title already.
bool repeatsTitle(const SectionBlock& block, std::string_view title) {
  // Only a heading can repeat the title. For the title "12. What is sin?" the digits end at 2, the
  // "." is dropped and the trimmed rest equals the heading "What is sin?".
  if (block.k != "h") return false;
  const std::string_view heading = text::trimSpaces(block.t);
  title = text::trimSpaces(title);
  if (heading == title) return true;
  const std::size_t digits = title.find_first_not_of("0123456789");
  // 0 means the title has no leading number; npos means it is empty or all digits, with nothing
  // left to compare.
  if (digits == 0 || digits == std::string_view::npos) return false;
  std::string_view rest = title.substr(digits);
  if (rest.starts_with(".") || rest.starts_with(")")) rest.remove_prefix(1);
  return text::trimSpaces(rest) == heading;
}

}  // namespace

// Reads the body fresh for each call but takes the neighbours from the cached index(). A seq with
// no row gives none.
std::optional<Section> EbookPack::get(std::int64_t seq) {
  const auto row =
      source_.get("SELECT seq, title, depth, chars, body FROM sections WHERE seq = ?", {seq});
  if (!row) return std::nullopt;
  Section section;
  section.entry = entryOf(source_, *row);
  section.ebook = info_.id;
  section.ebookTitle = info_.name;
  section.blocks = blocksOf(source_, *row, seq);
  if (!section.blocks.empty() && repeatsTitle(section.blocks.front(), section.entry.title))
    section.blocks.erase(section.blocks.begin());
  const std::vector<SectionEntry>& all = index();
  const auto at =
      std::find_if(all.begin(), all.end(), [&](const SectionEntry& e) { return e.seq == seq; });
  if (at != all.end()) {
    // Steps back before testing, so the section itself is skipped and the first one is still
    // reached. With chars of 500, 0 and 300, the third section gets the first as previous.
    for (auto it = at; it != all.begin();) {
      --it;
      if (hasText(*it)) {
        section.previous = *it;
        break;
      }
    }
    // at + 1 is valid because at is not the end; for the last section it equals the end and next
    // stays empty.
    if (const auto it = std::find_if(at + 1, all.end(), hasText); it != all.end())
      section.next = *it;
  }
  return section;
}

std::optional<SectionEntry> EbookPack::first() {
  const std::vector<SectionEntry>& all = index();
  const auto it = std::find_if(all.begin(), all.end(), hasText);
  if (it == all.end()) return std::nullopt;
  return *it;
}

// Runs one further query per hit to read its body, so the cost grows with the limit.
std::vector<BookHit> EbookPack::search(std::string_view query, int limit) {
  std::vector<BookHit> hits = rank(query, limit);
  for (BookHit& hit : hits) addSnippet(hit, query);
  return hits;
}

std::vector<BookHit> EbookPack::rank(std::string_view query, int limit) {
  const auto expression = text::allWordsQuery(query);
  // A query that yields no expression stops before the database. The limit is checked too, because
  // SQLite takes a negative LIMIT as no limit.
  if (!expression || limit <= 0) return {};
  // bm25 gives better matches lower values, so ascending order puts the best first. A match in the
  // first indexed column weighs 8 times one in the second. The join needs each rowid of
  // sections_fts to equal the section's seq.
  const json rows = source_.all(
      "SELECT s.seq, s.title, bm25(sections_fts, 8.0, 1.0) AS rank FROM sections_fts "
      "JOIN sections s ON s.seq = sections_fts.rowid WHERE sections_fts MATCH ? "
      "ORDER BY rank LIMIT ?",
      {*expression, limit});
  if (rows.empty()) return {};
  const std::string author = info_.metaValue("author");
  std::vector<BookHit> hits;
  hits.reserve(rows.size());
  for (const json& row : rows) {
    BookHit hit;
    hit.ebook = info_.id;
    hit.ebookTitle = info_.name;
    hit.author = author;
    hit.seq = source_.integer(row, "seq");
    hit.title = source_.text(row, "title");
    hit.rank = source_.number(row, "rank");
    hits.push_back(std::move(hit));
  }
  return hits;
}

// The hit must come from this pack: seq alone selects the section, and in another book the same
// number is a different text. If the section is not found, the hit is left as it was.
void EbookPack::addSnippet(BookHit& hit, std::string_view query) {
  const json rows = source_.all("SELECT body FROM sections WHERE seq = ?", {hit.seq});
  if (rows.empty()) return;
  hit.snippet = bookSnippet(blocksOf(source_, rows.front(), hit.seq), query);
}

void to_json(json& j, const SectionEntry& e) {
  j = json{{"seq", e.seq}, {"title", e.title}, {"depth", e.depth}, {"chars", e.chars}};
}

void to_json(json& j, const SectionBlock& b) { j = json{{"k", b.k}, {"t", b.t}}; }

void to_json(json& j, const Section& s) {
  // Must come first, as it replaces j with the entry's object; the later keys are added beside
  // seq, title, depth and chars.
  to_json(j, s.entry);
  j["ebook"] = s.ebook;
  j["ebookTitle"] = s.ebookTitle;
  j["blocks"] = s.blocks;
  j["previous"] = s.previous ? json(*s.previous) : json(nullptr);
  j["next"] = s.next ? json(*s.next) : json(nullptr);
}

// Codes are matched exactly, so "Creed" would land among the other books.
CategoryWords categoryWords(std::string_view category) {
  static const std::pair<std::string_view, CategoryWords> kWords[] = {
      {"creed", {"Credo", "Credos"}},
      {"confession", {"Confissão", "Confissões"}},
      {"catechism", {"Catecismo", "Catecismos"}},
      {"sermons", {"Sermões", "Sermões"}},
  };
  for (const auto& [code, words] : kWords)
    if (code == category) return words;
  return {"", "Outros livros"};
}

void to_json(json& j, const BookDescription& d) {
  const CategoryWords words = categoryWords(d.category);
  j = json{{"id", d.id},
           {"title", d.title},
           {"author", d.author},
           {"lang", d.lang},
           {"langName", languageName(d.lang)},
           {"year", d.year ? json(*d.year) : json(nullptr)},
           {"series", d.series ? json(*d.series) : json(nullptr)},
           {"category", d.category},
           {"categoryName", words.name},
           {"categoryGroup", words.group},
           {"description", d.description},
           {"license", d.license},
           {"attribution", d.attribution},
           {"sourceUrl", d.sourceUrl},
           {"sections", d.sections}};
}

// rank is the raw bm25 value, lower being better. The snippet is empty for hits from rank() that
// have not been through addSnippet.
void to_json(json& j, const BookHit& h) {
  j = json{{"ebook", h.ebook}, {"ebookTitle", h.ebookTitle}, {"author", h.author}, {"seq", h.seq},
           {"title", h.title}, {"snippet", h.snippet},       {"rank", h.rank}};
}

}  // namespace kalamo::data
