/*
 * Resolves what a reader types as the name of a Bible book to a numeric id, and serves the names
 * and abbreviations of each book. Catalogue text and typed text are folded in the same way, so
 * they meet as keys in one sorted list. resolveBook settles the one case that depends on an
 * accent, turns a leading ordinal into a digit, applies the language override and then looks the
 * key up, exactly or as an unambiguous prefix. The catalogue, its id index and the key list are
 * built on first use and not changed afterwards.
 */
#include "text/books.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "text/normalize.h"
#include "text/spaces.h"
#include "text/utf16.h"

namespace kalamo::text {

namespace {

// Ids run from 1 to 84; 72 and 83 name no book.
constexpr int kMaxBookId = 84;

// Each row holds the id, an empty testament that is filled in at the end, the names in Portuguese,
// English, Italian and Spanish, and the abbreviations. Abbreviations pass through bookKey before
// use, so they may contain spaces or accents: "song of songs" is registered as "songofsongs".
std::vector<BookInfo> makeCatalogue() {
  std::vector<BookInfo> books = {
      {1, "", {"Gênesis", "Genesis", "Genesi", "Génesis"}, {"gn", "gen", "ge"}},
      {2, "", {"Êxodo", "Exodus", "Esodo", "Éxodo"}, {"ex", "exo", "exod", "es"}},
      {3, "", {"Levítico", "Leviticus", "Levitico", "Levítico"}, {"lv", "lev", "le"}},
      {4, "", {"Números", "Numbers", "Numeri", "Números"}, {"nm", "num", "nu"}},
      {5,
       "",
       {"Deuteronômio", "Deuteronomy", "Deuteronomio", "Deuteronomio"},
       {"dt", "deut", "de"}},
      {6, "", {"Josué", "Joshua", "Giosuè", "Josué"}, {"js", "jos", "josh", "gs"}},
      {7, "", {"Juízes", "Judges", "Giudici", "Jueces"}, {"jz", "jdg", "judg", "gdc"}},
      {8, "", {"Rute", "Ruth", "Rut", "Rut"}, {"rt", "ru"}},
      {9, "", {"1 Samuel", "1 Samuel", "1 Samuele", "1 Samuel"}, {"1sm", "1sa", "1sam"}},
      {10, "", {"2 Samuel", "2 Samuel", "2 Samuele", "2 Samuel"}, {"2sm", "2sa", "2sam"}},
      {11, "", {"1 Reis", "1 Kings", "1 Re", "1 Reyes"}, {"1rs", "1ki", "1re"}},
      {12, "", {"2 Reis", "2 Kings", "2 Re", "2 Reyes"}, {"2rs", "2ki", "2re"}},
      {13, "", {"1 Crônicas", "1 Chronicles", "1 Cronache", "1 Crónicas"}, {"1cr", "1ch", "1chr"}},
      {14, "", {"2 Crônicas", "2 Chronicles", "2 Cronache", "2 Crónicas"}, {"2cr", "2ch", "2chr"}},
      {15, "", {"Esdras", "Ezra", "Esdra", "Esdras"}, {"ed", "ezr", "esd"}},
      {16, "", {"Neemias", "Nehemiah", "Neemia", "Nehemías"}, {"ne", "neh"}},
      {17, "", {"Ester", "Esther", "Ester", "Ester"}, {"et", "est", "esth"}},
      {18, "", {"Jó", "Job", "Giobbe", "Job"}, {"jb", "gb"}},
      {19, "", {"Salmos", "Psalms", "Salmi", "Salmos"}, {"sl", "sal", "ps", "psa", "psalm"}},
      {20, "", {"Provérbios", "Proverbs", "Proverbi", "Proverbios"}, {"pv", "pr", "prov"}},
      {21,
       "",
       {"Eclesiastes", "Ecclesiastes", "Ecclesiaste", "Eclesiastés"},
       {"ec", "ecl", "ecc", "eccl"}},
      {22,
       "",
       {"Cantares de Salomão", "Song of Solomon", "Cantico dei Cantici", "Cantares"},
       {"ct", "cant", "cantares", "canticos", "cantico dos canticos", "sng", "song", "sos", "cnt",
        "song of songs"}},
      {23, "", {"Isaías", "Isaiah", "Isaia", "Isaías"}, {"is", "isa"}},
      {24, "", {"Jeremias", "Jeremiah", "Geremia", "Jeremías"}, {"jr", "jer", "ger"}},
      {25, "", {"Lamentações", "Lamentations", "Lamentazioni", "Lamentaciones"}, {"lm", "lam"}},
      {26, "", {"Ezequiel", "Ezekiel", "Ezechiele", "Ezequiel"}, {"ez", "eze", "ezek", "ezec"}},
      {27, "", {"Daniel", "Daniel", "Daniele", "Daniel"}, {"dn", "dan"}},
      {28, "", {"Oseias", "Hosea", "Osea", "Oseas"}, {"os", "hos"}},
      {29, "", {"Joel", "Joel", "Gioele", "Joel"}, {"jl", "joe"}},
      {30, "", {"Amós", "Amos", "Amos", "Amós"}, {"am"}},
      {31, "", {"Obadias", "Obadiah", "Abdia", "Abdías"}, {"ob", "oba", "obad", "abd"}},
      {32, "", {"Jonas", "Jonah", "Giona", "Jonás"}, {"jn", "jon", "jnh"}},
      {33, "", {"Miqueias", "Micah", "Michea", "Miqueas"}, {"mq", "mic", "mi"}},
      {34, "", {"Naum", "Nahum", "Naum", "Nahúm"}, {"na", "nah"}},
      {35, "", {"Habacuque", "Habakkuk", "Abacuc", "Habacuc"}, {"hc", "hab", "ab"}},
      {36, "", {"Sofonias", "Zephaniah", "Sofonia", "Sofonías"}, {"sf", "sof", "zep", "zeph"}},
      {37, "", {"Ageu", "Haggai", "Aggeo", "Hageo"}, {"ag", "hag", "agg"}},
      {38, "", {"Zacarias", "Zechariah", "Zaccaria", "Zacarías"}, {"zc", "zac", "zec", "zech"}},
      {39, "", {"Malaquias", "Malachi", "Malachia", "Malaquías"}, {"ml", "mal"}},
      {40, "", {"Mateus", "Matthew", "Matteo", "Mateo"}, {"mt", "mat", "matt"}},
      {41, "", {"Marcos", "Mark", "Marco", "Marcos"}, {"mc", "mk", "mar", "mr"}},
      {42, "", {"Lucas", "Luke", "Luca", "Lucas"}, {"lc", "lk", "luc", "lu"}},
      {43, "", {"João", "John", "Giovanni", "Juan"}, {"jo", "jhn", "joh", "gv"}},
      {44,
       "",
       {"Atos", "Acts", "Atti", "Hechos"},
       {"at", "act", "atos dos apostolos", "atti degli apostoli"}},
      {45, "", {"Romanos", "Romans", "Romani", "Romanos"}, {"rm", "rom", "ro"}},
      {46,
       "",
       {"1 Coríntios", "1 Corinthians", "1 Corinzi", "1 Corintios"},
       {"1co", "1cor", "1corinthians"}},
      {47,
       "",
       {"2 Coríntios", "2 Corinthians", "2 Corinzi", "2 Corintios"},
       {"2co", "2cor", "2corinthians"}},
      {48, "", {"Gálatas", "Galatians", "Galati", "Gálatas"}, {"gl", "gal"}},
      {49, "", {"Efésios", "Ephesians", "Efesini", "Efesios"}, {"ef", "eph", "efe"}},
      {50,
       "",
       {"Filipenses", "Philippians", "Filippesi", "Filipenses"},
       {"fp", "fil", "php", "phil"}},
      {51, "", {"Colossenses", "Colossians", "Colossesi", "Colosenses"}, {"cl", "col"}},
      {52,
       "",
       {"1 Tessalonicenses", "1 Thessalonians", "1 Tessalonicesi", "1 Tesalonicenses"},
       {"1ts", "1th", "1tes", "1thess"}},
      {53,
       "",
       {"2 Tessalonicenses", "2 Thessalonians", "2 Tessalonicesi", "2 Tesalonicenses"},
       {"2ts", "2th", "2tes", "2thess"}},
      {54, "", {"1 Timóteo", "1 Timothy", "1 Timoteo", "1 Timoteo"}, {"1tm", "1ti", "1tim"}},
      {55, "", {"2 Timóteo", "2 Timothy", "2 Timoteo", "2 Timoteo"}, {"2tm", "2ti", "2tim"}},
      {56, "", {"Tito", "Titus", "Tito", "Tito"}, {"tt", "tit"}},
      {57, "", {"Filemom", "Philemon", "Filemone", "Filemón"}, {"fm", "phm", "flm", "filem"}},
      {58, "", {"Hebreus", "Hebrews", "Ebrei", "Hebreos"}, {"hb", "heb", "eb"}},
      {59, "", {"Tiago", "James", "Giacomo", "Santiago"}, {"tg", "tia", "jas", "jam", "gc"}},
      {60, "", {"1 Pedro", "1 Peter", "1 Pietro", "1 Pedro"}, {"1pe", "1pd", "1pt", "1pet"}},
      {61, "", {"2 Pedro", "2 Peter", "2 Pietro", "2 Pedro"}, {"2pe", "2pd", "2pt", "2pet"}},
      {62, "", {"1 João", "1 John", "1 Giovanni", "1 Juan"}, {"1jo", "1jn", "1gv", "1jhn"}},
      {63, "", {"2 João", "2 John", "2 Giovanni", "2 Juan"}, {"2jo", "2jn", "2gv", "2jhn"}},
      {64, "", {"3 João", "3 John", "3 Giovanni", "3 Juan"}, {"3jo", "3jn", "3gv", "3jhn"}},
      {65, "", {"Judas", "Jude", "Giuda", "Judas"}, {"jd", "jud", "gd"}},
      {66,
       "",
       {"Apocalipse", "Revelation", "Apocalisse", "Apocalipsis"},
       {"ap", "apoc", "rev", "rv"}},
      {67, "", {"1 Esdras", "1 Esdras", "1 Esdra", "1 Esdras"}, {"1esd"}},
      {68, "", {"2 Esdras", "2 Esdras", "2 Esdra", "2 Esdras"}, {"2esd"}},
      {69, "", {"Tobias", "Tobit", "Tobia", "Tobías"}, {"tb", "tob"}},
      {70, "", {"Judite", "Judith", "Giuditta", "Judit"}, {"jdt", "jt"}},
      {71,
       "",
       {"Adições a Ester", "Additions to Esther", "Aggiunte a Ester", "Adiciones a Ester"},
       {"addesth"}},
      {73, "", {"Sabedoria", "Wisdom", "Sapienza", "Sabiduría"}, {"sb", "wis", "sap"}},
      {74,
       "",
       {"Eclesiástico", "Sirach", "Siracide", "Eclesiástico"},
       {"eclo", "sir", "ecclus", "sirácida"}},
      {75, "", {"Baruque", "Baruch", "Baruc", "Baruc"}, {"br", "bar"}},
      {76,
       "",
       {"Oração de Azarias", "Prayer of Azariah", "Preghiera di Azaria", "Oración de Azarías"},
       {"praz"}},
      {77, "", {"Susana", "Susanna", "Susanna", "Susana"}, {"sus"}},
      {78,
       "",
       {"Bel e o Dragão", "Bel and the Dragon", "Bel e il Drago", "Bel y el Dragón"},
       {"bel"}},
      {79,
       "",
       {"Oração de Manassés", "Prayer of Manasseh", "Preghiera di Manasse", "Oración de Manasés"},
       {"pman", "prman"}},
      {80,
       "",
       {"1 Macabeus", "1 Maccabees", "1 Maccabei", "1 Macabeos"},
       {"1mc", "1mac", "1macc", "1mcb"}},
      {81,
       "",
       {"2 Macabeus", "2 Maccabees", "2 Maccabei", "2 Macabeos"},
       {"2mc", "2mac", "2macc", "2mcb"}},
      {82,
       "",
       {"3 Macabeus", "3 Maccabees", "3 Maccabei", "3 Macabeos"},
       {"3mc", "3mac", "3macc", "3mcb"}},
      {84,
       "",
       {"Carta de Jeremias", "Letter of Jeremiah", "Lettera di Geremia", "Carta de Jeremías"},
       {"ltjr", "epjer"}},
  };
  // The testament follows from the id alone: 39 is still OT, 66 is still NT, and 67 is the first
  // DC. A new row therefore needs an id in the right range.
  for (BookInfo& b : books) b.testament = b.id <= 39 ? "OT" : b.id <= 66 ? "NT" : "DC";
  return books;
}

// The static is initialised once, even with concurrent first calls, and lives until the program
// ends, so references into it stay valid for callers of bookInfo.
const std::vector<BookInfo>& catalogue() {
  static const std::vector<BookInfo> books = makeCatalogue();
  return books;
}

// Position of each id in the catalogue, -1 where the id names no book.
const std::array<int, kMaxBookId + 1>& catalogueIndex() {
  static const auto index = [] {
    // One slot more than the highest id lets an id serve directly as the index; slot 0 stays at
    // -1.
    std::array<int, kMaxBookId + 1> idx{};
    idx.fill(-1);
    const auto& books = catalogue();
    // Ids and positions part ways after the gap at 72: book 73 sits at position 71.
    for (std::size_t i = 0; i < books.size(); ++i) idx[books[i].id] = static_cast<int>(i);
    return idx;
  }();
  return index;
}

bool isAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Lower case without diacritics: the search normaliser does exactly this (plus two Greek and
// old-Latin letter foldings that no book name uses); plain ASCII takes a shortcut.
std::string foldCaseAndMarks(std::string_view text) {
  // Both branches have to agree on plain letters, because a typed "Genesis" takes the shortcut
  // while the catalogue's "Gênesis" goes through the normaliser, and the two must end as the same
  // key.
  if (!isAscii(text)) return normalizeText(text);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Keeps letters (general category L) and decimal digits of already folded text.
std::string lettersAndDigits(std::string_view folded) {
  std::string out;
  out.reserve(folded.size());
  const auto* s = reinterpret_cast<const std::uint8_t*>(folded.data());
  // ICU's macros work with 32-bit offsets, so anything beyond INT32_MAX bytes is ignored.
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(folded.size(), INT32_MAX));
  for (std::int32_t i = 0; i < length;) {
    const std::int32_t start = i;
    UChar32 c;
    U8_NEXT(s, i, length, c);
    // U8_NEXT has already moved i past the bad bytes, so skipping them cannot stall the loop.
    if (c < 0) continue;  // invalid sequence
    if (c < 0x80) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isAsciiDigit(static_cast<char>(c))) {
        out.push_back(static_cast<char>(c));
      }
    } else if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_ND_MASK)) != 0) {
      // The original bytes are copied, which saves encoding the code point again.
      out.append(folded.substr(start, i - start));
    }
  }
  return out;
}

