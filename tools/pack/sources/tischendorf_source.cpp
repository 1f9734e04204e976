/*
 * Parses a text with one word per line into words that keep the edition's own numbering, and joins
 * those words into verses. The conversion to standard numbers is a separate table, so neither the
 * words nor the verses are renumbered here. Blank lines are skipped; a malformed line or a text
 * without words throws.
 */
#include "pack/sources/tischendorf_source.h"

#include <algorithm>
#include <sstream>

#include "pack/sources/book_codes.h"
#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace {

bool readInt(const std::string& s, std::size_t from, std::size_t to, int& out) {
  if (from >= to) return false;
  out = 0;
  for (std::size_t i = from; i < to; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  // Zero is refused along with non-digits. On failure out may hold a partial value, so callers
  // must not use it.
  return out > 0;
}

std::string padStrong(char prefix, const std::string& digits) {
  std::string out(1, prefix);
  std::size_t numeric = 0;
  while (numeric < digits.size() && digits[numeric] >= '0' && digits[numeric] <= '9') ++numeric;
  // Only the leading digits count towards four: "976" becomes G0976 and "25a" becomes G0025a.
  if (numeric < 4) out.append(4 - numeric, '0');
  return out + digits;
}

}  // namespace

std::vector<TischendorfWord> parseTischendorf(std::string_view text, const std::string& file) {
  std::vector<TischendorfWord> words;
  const std::vector<std::string> lines = splitLines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    std::istringstream in(lines[n]);
    std::vector<std::string> f;
    for (std::string field; in >> field;) f.push_back(field);
    if (f.empty()) continue;
    // Lemmas may be several words: "… 1512 εἴ περ ! εἴπερ".
    const auto bang = std::find(f.begin() + std::min<std::size_t>(f.size(), 8), f.end(), "!");
    // Seven fixed fields, a lemma, "!" and a second lemma make ten. The search for "!" starts at
    // index 8 so that at least one lemma word precedes it, and the min keeps that start inside a
    // short line.
    if (f.size() < 10 || bang == f.end() || bang + 1 == f.end())
      throw SourceError(file, n + 1, "linha fora do formato palavra por linha");
    TischendorfWord w;
    const auto book = bookFromTischendorf(f[0]);
    if (!book) throw SourceError(file, n + 1, "livro desconhecido: " + f[0]);
    w.book = *book;
    const std::string& ref = f[1];
    const std::size_t colon = ref.find(':');
    const std::size_t dot = ref.find('.', colon == std::string::npos ? 0 : colon);
    // "1:39.2" reads as chapter 1, verse 39, word 2. The missing-mark tests come first so that
    // readInt never gets npos as a bound.
    if (colon == std::string::npos || dot == std::string::npos ||
        !readInt(ref, 0, colon, w.chapter) || !readInt(ref, colon + 1, dot, w.verse) ||
        !readInt(ref, dot + 1, ref.size(), w.position))
      throw SourceError(file, n + 1, "referência ilegível: " + ref);
    w.text = f[3];
    w.morph = f[5];
    w.strong = padStrong('G', f[6]);
    // Joins the words before "!", so "εἴ περ ! εἴπερ" stores "εἴ περ"; the form after it is
    // required but not stored.
    for (auto it = f.begin() + 7; it != bang; ++it) w.lemma += (w.lemma.empty() ? "" : " ") + *it;
    words.push_back(std::move(w));
  }
  if (words.empty()) throw SourceError(file, "nenhuma palavra");
  return words;
}

std::vector<NativeVerse> tischendorfVerses(const std::vector<TischendorfWord>& words) {
  std::vector<NativeVerse> verses;
  for (const TischendorfWord& w : words) {
    // Compares with the last verse only, so the words of a verse must be adjacent in the input; a
    // verse that comes back later starts a second entry.
    if (verses.empty() || verses.back().book != w.book || verses.back().chapter != w.chapter ||
        verses.back().verse != w.verse) {
      verses.push_back({w.book, w.chapter, w.verse, w.text});
    } else {
      verses.back().text += ' ' + w.text;
    }
  }
  return verses;
}

Versification tischendorfVersification() {
  // Fields run book, chapter, first and last verse, then target chapter and first target verse.
  // John 1:39 goes to 1:38 and 1:52 to 1:51. John 1:38 has no rule and keeps its number, so two
  // native verses meet there.
  return {{43, 1, 39, 52, 1, 38},
          {47, 13, 13, 13, 13, 14},
          {64, 1, 15, 15, 1, 14},
          {66, 12, 18, 18, 13, 1}};
}

}  // namespace kalamo::pack
