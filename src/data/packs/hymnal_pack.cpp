/*
 * Reads hymns from a pack: the numbered list, one hymn with its neighbours, and search. A query
 * that looks like a hymn number is answered from the number column alone; other queries go through
 * the full-text table, are labelled as title or lyrics hits, and are then regrouped so that exact
 * phrases in the sung text lead. The hymn list is loaded once and shared by the description and
 * the neighbour lookup. Stanzas are stored as JSON and checked each time they are read.
 */
#include "data/packs/hymnal_pack.h"

#include <algorithm>
#include <cctype>

#include "data/packs/query_match.h"
#include "text/normalize.h"
#include "text/search_query.h"
#include "text/snippet.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

HymnSummary summaryOf(const PackSource& s, const json& row) {
  // The conditional yields a temporary, whose life the reference extends. A missing column becomes
  // a json null and fails the next check.
  const json& number = row.contains("number") ? row.at("number") : json();
  // The number may be an integer or text and is passed on as json in the form it was stored.
  if (!number.is_number_integer() && !number.is_string()) s.broken("número de hino inválido");
  return HymnSummary{s.integer(row, "seq"), number, s.text(row, "title"),
                     s.text(row, "first_line")};
}

// Lines are required and must all be text, while kind and number are optional and ignored when of
// the wrong type. As elsewhere, the code after a failed check relies on broken() not returning.
std::vector<HymnStanza> stanzasOf(const PackSource& s, const json& row, std::int64_t seq) {
  const std::string what = "stanzas do hino " + std::to_string(seq);
  const json doc = s.document(row, "stanzas", what);
  if (!doc.is_array()) s.broken(what + " não é uma lista");
  std::vector<HymnStanza> stanzas;
  for (const json& item : doc) {
    if (!item.is_object()) s.broken(what + " tem uma estrofe que não é um objeto");
    HymnStanza stanza;
    if (const auto k = item.find("kind"); k != item.end() && k->is_string())
      stanza.kind = k->get<std::string>();
    const auto lines = item.find("lines");
    if (lines == item.end() || !lines->is_array()) s.broken(what + " tem uma estrofe sem linhas");
    for (const json& line : *lines) {
      if (!line.is_string()) s.broken(what + " tem uma linha que não é texto");
      stanza.lines.push_back(line.get<std::string>());
    }
    if (const auto n = item.find("number"); n != item.end() && n->is_number_integer())
      stanza.number = n->get<int>();
    stanzas.push_back(std::move(stanza));
  }
  return stanzas;
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
  std::string out;
  for (const std::string& line : lines) {
    // The separator goes in only once something has been written, so leading empty lines add none.
    if (!out.empty()) out += separator;
    out += line;
  }
  return out;
}

// Whether every query token is a word of the title (the last one as a prefix of one).
bool matchesTitle(const std::string& title, const std::vector<text::Token>& tokens) {
  const std::vector<std::string> words = text::wordsOf(title);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const bool last = i + 1 == tokens.size();
    const bool found = std::any_of(words.begin(), words.end(), [&](const std::string& w) {
      return tokenMatches(w, tokens[i].text, last);
    });
    if (!found) return false;
  }
  // The loop passes trivially when there are no tokens, so an empty query must be refused here.
  return !tokens.empty();
}

bool isAsciiDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Only the text is lowered, so the prefix has to be given in lower case.
bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

std::string_view trimSpaces(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

}  // namespace

// Returns the bare digits when the query is nothing but a hymn number: "Hino 12", "nº 12" and "12"
// all give "12". Words that merely begin with n fall through safely, since "noite" loses "n" and
// "o" and leaves "ite", which is not digits.
std::optional<std::string> hymnNumberQuery(std::string_view query) {
  std::string_view rest = trimSpaces(query);
  // One prefix: "hino", or "n" optionally followed by º, °, o or a full stop.
  if (startsWithIgnoringCase(rest, "hino")) {
    rest.remove_prefix(4);
  } else if (startsWithIgnoringCase(rest, "n")) {
    rest.remove_prefix(1);
    // The first two marks are the UTF-8 bytes of º and °, two bytes each, so the prefix is removed
    // by the mark's size. At most one mark is taken.
    for (std::string_view mark : {"\xC2\xBA", "\xC2\xB0", "o", "O", "."}) {
      if (rest.substr(0, mark.size()) == mark) {
        rest.remove_prefix(mark.size());
        break;
      }
    }
  }
  rest = trimSpaces(rest);
  // One to four digits count as a number; "12345" or a lone "hino" gives nothing and is searched
  // as text.
  if (rest.size() < 1 || rest.size() > 4 || !isAsciiDigits(rest)) return std::nullopt;
  return std::string(rest);
}