// "jó" on its own is Job; every other spelling of "jo" is John. Compared in composed form, so
// that a decomposed accent (as some keyboards and file systems produce) still means Job.
bool isJobExactly(std::string_view trimmed) {
  // A cheap filter ahead of the ICU work: "jó" takes 3 bytes composed and 4 decomposed, and pure
  // ASCII cannot hold the accent.
  if (trimmed.size() < 3 || trimmed.size() > 16 || isAscii(trimmed)) return false;
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(trimmed.data(), static_cast<int32_t>(trimmed.size())));
  // Case is folded but the accent is kept, so "JÓ" matches too. foldCaseAndMarks would not do
  // here, since it removes the very mark being tested.
  s.toLower(icu::Locale::getRoot());
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  // If ICU cannot supply the normaliser, the text is treated as an ordinary name and continues
  // through the key lookup.
  if (U_FAILURE(status)) return false;
  const icu::UnicodeString composed = nfc->normalize(s, status);
  return U_SUCCESS(status) && composed == icu::UnicodeString(u"j\u00F3");
}

// The ordinal forms that stand for 1, 2 and 3 at the start of a book name: words ("primeira",
// "second", "terzo"), English ordinals ("1st"), the digit with an optional ordinal indicator
// when no digit follows ("1º"), and Roman numerals before a space or a full stop ("II Reis").
struct OrdinalPattern {
  // Serves both to recognise the digit form and as the replacement for whichever form matched.
  char digit;
  std::vector<std::string_view> words;  // tried in this order, the English ordinal last
  std::string_view roman;
};

