/*
 * Parses tab-separated Greek word rows into LexiconWord records and a table of dictionary forms.
 * For each row parseTagnt takes the place from readPlace and the numbers from greekStrong, filling
 * two parallel vectors, words and places. Positions can be given only after the last row, once a
 * sort by place has brought the words of each standard verse together. A malformed row throws with
 * the file and line, so no partial result is returned.
 */
#include "pack/sources/tagnt_source.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <optional>
#include <tuple>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

// Where a row sits: its standard verse, and its place in the edition (chapter, verse, word
// number) that orders the words of one standard verse.
struct Place {
  int book = 0;
  // Standard chapter and verse equal the native pair unless the reference carries a square-bracket
  // part.
  int chapter = 0;
  int verse = 0;
  int nativeChapter = 0;
  int nativeVerse = 0;
  int number = 0;
};

// "12.5" -> chapter 12, verse 5.
bool readChapterVerse(std::string_view s, int& chapter, int& verse) {
  const std::size_t dot = s.find('.');
  if (dot == std::string_view::npos) return false;
  const auto c = positiveNumber(s.substr(0, dot));
  const auto v = positiveNumber(s.substr(dot + 1));
  if (!c || !v) return false;
  // Written only once both halves have parsed, so a failed call leaves the caller's values
  // untouched.
  chapter = *c;
  verse = *v;
  return true;
}

// "Mat.17.15[17.14]#01=NKO" -> Matthew 17:14, native 17:15 word 1.
std::optional<Place> readPlace(std::string_view ref) {
  const std::size_t hash = ref.find('#');
  if (hash == std::string_view::npos) return std::nullopt;
  const std::size_t eq = ref.find('=', hash);
  // Without "=" the length passed is npos, which substr takes as the rest of the string.
  const auto number =
      positiveNumber(ref.substr(hash + 1, eq == std::string_view::npos ? eq : eq - hash - 1));
  std::string_view verse = ref.substr(0, hash);
  std::string_view standard;
  if (const std::size_t open = verse.find_first_of("[{"); open != std::string_view::npos) {
    const char close = verse[open] == '[' ? ']' : '}';
    // The closing mark must match the first opening one and end the reference, so
    // "9.12[9.11]{9.10}" is rejected.
    if (verse.back() != close) return std::nullopt;
    // For "Rom.9.12[9.11]", size 14 and open 8 give substr(9, 4), "9.11". With braces `standard`
    // stays empty and the native numbers are used.
    if (close == ']') standard = verse.substr(open + 1, verse.size() - open - 2);
    verse = verse.substr(0, open);
  }
  const std::size_t dot = verse.find('.');
  if (!number || dot == std::string_view::npos) return std::nullopt;
  const auto book = bookFromStep(verse.substr(0, dot));
  Place p;
  if (!book || !readChapterVerse(verse.substr(dot + 1), p.nativeChapter, p.nativeVerse))
    return std::nullopt;
  p.book = *book;
  p.number = *number;
  p.chapter = p.nativeChapter;
  p.verse = p.nativeVerse;
  if (!standard.empty() && !readChapterVerse(standard, p.chapter, p.verse)) return std::nullopt;
  return p;
}

// "G2424G" -> "G2424"; nothing unless G and four or five digits, optionally followed by one
// letter.
std::optional<std::string> greekStrong(std::string_view s) {
  if (s.size() < 5 || s[0] != 'G') return std::nullopt;
  // Starts at 1 to step over the "G", so it ends as the length of prefix plus digits: 5 or 6 for
  // four or five digits. "G2424G" gives 5 with a rest of 1.
  std::size_t digits = 1;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  const std::size_t rest = s.size() - digits;
  if (digits < 5 || digits > 6 || rest > 1) return std::nullopt;
  if (rest == 1 && !((s.back() >= 'A' && s.back() <= 'Z') || (s.back() >= 'a' && s.back() <= 'z')))
    return std::nullopt;
  return std::string(s.substr(0, digits));
}

}  // namespace

