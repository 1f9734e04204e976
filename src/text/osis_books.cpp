/*
 * Translates between OSIS codes and catalogue ids by scanning one constant table, by code in one
 * direction and by id in the other. The order of the rows matters only where an id has two codes.
 */
#include "text/osis_books.h"

#include <utility>

namespace kalamo::text {

namespace {

// Catalogue order; the first code of an id is its canonical one.
constexpr std::pair<std::string_view, int> kOsisCodes[] = {
    {"Gen", 1},    {"Exod", 2},   {"Lev", 3},    {"Num", 4},     {"Deut", 5},     {"Josh", 6},
    {"Judg", 7},   {"Ruth", 8},   {"1Sam", 9},   {"2Sam", 10},   {"1Kgs", 11},    {"2Kgs", 12},
    {"1Chr", 13},  {"2Chr", 14},  {"Ezra", 15},  {"Neh", 16},    {"Esth", 17},    {"Job", 18},
    {"Ps", 19},    {"Prov", 20},  {"Eccl", 21},  {"Song", 22},   {"Isa", 23},     {"Jer", 24},
    {"Lam", 25},   {"Ezek", 26},  {"Dan", 27},   {"Hos", 28},    {"Joel", 29},    {"Amos", 30},
    {"Obad", 31},  {"Jonah", 32}, {"Mic", 33},   {"Nah", 34},    {"Hab", 35},     {"Zeph", 36},
    {"Hag", 37},   {"Zech", 38},  {"Mal", 39},   {"Matt", 40},   {"Mark", 41},    {"Luke", 42},
    {"John", 43},  {"Acts", 44},  {"Rom", 45},   {"1Cor", 46},   {"2Cor", 47},    {"Gal", 48},
    {"Eph", 49},   {"Phil", 50},  {"Col", 51},   {"1Thess", 52}, {"2Thess", 53},  {"1Tim", 54},
    {"2Tim", 55},  {"Titus", 56}, {"Phlm", 57},  {"Heb", 58},    {"Jas", 59},     {"1Pet", 60},
    {"2Pet", 61},  {"1John", 62}, {"2John", 63}, {"3John", 64},  {"Jude", 65},    {"Rev", 66},
    {"1Esd", 67},  {"2Esd", 68},  {"Tob", 69},   {"Jdt", 70},    {"AddEsth", 71}, {"EsthGr", 71},
    {"Wis", 73},   {"Sir", 74},   {"Bar", 75},   {"PrAzar", 76}, {"Sus", 77},     {"Bel", 78},
    {"PrMan", 79}, {"1Macc", 80}, {"2Macc", 81}, {"3Macc", 82},  {"EpJer", 84},
};

}  // namespace

// The comparison is byte for byte, so "gen" or "Gen " with a trailing space finds nothing.
std::optional<int> bookIdFromOsis(std::string_view code) {
  for (const auto& [osis, id] : kOsisCodes) {
    if (osis == code) return id;
  }
  return std::nullopt;
}

// The scan stops at the first row with the id, so 71 gives "AddEsth" although "EsthGr" also leads
// to 71. Keep the canonical code first when adding an alias. Ids 72 and 83 have no row and give an
// empty view. The views point at string literals, so they stay valid for the whole run.
std::string_view osisCode(int bookId) {
  for (const auto& [osis, id] : kOsisCodes) {
    if (id == bookId) return osis;
  }
  return {};
}

}  // namespace kalamo::text