// False at the end of the text as well, so a lone "1" is not taken for an ordinal with a name
// after it.
bool nonDigitAt(std::string_view s, std::size_t pos) {
  return pos < s.size() && !isAsciiDigit(s[pos]);
}

// Byte length of the ordinal indicator (º, ª, ° or o) at `pos`, or 0.
std::size_t indicatorAt(std::string_view s, std::size_t pos) {
  if (pos < s.size() && s[pos] == 'o') return 1;
  for (std::string_view ind : {"\u00BA", "\u00AA", "\u00B0"}) {
    if (s.substr(pos).starts_with(ind)) return ind.size();
  }
  return 0;
}

// Returns how many leading bytes of folded text express this ordinal, or 0 when none do. The text
// must already be in lower case, as the words and numerals are.
std::size_t ordinalMatch(std::string_view s, const OrdinalPattern& p) {
  // Words go before the digit form because "1st john" would otherwise match just its "1" and leave
  // "st" in the key.
  for (std::string_view w : p.words) {
    if (s.starts_with(w)) return w.size();
  }
  if (!s.empty() && s[0] == p.digit) {
    const std::size_t ind = indicatorAt(s, 1);
    // In "1o pedro" the indicator is one byte and a space follows, so 2 bytes are matched. In
    // "1o2" a digit follows, and the indicator does not count.
    if (ind > 0 && nonDigitAt(s, 1 + ind)) return 1 + ind;
    // A bare digit is replaced by itself, which changes nothing but ends the search. "12" fails
    // here because another digit follows.
    if (nonDigitAt(s, 1)) return 1;
  }
  if (s.starts_with(p.roman)) {
    const std::size_t end = p.roman.size();
    // The separator keeps names that merely begin with "i" intact: in "isaias" the next character
    // is "s". It also keeps "ii reis" from matching the numeral "i", leaving it to the second
    // pattern.
    if (end < s.size() && (s[end] == '.' || spaceAt(s, end) > 0)) return end;
  }
  return 0;
}