TagntText parseTagnt(std::string_view text, const std::string& file) {
  TagntText out;
  std::vector<Place> places;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (line.empty() || line[0] == '#') continue;
    auto fail = [&](const std::string& message) { throw SourceError(file, n + 1, message); };
    const std::vector<std::string_view> f = splitOn(line, "\t");
    if (f.size() < 5) fail("linha com menos de 5 colunas");
    const auto place = readPlace(f[0]);
    if (!place) fail("referência ilegível: " + std::string(f[0]));
    // Place i must belong to word i, as the sort below relies on it. Every row that gets here
    // either adds its word too or throws.
    places.push_back(*place);

    LexiconWord w;
    w.book = place->book;
    w.chapter = place->chapter;
    w.verse = place->verse;
    // "Βίβλος (Biblos)": the word, then its transliteration in parentheses.
    const std::size_t open = f[1].rfind(" (");
    // rfind takes the last " (", so an earlier parenthesis stays part of the word.
    if (open == std::string_view::npos || f[1].back() != ')')
      fail("palavra sem transliteração: " + std::string(f[1]));
    // The edition's paragraph sign ("Βαβυλῶνος.¶") is a mark of the layout, not of the word.
    w.text = std::string(f[1].substr(0, open));
    for (std::size_t at; (at = w.text.find("\xC2\xB6")) != std::string::npos;) w.text.erase(at, 2);
    // The 3 counts the bytes of " (" and ")": in "ab (cd)", size 7 and open 2 give substr(4, 2),
    // "cd".
    w.translit = std::string(f[1].substr(open + 2, f[1].size() - open - 3));
    w.gloss = std::string(f[2]);

    std::string parts;
    for (const std::string_view piece : splitOn(f[3], " + ")) {
      const std::size_t eq = piece.find('=');
      const auto strong =
          eq == std::string_view::npos ? std::nullopt : greekStrong(piece.substr(0, eq));
      // One bad piece rejects the whole row: no "=", a number greekStrong refuses, or nothing
      // after the "=".
      if (!strong || eq + 1 == piece.size())
        fail("número Strong e morfologia ilegíveis: " + std::string(f[3]));
      if (w.strong.empty()) w.strong = *strong;
      parts += (parts.empty() ? "" : " + ") + *strong;
      w.morph += (w.morph.empty() ? "" : " + ") + std::string(piece.substr(eq + 1));
    }
    // The two are equal only for a single piece. "G1473=P-1NS + G2532=CONJ" gives strong "G1473"
    // and parts "G1473 + G2532", so it is stored as a compound and adds no dictionary form.
    if (parts != w.strong) {
      w.parts = std::move(parts);
    } else if (!out.lexical.count(w.strong)) {
      // Without "=" the whole column becomes the lemma and the gloss stays empty.
      const std::size_t eq = f[4].find('=');
      out.lexical[w.strong] = {std::string(f[4].substr(0, eq)),
                               eq == std::string_view::npos ? "" : std::string(f[4].substr(eq + 1)),
                               w.morph};
    }
    out.words.push_back(std::move(w));
  }
  if (out.words.empty()) throw SourceError(file, "nenhuma palavra");
  // Rows of two edition verses may come interleaved, and a standard verse may gather words of
  // two of them: order each standard verse by the edition's order, then number its words.
  std::vector<std::size_t> order(out.words.size());
  std::iota(order.begin(), order.end(), 0);
  // Native numbers come after the standard ones: a row "17.15[17.14]" sorts inside standard 17:14,
  // behind the rows whose native verse is 17:14.
  auto key = [&places](std::size_t i) {
    const Place& p = places[i];
    return std::make_tuple(p.book, p.chapter, p.verse, p.nativeChapter, p.nativeVerse, p.number);
  };
  // Sorts indices, not words, because the key is looked up in `places` by original index. Being
  // stable, it keeps file order for rows with equal keys.
  std::stable_sort(order.begin(), order.end(),
                   [&key](std::size_t a, std::size_t b) { return key(a) < key(b); });
  std::vector<LexiconWord> words;
  words.reserve(order.size());
  for (const std::size_t i : order) {
    LexiconWord& w = out.words[i];
    const bool sameVerse = !words.empty() && words.back().book == w.book &&
                           words.back().chapter == w.chapter && words.back().verse == w.verse;
    // Numbers run on across native verses that share a standard verse and restart at 1 when the
    // standard verse changes.
    w.position = sameVerse ? words.back().position + 1 : 1;
    // Moving is fine because `order` holds each index once; the position has to be set before it.
    words.push_back(std::move(w));
  }
  out.words = std::move(words);
  return out;
}

}  // namespace kalamo::pack