// Label stanzas are left out, so their words can neither win the snippet nor count as part of a
// sung phrase.
std::vector<std::string> sungLines(const std::vector<HymnStanza>& stanzas) {
  std::vector<std::string> lines;
  for (const HymnStanza& s : stanzas)
    if (s.kind != "label") lines.insert(lines.end(), s.lines.begin(), s.lines.end());
  return lines;
}

std::string bestTwoLines(const std::vector<std::string>& lines, std::string_view query) {
  if (lines.empty()) return {};
  const std::vector<text::Token> tokens = text::tokenizeQuery(query);
  std::size_t best = 0;
  // Starts below 0 so that the first pair is taken even when it scores 0; a non-empty list
  // therefore gives some lines. Ties keep the earlier pair.
  int bestScore = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Pairs overlap, so three lines give 1+2, 2+3 and 3 alone. They are scored with a space
    // between them, and the slash is added only to the result.
    const std::string pair = i + 1 < lines.size() ? lines[i] + " " + lines[i + 1] : lines[i];
    const int score = matchScore(text::wordsOf(pair), tokens);
    if (score > bestScore) {
      bestScore = score;
      best = i;
    }
  }
  return best + 1 < lines.size() ? lines[best] + " / " + lines[best + 1] : lines[best];
}

bool containsInSequence(std::string_view text, std::string_view query) {
  const std::vector<std::string> words = text::wordsOf(text);
  const std::vector<std::string> wanted = text::wordsOf(query);
  // Without the empty check, a query with no words would match at the first position.
  if (wanted.empty() || wanted.size() > words.size()) return false;
  // Slides a window over the words: with 5 words and 2 wanted, i runs from 0 to 3. Only the last
  // wanted word is compared as a prefix, so a phrase still being typed can match.
  for (std::size_t i = 0; i + wanted.size() <= words.size(); ++i) {
    bool all = true;
    for (std::size_t k = 0; k < wanted.size() && all; ++k)
      all = tokenMatches(words[i + k], wanted[k], k + 1 == wanted.size());
    if (all) return true;
  }
  return false;
}

std::string_view foundName(HymnFound found) {
  switch (found) {
    case HymnFound::Number:
      return "number";
    case HymnFound::Title:
      return "title";
    // Leaves the switch for the shared return below, which also gives the function a result after
    // the switch.
    case HymnFound::Lyrics:
      break;
  }
  return "lyrics";
}

// The declared order, source_ then info_, lets info.id be read before info is moved from.
HymnalPack::HymnalPack(std::shared_ptr<DatabaseClient> db, ResourceInfo info)
    : source_(std::move(db), info.id), info_(std::move(info)) {}

// Filled on first use and not reassigned, so get() can hold the reference while it looks for
// neighbours. A failure while reading leaves the cache empty.
const std::vector<HymnSummary>& HymnalPack::index() {
  if (index_) return *index_;
  const json rows = source_.all("SELECT seq, number, title, first_line FROM hymns ORDER BY seq");
  std::vector<HymnSummary> summaries;
  summaries.reserve(rows.size());
  for (const json& row : rows) summaries.push_back(summaryOf(source_, row));
  index_ = std::move(summaries);
  return *index_;
}

HymnalDescription HymnalPack::describe() {
  return HymnalDescription{info_.id, info_.name, static_cast<std::int64_t>(index().size()),
                           info_.license, info_.attribution};
}

std::optional<Hymn> HymnalPack::get(std::int64_t seq) {
  const auto row = source_.get(
      "SELECT seq, number, title, first_line, subtitle, author, stanzas FROM hymns WHERE seq = ?",
      {seq});
  if (!row) return std::nullopt;
  Hymn hymn;
  hymn.summary = summaryOf(source_, *row);
  hymn.hymnal = info_.id;
  hymn.hymnalName = info_.name;
  hymn.subtitle = source_.text(*row, "subtitle");
  hymn.author = source_.text(*row, "author");
  hymn.stanzas = stanzasOf(source_, *row, seq);
  const std::vector<HymnSummary>& all = index();
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const HymnSummary& s) { return s.seq == seq; });
  // Neighbours are the adjacent entries in seq order, not seq plus or minus 1: with hymns 3, 7 and
  // 9, hymn 7 gets 3 and 9. The first and last hymn lack one side.
  if (it != all.end()) {
    if (it != all.begin()) hymn.previous = *(it - 1);
    if (it + 1 != all.end()) hymn.next = *(it + 1);
  }
  return hymn;
}