std::string replaceOrdinal(std::string folded) {
  static const std::array<OrdinalPattern, 3> patterns = {{
      {'1', {"primeiro", "primeira", "primo", "prima", "first", "1st"}, "i"},
      {'2', {"segundo", "segunda", "second", "2nd"}, "ii"},
      {'3', {"terceiro", "terceira", "terzo", "terza", "third", "3rd"}, "iii"},
  }};
  for (const OrdinalPattern& p : patterns) {
    if (const std::size_t n = ordinalMatch(folded, p); n > 0) {
      // Swaps the n matched bytes for a single digit: "segunda timoteo" becomes "2 timoteo". The
      // loop then stops, so at most one ordinal is replaced.
      folded.replace(0, n, 1, p.digit);
      break;
    }
  }
  return folded;
}

// Keys that mean another book when the reader's language is known.
std::optional<int> languageOverride(std::string_view lang, std::string_view key) {
  // Without this entry "jn" would find the abbreviation registered for book 32.
  if (lang == "en" && key == "jn") return 43;  // John, not Jonah
  return std::nullopt;
}

std::vector<std::pair<std::string, int>> makeKeyMap() {
  // Abbreviations are registered before names, so "the first registration keeps the key" is the
  // whole collision rule: an abbreviation beats a name, and between two abbreviations or two
  // names the earlier one wins ("jo" stays John's abbreviation against Job's name).
  std::vector<std::pair<std::string, int>> entries;
  auto add = [&](std::string_view text, int id) {
    std::string key = bookKey(text);
    // Text without letters or digits has no key; an empty one would be a prefix of every other
    // key.
    if (key.empty()) return;
    // The scan also drops repeats within one book, such as "Ester", which is the same in three
    // languages. It is linear, which is acceptable because the list is built once.
    const bool held =
        std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; });
    if (!held) entries.emplace_back(std::move(key), id);
  };
  for (const BookInfo& b : catalogue()) {
    for (std::string_view a : b.abbrevs) add(a, b.id);
  }
  for (const BookInfo& b : catalogue()) {
    for (std::string_view n : {b.names.pt, b.names.en, b.names.it, b.names.es}) add(n, b.id);
  }
  // Sorting has to wait until registration is over, since the collision rule depends on the order
  // of insertion. Keys are unique by now, so the order is by key alone, as the binary search in
  // lookupKey requires.
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Finds the book for a key made in the same way as the registered ones. An exact match is
// preferred, and failing that a prefix is accepted when every key it begins belongs to the same
// book.
std::optional<int> lookupKey(std::string_view key) {
  const auto& map = bookKeyMap();
  const auto it = std::lower_bound(map.begin(), map.end(), key,
                                   [](const auto& e, std::string_view k) { return e.first < k; });
  // An exact key wins over longer ones it begins: "ez" is Ezekiel although "ezra" starts with it
  // too.
  if (it != map.end() && it->first == key) return it->second;
  // Only a key of three or more characters may stand for the one book whose keys it begins.
  if (utf16Length(key) < 3) return std::nullopt;
  std::optional<int> found;
  // In a sorted list the keys sharing a prefix are adjacent and start at the lower bound, so the
  // walk can end at the first key without it.
  for (auto p = it; p != map.end() && std::string_view(p->first).starts_with(key); ++p) {
    // Several keys of one book do not conflict: "gene" begins "genesi" and "genesis", both book 1.
    // "phi" begins "phil" (50) and "philemon" (57), so it resolves to nothing.
    if (found && *found != p->second) return std::nullopt;
    found = p->second;
  }
  return found;
}

}  // namespace

