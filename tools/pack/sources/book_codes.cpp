/*
 * Translates the book names and codes of the different sources into catalogue numbers, and parses
 * verse references built on them. One table holds a row per book with a column per naming scheme,
 * and the lookups share a linear search over the chosen column. OSIS codes are the exception and
 * go to the shared catalogue. Input that is not recognised gives an empty optional, never an
 * exception, so the caller decides whether that is an error.
 */
#include "pack/sources/book_codes.h"

#include <array>
#include <charconv>
#include <string>

#include "text/osis_books.h"

namespace kalamo::pack {

namespace {

// One row of the table. An empty column means the book has no code in that scheme.
struct BookCodes {
  int id;
  std::string_view usfm;
  std::string_view sword;
  std::string_view tischendorf;
};

// The id is stored, not derived from the position: 72 and 83 have no row, so Wisdom, id 73, is the
// 72nd entry. The array size must be changed together with the rows, since a size larger than the
// list would add zeroed rows with id 0 and empty codes.
constexpr std::array<BookCodes, 82> kBooks = {{
    {1, "GEN", "Genesis", ""},
    {2, "EXO", "Exodus", ""},
    {3, "LEV", "Leviticus", ""},
    {4, "NUM", "Numbers", ""},
    {5, "DEU", "Deuteronomy", ""},
    {6, "JOS", "Joshua", ""},
    {7, "JDG", "Judges", ""},
    {8, "RUT", "Ruth", ""},
    {9, "1SA", "I Samuel", ""},
    {10, "2SA", "II Samuel", ""},
    {11, "1KI", "I Kings", ""},
    {12, "2KI", "II Kings", ""},
    {13, "1CH", "I Chronicles", ""},
    {14, "2CH", "II Chronicles", ""},
    {15, "EZR", "Ezra", ""},
    {16, "NEH", "Nehemiah", ""},
    {17, "EST", "Esther", ""},
    {18, "JOB", "Job", ""},
    {19, "PSA", "Psalms", ""},
    {20, "PRO", "Proverbs", ""},
    {21, "ECC", "Ecclesiastes", ""},
    {22, "SNG", "Song of Solomon", ""},
    {23, "ISA", "Isaiah", ""},
    {24, "JER", "Jeremiah", ""},
    {25, "LAM", "Lamentations", ""},
    {26, "EZK", "Ezekiel", ""},
    {27, "DAN", "Daniel", ""},
    {28, "HOS", "Hosea", ""},
    {29, "JOL", "Joel", ""},
    {30, "AMO", "Amos", ""},
    {31, "OBA", "Obadiah", ""},
    {32, "JON", "Jonah", ""},
    {33, "MIC", "Micah", ""},
    {34, "NAM", "Nahum", ""},
    {35, "HAB", "Habakkuk", ""},
    {36, "ZEP", "Zephaniah", ""},
    {37, "HAG", "Haggai", ""},
    {38, "ZEC", "Zechariah", ""},
    {39, "MAL", "Malachi", ""},
    {40, "MAT", "Matthew", "MT"},
    {41, "MRK", "Mark", "MR"},
    {42, "LUK", "Luke", "LU"},
    {43, "JHN", "John", "JOH"},
    {44, "ACT", "Acts", "AC"},
    {45, "ROM", "Romans", "RO"},
    {46, "1CO", "I Corinthians", "1CO"},
    {47, "2CO", "II Corinthians", "2CO"},
    {48, "GAL", "Galatians", "GA"},
    {49, "EPH", "Ephesians", "EPH"},
    {50, "PHP", "Philippians", "PHP"},
    {51, "COL", "Colossians", "COL"},
    {52, "1TH", "I Thessalonians", "1TH"},
    {53, "2TH", "II Thessalonians", "2TH"},
    {54, "1TI", "I Timothy", "1TI"},
    {55, "2TI", "II Timothy", "2TI"},
    {56, "TIT", "Titus", "TIT"},
    {57, "PHM", "Philemon", "PHM"},
    {58, "HEB", "Hebrews", "HEB"},
    {59, "JAS", "James", "JAS"},
    {60, "1PE", "I Peter", "1PE"},
    {61, "2PE", "II Peter", "2PE"},
    {62, "1JN", "I John", "1JO"},
    {63, "2JN", "II John", "2JO"},
    {64, "3JN", "III John", "3JO"},
    {65, "JUD", "Jude", "JUDE"},
    {66, "REV", "Revelation of John", "RE"},
    {67, "1ES", "I Esdras", ""},
    {68, "2ES", "II Esdras", ""},
    {69, "TOB", "Tobit", ""},
    {70, "JDT", "Judith", ""},
    {71, "ESG", "Esther (Greek)", ""},
    {73, "WIS", "Wisdom", ""},
    {74, "SIR", "Sirach", ""},
    {75, "BAR", "Baruch", ""},
    {76, "S3Y", "Prayer of Azariah", ""},
    {77, "SUS", "Susanna", ""},
    {78, "BEL", "Bel and the Dragon", ""},
    {79, "MAN", "Prayer of Manasses", ""},
    {80, "1MA", "I Maccabees", ""},
    {81, "2MA", "II Maccabees", ""},
    {82, "3MA", "III Maccabees", ""},
    {84, "LJE", "Epistle of Jeremiah", ""},
}};

// `field` is a pointer to the member to compare, which lets one loop serve each column. The
// comparison is exact, including case, and the first matching row wins.
template <typename Field>
std::optional<int> find(std::string_view code, Field field) {
  for (const BookCodes& b : kBooks)
    if (b.*field == code) return b.id;
  return std::nullopt;
}

}  // namespace

std::optional<int> bookFromUsfm(std::string_view code) { return find(code, &BookCodes::usfm); }
std::optional<int> bookFromSwordName(std::string_view name) {
  return find(name, &BookCodes::sword);
}
std::optional<int> bookFromTischendorf(std::string_view code) {
  // Without this test an empty code would match the first row whose column is blank and return
  // Genesis, id 1.
  if (code.empty()) return std::nullopt;
  return find(code, &BookCodes::tischendorf);
}
std::optional<int> bookFromStep(std::string_view code) {
  std::string upper(code);
  // Only ASCII letters are raised, independent of the locale, and digits pass unchanged: "1Jn"
  // becomes "1JN", which is book 62.
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return bookFromUsfm(upper);
}
// from_chars skips no blanks and takes no plus sign, so " 12" and "+12" are refused. A value too
// large for int sets `ec` and is refused as well.
std::optional<int> positiveNumber(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The end check rejects trailing text: "12a" parses as 12 but stops before the "a". A minus sign
  // is accepted by from_chars, so the test below 1 is what turns away "-3" along with "0".
  if (ec != std::errc() || end != s.data() + s.size() || value < 1) return std::nullopt;
  return value;
}

std::optional<OsisVerse> parseOsisVerse(std::string_view s) {
  // When there is no '!', find returns npos and substr keeps the whole text.
  s = s.substr(0, s.find('!'));
  // The reference is split from the right. In "Gen.1.12" the last dot is at 5 and the one before
  // it at 3, leaving "Gen", "1" and "12".
  const std::size_t second = s.rfind('.');
  // A dot at position 0 has to stop here, because second - 1 would wrap around to npos and make
  // the next search cover the whole text again.
  if (second == std::string_view::npos || second == 0) return std::nullopt;
  const std::size_t first = s.rfind('.', second - 1);
  if (first == std::string_view::npos) return std::nullopt;
  const auto book = text::bookIdFromOsis(s.substr(0, first));
  const auto chapter = positiveNumber(s.substr(first + 1, second - first - 1));
  const auto verse = positiveNumber(s.substr(second + 1));
  if (!book || !chapter || !verse) return std::nullopt;
  return OsisVerse{*book, *chapter, *verse};
}

}  // namespace kalamo::pack