std::vector<HymnHit> HymnalPack::search(std::string_view query, int limit) {
  std::vector<HymnHit> hits;
  // A number query ends here even if no hymn has that number; it does not go on to the text
  // search. Several hymns sharing a number are all returned, and limit is not applied to them.
  if (const auto number = hymnNumberQuery(query)) {
    const json rows = source_.all(
        "SELECT seq, number, title, first_line FROM hymns WHERE number = ? ORDER BY seq",
        {*number});
    for (const json& row : rows)
      hits.push_back(HymnHit{summaryOf(source_, row), info_.id, info_.name, HymnFound::Number, ""});
    return hits;
  }
  const auto expression = text::allWordsQuery(query);
  // The limit check matters because SQLite reads a negative LIMIT as unlimited.
  if (!expression || limit <= 0) return hits;
  const json rows = source_.all(
      "SELECT h.seq, h.number, h.title, h.first_line, h.stanzas FROM hymns_fts "
      "JOIN hymns h ON h.seq = hymns_fts.rowid WHERE hymns_fts MATCH ? "
      "ORDER BY bm25(hymns_fts, 10.0, 1.0) LIMIT ?",
      {*expression, limit});
  const std::vector<text::Token> tokens = text::tokenizeQuery(query);
  // Runs parallel to hits, so each row must add one entry to both.
  std::vector<bool> exact;
  for (const json& row : rows) {
    HymnHit hit{summaryOf(source_, row), info_.id, info_.name, HymnFound::Lyrics, ""};
    const std::vector<std::string> lines = sungLines(stanzasOf(source_, row, hit.summary.seq));
    // A title hit carries no snippet, since the title already shows the match.
    if (matchesTitle(hit.summary.title, tokens))
      hit.found = HymnFound::Title;
    else
      hit.snippet = text::makeSnippet(bestTwoLines(lines, query), query, 60);
    // Joining the lines with spaces lets a phrase match where it runs from one line into the next.
    exact.push_back(containsInSequence(joined(lines, " "), query));
    hits.push_back(std::move(hit));
  }
  // Exact phrase hits first; each group keeps the rank order.
  std::vector<std::size_t> order(hits.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Sorts indexes rather than hits, so exact can still be looked up by original position. With
  // exact = no, yes, no, yes the order becomes 1, 3, 0, 2; a sort that is not stable could lose
  // the rank order within a group.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return exact[a] && !exact[b]; });
  std::vector<HymnHit> sorted;
  sorted.reserve(hits.size());
  for (std::size_t i : order) sorted.push_back(std::move(hits[i]));
  return sorted;
}

void to_json(json& j, const HymnSummary& s) {
  j = json{{"seq", s.seq}, {"number", s.number}, {"title", s.title}, {"firstLine", s.firstLine}};
}

void to_json(json& j, const HymnStanza& s) {
  j = json{{"kind", s.kind}, {"lines", s.lines}};
  // Unlike the null neighbours of a hymn, an absent stanza number leaves the key out altogether.
  if (s.number) j["number"] = *s.number;
}

void to_json(json& j, const Hymn& h) {
  // Comes first because it replaces j; the remaining keys are added to the summary's object.
  to_json(j, h.summary);
  j["hymnal"] = h.hymnal;
  j["hymnalName"] = h.hymnalName;
  j["subtitle"] = h.subtitle;
  j["author"] = h.author;
  j["stanzas"] = h.stanzas;
  j["previous"] = h.previous ? json(*h.previous) : json(nullptr);
  j["next"] = h.next ? json(*h.next) : json(nullptr);
}

void to_json(json& j, const HymnalDescription& d) {
  j = json{{"id", d.id},
           {"name", d.name},
           {"count", d.count},
           {"license", d.license},
           {"attribution", d.attribution}};
}

void to_json(json& j, const HymnHit& h) {
  // Makes a hit a flat object, with the summary's fields beside the hit's own and not nested under
  // a key.
  to_json(j, h.summary);
  j["hymnal"] = h.hymnal;
  j["hymnalName"] = h.hymnalName;
  j["found"] = foundName(h.found);
  j["snippet"] = h.snippet;
}

}  // namespace kalamo::data