std::string_view BookInfo::name(std::string_view lang) const {
  if (lang == "en") return names.en;
  if (lang == "it") return names.it;
  if (lang == "es") return names.es;
  // Portuguese is the fallback for an empty or unsupported language code.
  return names.pt;
}

const std::vector<BookInfo>& allBooks() { return catalogue(); }

bool isKnownBook(std::int64_t id) {
  // The range test comes first because it guards the array access. Id 72 passes it but finds -1,
  // so it is unknown, just like 0 or 85.
  return id >= 1 && id <= kMaxBookId && catalogueIndex()[static_cast<std::size_t>(id)] >= 0;
}

const BookInfo& bookInfo(std::int64_t id) {
  // The check makes the double lookup below valid: without it, an unused id would turn -1 into a
  // huge position.
  if (!isKnownBook(id)) throw std::range_error("Livro desconhecido: " + std::to_string(id));
  return catalogue()[static_cast<std::size_t>(catalogueIndex()[static_cast<std::size_t>(id)])];
}

// Ordinals are left as they are, unlike in resolveBook: "1 Samuel" becomes "1samuel", but "II
// Reis" becomes "iireis". The catalogue writes its numbered books with digits, so its keys match
// those resolveBook produces.
std::string bookKey(std::string_view text) { return lettersAndDigits(foldCaseAndMarks(text)); }

