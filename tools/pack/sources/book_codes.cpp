#include "pack/sources/book_codes.h"

#include <array>
#include <charconv>

namespace kalamo::pack {

namespace {

struct BookCodes {
  int id;
  std::string_view usfm;
  std::string_view osis;
  std::string_view sword;
  std::string_view tischendorf;
};

constexpr std::array<BookCodes, 82> kBooks = {{
    {1, "GEN", "Gen", "Genesis", ""},
    {2, "EXO", "Exod", "Exodus", ""},
    {3, "LEV", "Lev", "Leviticus", ""},
    {4, "NUM", "Num", "Numbers", ""},
    {5, "DEU", "Deut", "Deuteronomy", ""},
    {6, "JOS", "Josh", "Joshua", ""},
    {7, "JDG", "Judg", "Judges", ""},
    {8, "RUT", "Ruth", "Ruth", ""},
    {9, "1SA", "1Sam", "I Samuel", ""},
    {10, "2SA", "2Sam", "II Samuel", ""},
    {11, "1KI", "1Kgs", "I Kings", ""},
    {12, "2KI", "2Kgs", "II Kings", ""},
    {13, "1CH", "1Chr", "I Chronicles", ""},
    {14, "2CH", "2Chr", "II Chronicles", ""},
    {15, "EZR", "Ezra", "Ezra", ""},
    {16, "NEH", "Neh", "Nehemiah", ""},
    {17, "EST", "Esth", "Esther", ""},
    {18, "JOB", "Job", "Job", ""},
    {19, "PSA", "Ps", "Psalms", ""},
    {20, "PRO", "Prov", "Proverbs", ""},
    {21, "ECC", "Eccl", "Ecclesiastes", ""},
    {22, "SNG", "Song", "Song of Solomon", ""},
    {23, "ISA", "Isa", "Isaiah", ""},
    {24, "JER", "Jer", "Jeremiah", ""},
    {25, "LAM", "Lam", "Lamentations", ""},
    {26, "EZK", "Ezek", "Ezekiel", ""},
    {27, "DAN", "Dan", "Daniel", ""},
    {28, "HOS", "Hos", "Hosea", ""},
    {29, "JOL", "Joel", "Joel", ""},
    {30, "AMO", "Amos", "Amos", ""},
    {31, "OBA", "Obad", "Obadiah", ""},
    {32, "JON", "Jonah", "Jonah", ""},
    {33, "MIC", "Mic", "Micah", ""},
    {34, "NAM", "Nah", "Nahum", ""},
    {35, "HAB", "Hab", "Habakkuk", ""},
    {36, "ZEP", "Zeph", "Zephaniah", ""},
    {37, "HAG", "Hag", "Haggai", ""},
    {38, "ZEC", "Zech", "Zechariah", ""},
    {39, "MAL", "Mal", "Malachi", ""},
    {40, "MAT", "Matt", "Matthew", "MT"},
    {41, "MRK", "Mark", "Mark", "MR"},
    {42, "LUK", "Luke", "Luke", "LU"},
    {43, "JHN", "John", "John", "JOH"},
    {44, "ACT", "Acts", "Acts", "AC"},
    {45, "ROM", "Rom", "Romans", "RO"},
    {46, "1CO", "1Cor", "I Corinthians", "1CO"},
    {47, "2CO", "2Cor", "II Corinthians", "2CO"},
    {48, "GAL", "Gal", "Galatians", "GA"},
    {49, "EPH", "Eph", "Ephesians", "EPH"},
    {50, "PHP", "Phil", "Philippians", "PHP"},
    {51, "COL", "Col", "Colossians", "COL"},
    {52, "1TH", "1Thess", "I Thessalonians", "1TH"},
    {53, "2TH", "2Thess", "II Thessalonians", "2TH"},
    {54, "1TI", "1Tim", "I Timothy", "1TI"},
    {55, "2TI", "2Tim", "II Timothy", "2TI"},
    {56, "TIT", "Titus", "Titus", "TIT"},
    {57, "PHM", "Phlm", "Philemon", "PHM"},
    {58, "HEB", "Heb", "Hebrews", "HEB"},
    {59, "JAS", "Jas", "James", "JAS"},
    {60, "1PE", "1Pet", "I Peter", "1PE"},
    {61, "2PE", "2Pet", "II Peter", "2PE"},
    {62, "1JN", "1John", "I John", "1JO"},
    {63, "2JN", "2John", "II John", "2JO"},
    {64, "3JN", "3John", "III John", "3JO"},
    {65, "JUD", "Jude", "Jude", "JUDE"},
    {66, "REV", "Rev", "Revelation of John", "RE"},
    {67, "1ES", "1Esd", "I Esdras", ""},
    {68, "2ES", "2Esd", "II Esdras", ""},
    {69, "TOB", "Tob", "Tobit", ""},
    {70, "JDT", "Jdt", "Judith", ""},
    {71, "ESG", "AddEsth", "Esther (Greek)", ""},
    {73, "WIS", "Wis", "Wisdom", ""},
    {74, "SIR", "Sir", "Sirach", ""},
    {75, "BAR", "Bar", "Baruch", ""},
    {76, "S3Y", "PrAzar", "Prayer of Azariah", ""},
    {77, "SUS", "Sus", "Susanna", ""},
    {78, "BEL", "Bel", "Bel and the Dragon", ""},
    {79, "MAN", "PrMan", "Prayer of Manasses", ""},
    {80, "1MA", "1Macc", "I Maccabees", ""},
    {81, "2MA", "2Macc", "II Maccabees", ""},
    {82, "3MA", "3Macc", "III Maccabees", ""},
    {84, "LJE", "EpJer", "Epistle of Jeremiah", ""},
}};

template <typename Field>
std::optional<int> find(std::string_view code, Field field) {
  for (const BookCodes& b : kBooks)
    if (b.*field == code) return b.id;
  return std::nullopt;
}

}  // namespace

std::optional<int> bookFromUsfm(std::string_view code) { return find(code, &BookCodes::usfm); }
std::optional<int> bookFromOsis(std::string_view code) { return find(code, &BookCodes::osis); }
std::optional<int> bookFromSwordName(std::string_view name) {
  return find(name, &BookCodes::sword);
}
std::optional<int> bookFromTischendorf(std::string_view code) {
  if (code.empty()) return std::nullopt;
  return find(code, &BookCodes::tischendorf);
}
namespace {
std::optional<int> positive(std::string_view s) {
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size() || value < 1) return std::nullopt;
  return value;
}
}  // namespace

std::optional<OsisVerse> parseOsisVerse(std::string_view s) {
  s = s.substr(0, s.find('!'));
  const std::size_t second = s.rfind('.');
  if (second == std::string_view::npos || second == 0) return std::nullopt;
  const std::size_t first = s.rfind('.', second - 1);
  if (first == std::string_view::npos) return std::nullopt;
  const auto book = bookFromOsis(s.substr(0, first));
  const auto chapter = positive(s.substr(first + 1, second - first - 1));
  const auto verse = positive(s.substr(second + 1));
  if (!book || !chapter || !verse) return std::nullopt;
  return OsisVerse{*book, *chapter, *verse};
}

std::string_view osisCode(int book) {
  for (const BookCodes& b : kBooks)
    if (b.id == book) return b.osis;
  return {};
}

}  // namespace kalamo::pack
