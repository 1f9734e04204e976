#pragma once
// The book codes the sources use, resolved to catalogue book numbers (1-66 canonical, 67-84
// deuterocanonical): USFM/UBS codes (GEN, 1CO), SWORD English book names as written by mod2imp
// (Genesis, I Corinthians, Revelation of John) and the Tischendorf file codes (MT, 1CO, RE).
// OSIS codes (Gen, 1Cor) come from the shared catalogue (text/osis_books.h).

#include <optional>
#include <string_view>

namespace kalamo::pack {

std::optional<int> bookFromUsfm(std::string_view code);
std::optional<int> bookFromSwordName(std::string_view name);
std::optional<int> bookFromTischendorf(std::string_view code);
// STEPBible book codes (Gen, Jdg, Mrk, Jhn, 1Jn): the USFM code written in mixed case.
std::optional<int> bookFromStep(std::string_view code);
struct OsisVerse {
  int book = 0;
  int chapter = 0;
  int verse = 0;
};
// A whole number above 0 written with digits only ("12"); nothing otherwise.
std::optional<int> positiveNumber(std::string_view digits);
// "Gen.1.1" (a trailing half mark such as "!a" is ignored); nothing for an unknown book or a
// number that is not a positive integer.
std::optional<OsisVerse> parseOsisVerse(std::string_view ref);

}  // namespace kalamo::pack