// Sorted by key, with each key present once; lookupKey depends on both.
const std::vector<std::pair<std::string, int>>& bookKeyMap() {
  static const auto map = makeKeyMap();
  return map;
}

std::optional<int> resolveBook(std::string_view text, std::string_view lang) {
  const std::string_view trimmed = trimSpaces(text);
  // This must come before folding, because "jó" and "jo" fold to the same key, which belongs to
  // John.
  if (isJobExactly(trimmed)) return 18;
  // Ordinals are replaced before the filter because a Roman numeral is recognised by the space or
  // full stop after it, which the filter removes. "II Reis" goes through "ii reis" and "2 reis" to
  // "2reis".
  const std::string key = lettersAndDigits(replaceOrdinal(foldCaseAndMarks(trimmed)));
  if (key.empty()) return std::nullopt;
  if (!lang.empty()) {
    // The override is consulted before the general lookup, which would find an exact match: "jn"
    // gives 43 for "en" and 32 for any other language.
    if (auto id = languageOverride(lang, key)) return id;
  }
  return lookupKey(key);
}

// nlohmann::json finds this function by argument-dependent lookup, so it has to keep this name and
// signature and stay in the namespace of BookInfo.
void to_json(nlohmann::json& j, const BookInfo& book) {
  j = nlohmann::json{
      {"id", book.id},
      {"testament", book.testament},
      {"names",
       {{"pt", book.names.pt},
        {"en", book.names.en},
        {"it", book.names.it},
        {"es", book.names.es}}},
      {"abbrevs", book.abbrevs},
  };
}

}  // namespace kalamo::text
