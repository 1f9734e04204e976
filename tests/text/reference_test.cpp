/*
 * Checks how Bible references are read, written, displayed and validated. Typed text goes through
 * parseReference to an optional PassageRef; formatReference turns such a value into text in a
 * given language, and displayReference then works on that text, not on the value. Parsing rows are
 * fed to one parameterised test, so a new spelling needs only a new row. Round trips through text
 * and JSON tie the functions together: what one writes, the other must read back as an equal
 * value. The error tests compare whole Portuguese messages, so rewording one in the library fails
 * here.
 */
#include "text/reference.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "text/books.h"
#include "text/passages.h"

namespace kalamo::text {
namespace {

// An omitted verseEnd takes the value of verseStart, so ref(43, 3, 16) equals ref(43, 3, 16, 16):
// a single verse is a range of one. Without a start verse both fields stay empty.
PassageRef ref(int book, std::optional<int> chapter = std::nullopt,
               std::optional<int> verseStart = std::nullopt,
               std::optional<int> verseEnd = std::nullopt) {
  return {book, chapter, verseStart, verseEnd ? verseEnd : verseStart};
}

// Makes a failed comparison readable. It relies on the JSON conversion that the PassageRefJson
// tests check, so a fault there also garbles these messages.
std::string show(const std::optional<PassageRef>& r) {
  return r ? nlohmann::json(*r).dump() : "none";
}

struct ParseCase {
  const char* text;
  // Decides abbreviations that languages share: "Jn 2" is book 32 under "pt" but book 43 under
  // "en".
  const char* lang;
  // std::nullopt means the text must be refused; it does not mean that the row goes unchecked.
  std::optional<PassageRef> expected;
};

// Empty on purpose: it only carries the parameter type. Each INSTANTIATE_TEST_SUITE_P that names
// it runs the same test body over its own rows and needs a prefix of its own.
class ParseReference : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseReference, Parses) {
  const ParseCase& c = GetParam();
  const auto got = parseReference(c.text, {.lang = c.lang});
  EXPECT_EQ(got, c.expected) << "\"" << c.text << "\" gave " << show(got) << ", wanted "
                             << show(c.expected);
}

// Accents matter where they separate books: "Jó" is 18, "Jo" is 43. Ordinals may be digits, Roman
// numerals or words, with or without a space, and all lead to the same book, as the spellings of
// 46 show. A shortened name can work, as "gene" does for book 1, but "ju", "Mac" and "Eclesi" must
// give no result rather than some book.
INSTANTIATE_TEST_SUITE_P(
    BooksAndOrdinals, ParseReference,
    ::testing::Values(
        ParseCase{"Jó 1", "", ref(18, 1)}, ParseCase{"Jo 1", "", ref(43, 1)},
        ParseCase{"Jo. 1", "", ref(43, 1)}, ParseCase{"Jn 2", "pt", ref(32, 2)},
        ParseCase{"Jn 2", "en", ref(43, 2)}, ParseCase{"I Co 13:4", "", ref(46, 13, 4)},
        ParseCase{"1 Co 13:4", "", ref(46, 13, 4)}, ParseCase{"1Co 13.4", "", ref(46, 13, 4)},
        ParseCase{"1º Coríntios 13,4", "", ref(46, 13, 4)},
        ParseCase{"Primeira Coríntios 13:4", "", ref(46, 13, 4)},
        ParseCase{"II Reis 2", "", ref(12, 2)}, ParseCase{"III João 1", "", ref(64, 1)},
        ParseCase{"1st John 1", "", ref(62, 1)}, ParseCase{"Is 53", "", ref(23, 53)},
        ParseCase{"Cântico dos Cânticos 2", "", ref(22, 2)},
        ParseCase{"Song of Songs 2", "", ref(22, 2)}, ParseCase{"gene 1", "", ref(1, 1)},
        ParseCase{"ju 1", "", std::nullopt}, ParseCase{"Mac 1", "", std::nullopt},
        ParseCase{"Eclesi 3", "", std::nullopt}, ParseCase{"Eclesiastes 3", "", ref(21, 3)},
        ParseCase{"Eclo 3", "", ref(74, 3)}, ParseCase{"Sl 23", "", ref(19, 23)},
        ParseCase{"Rm 8", "", ref(45, 8)}));

// Numbers run from 1 to 2147483647, the largest 32-bit int; one more is refused instead of
// wrapping round. Chapters are not checked against the real length of a book, or "Salmos
// 2147483647" would fail. Equal range ends collapse to a single verse, reversed ends are refused,
// and the digit in "1 João" belongs to the book's name, not to a chapter.
INSTANTIATE_TEST_SUITE_P(
    NumbersSeparatorsAndDashes, ParseReference,
    ::testing::Values(
        ParseCase{"João 3:16-18", "", ref(43, 3, 16, 18)},
        ParseCase{"João 3:16–18", "", ref(43, 3, 16, 18)},
        ParseCase{"João 3:16 — 18", "", ref(43, 3, 16, 18)},
        ParseCase{"  João 3 : 16 - 18  ", "", ref(43, 3, 16, 18)},
        ParseCase{"João\u00A03:16", "", ref(43, 3, 16)}, ParseCase{"João 3:16", "", ref(43, 3, 16)},
        ParseCase{"João 3:16-16", "", ref(43, 3, 16)}, ParseCase{"Jo3:16", "", ref(43, 3, 16)},
        ParseCase{"João 03:016", "", ref(43, 3, 16)},
        ParseCase{"Salmos 119:176", "", ref(19, 119, 176)},
        ParseCase{"Salmos 2147483647", "", ref(19, 2147483647)}, ParseCase{"Romanos", "", ref(45)},
        ParseCase{"1 João", "", ref(62)}, ParseCase{"1 João 2", "", ref(62, 2)},
        ParseCase{"3 João", "", ref(64)}, ParseCase{"Jo 3-5", "", std::nullopt},
        ParseCase{"João 3:18-16", "", std::nullopt}, ParseCase{"João 0", "", std::nullopt},
        ParseCase{"João 3:0", "", std::nullopt}, ParseCase{"João 3:0-2", "", std::nullopt},
        ParseCase{"3:16", "", std::nullopt}, ParseCase{"23", "", std::nullopt},
        ParseCase{"João 3:16-4:2", "", std::nullopt}, ParseCase{"João 3:16,18", "", std::nullopt},
        ParseCase{"João 3:16-", "", std::nullopt}, ParseCase{"Gn 1.1.1", "", std::nullopt},
        ParseCase{"Salmos 2147483648", "", std::nullopt},
        ParseCase{"João 3:99999999999999999999", "", std::nullopt}, ParseCase{"", "", std::nullopt},
        ParseCase{" \t\n", "", std::nullopt}, ParseCase{"xyz 3:16", "", std::nullopt}));

// The language "xx" has no names of its own and falls back to the Portuguese ones, hence "Tiago"
// for book 59. A range whose ends are equal is written without a dash: ref(43, 3, 16) holds 16
// twice and still gives "João 3:16".
TEST(FormatReference, WritesTheStoredFormAndTheDisplayForm) {
  const struct {
    PassageRef ref;
    const char* lang;
    // Uses a plain hyphen between the verses.
    const char* text;
    // Same text with an en dash between the verses; rows without a range are equal in both
    // columns.
    const char* display;
  } cases[] = {
      {ref(43, 3, 16, 18), "pt", "João 3:16-18", "João 3:16–18"},
      {ref(43, 3, 16), "pt", "João 3:16", "João 3:16"},
      {ref(43, 3), "pt", "João 3", "João 3"},
      {ref(19), "pt", "Salmos", "Salmos"},
      {ref(45, 8, 1, 4), "pt", "Romanos 8:1-4", "Romanos 8:1–4"},
      {ref(45, 8, 1, 4), "en", "Romans 8:1-4", "Romans 8:1–4"},
      {ref(62, 1, 1, 3), "it", "1 Giovanni 1:1-3", "1 Giovanni 1:1–3"},
      {ref(59, 1), "es", "Santiago 1", "Santiago 1"},
      {ref(59, 1), "xx", "Tiago 1", "Tiago 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatReference(c.ref, c.lang), c.text);
    EXPECT_EQ(displayReference(formatReference(c.ref, c.lang)), c.display);
  }
  EXPECT_EQ(formatReference(ref(43, 3, 16, 18)), "João 3:16-18");  // Portuguese by default
}

TEST(FormatReference, RefusesABookOutsideTheCatalogue) {
  // 72 is refused although the larger id 74 is a book in the parsing rows above, so the ids have
  // gaps and a check of lowest and highest id would not be enough.
  for (int id : {0, 72, 99}) {
    try {
      formatReference(ref(id, 1));
      // Reached only when nothing was thrown. An exception of another type passes the handler
      // below and fails the test through GoogleTest.
      ADD_FAILURE() << id;
    } catch (const std::range_error& e) {
      EXPECT_EQ(std::string(e.what()), "Livro desconhecido: " + std::to_string(id));
    }
  }
}

TEST(DisplayReference, ReplacesOnlyTheFirstHyphenBetweenDigits) {
  // The second range keeps its hyphen, so a caller with several references has to convert each one
  // separately.
  EXPECT_EQ(displayReference("Gn 1:1-3; Ex 2:1-4"), "Gn 1:1–3; Ex 2:1-4");
  // Neither hyphen qualifies: the first stands between letters, the second has a space after it
  // instead of a digit.
  EXPECT_EQ(displayReference("Pré-leitura 1- 2"), "Pré-leitura 1- 2");
  EXPECT_EQ(displayReference("-1-"), "-1-");
  EXPECT_EQ(displayReference(""), "");
}

// Every book in every language, with and without verses, reads back as it was written (in a
// chapter the book has: a bare number after a one-chapter book is a verse).
TEST(FormatReference, EveryBookInEveryLanguageParsesBack) {
  for (const BookInfo& b : allBooks()) {
    // Chapter 3 of book 65 would be written "Judas 3", which parses as chapter 1, verse 3, so the
    // round trip could not hold for it.
    const int c = hasOneChapter(b.id) ? 1 : 2;
    for (const char* lang : {"pt", "en", "it", "es"}) {
      // The four shapes a reference can take: whole book, chapter, single verse and range.
      for (const PassageRef& r : {ref(b.id), ref(b.id, c), ref(b.id, c, 5), ref(b.id, c, 5, 9)}) {
        const std::string text = formatReference(r, lang);
        EXPECT_EQ(parseReference(text, {.lang = lang}), r) << text << " (" << lang << ")";
        // The en dash form must parse to the same value, so text copied from the display can be
        // typed back in.
        EXPECT_EQ(parseReference(displayReference(text), {.lang = lang}), r) << text;
      }
    }
  }
}

// Absent parts are left out of the object instead of being written as null.
TEST(PassageRefJson, WritesOnlyThePartsPresentAndReadsThemBack) {
  EXPECT_EQ(nlohmann::json(ref(19)).dump(), R"({"book":19})");
  // nlohmann::json sorts object keys by name, which is why verseEnd comes before verseStart in the
  // dump.
  EXPECT_EQ(nlohmann::json(ref(43, 3, 16, 18)).dump(),
            R"({"book":43,"chapter":3,"verseEnd":18,"verseStart":16})");
  for (const PassageRef& r : {ref(19), ref(19, 23), ref(43, 3, 16, 18)}) {
    EXPECT_EQ(nlohmann::json(r).get<PassageRef>(), r);
  }
  // A missing verseEnd is filled from verseStart, the same rule that ref() follows.
  EXPECT_EQ(nlohmann::json::parse(R"({"book":43,"chapter":3,"verseStart":16})").get<PassageRef>(),
            ref(43, 3, 16, 16));
  // On reading, an explicit null counts as absent.
  EXPECT_EQ(nlohmann::json::parse(R"({"book":43,"chapter":null})").get<PassageRef>(), ref(43));
}

// The cases are a non-object, a missing book, a string, a fraction, a number too large for int
// (1e12) and an end verse without a start. The library's own JSON exceptions do not derive from
// std::invalid_argument, so the conversion has to raise this type itself for the handler to catch
// it.
TEST(PassageRefJson, RefusesMalformedShapesWithAPortugueseMessage) {
  for (const char* text :
       {R"([])", R"({})", R"({"book":"43"})", R"({"book":43.5})", R"({"book":43,"chapter":1e12})",
        R"({"book":43,"chapter":3,"verseEnd":4})"}) {
    try {
      nlohmann::json::parse(text).get<PassageRef>();
      ADD_FAILURE() << text;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()), "Referência inválida") << text;
    }
  }
}

// Returns the error text, or an empty string when the location is accepted. The array must hold
// three or four elements, because reading past its end is undefined. Elements are passed on as
// JSON values, so strings, fractions and null reach the validator unconverted.
std::string validationMessage(const nlohmann::json& args) {
  try {
    // Three elements mean that no end verse is given, which differs from a null one: [43, 3, 18]
    // would pass, while [43, 3, 18, null] is an error.
    if (args.size() == 3) {
      validateVerseLocation(args[0], args[1], args[2]);
    } else {
      validateVerseLocation(args[0], args[1], args[2], args[3]);
    }
    return "";
  } catch (const std::range_error& e) {
    return e.what();
  }
}

// Parts are checked in the order book, chapter, start, end, and only the first failure is
// reported: [0, 0, 0] names the book and [43, -2, 0] the chapter. A float with a whole value such
// as 43.0 is accepted. The message shows a string without its quotes, so "43" appears as 43.
TEST(ValidateVerseLocation, ReportsTheFirstFailingPart) {
  const struct {
    const char* args;
    const char* message;
  } cases[] = {
      {"[43, 3, 16]", ""},
      {"[43, 3, 16, 18]", ""},
      {"[43, 3, 16, 16]", ""},
      {"[84, 1, 1]", ""},
      {"[43.0, 3.0, 16.0]", ""},
      {"[99, 1, 1]", "Livro inválido: 99"},
      {"[72, 1, 1]", "Livro inválido: 72"},
      {"[0, 0, 0]", "Livro inválido: 0"},
      {"[1.5, 1, 1]", "Livro inválido: 1.5"},
      {R"(["43", 1, 1])", "Livro inválido: 43"},
      {"[null, 1, 1]", "Livro inválido: null"},
      {"[43, 0, 1]", "Capítulo inválido: 0"},
      {"[43, -2, 0]", "Capítulo inválido: -2"},
      {"[43, 2.5, 1]", "Capítulo inválido: 2.5"},
      {"[43, 3, 0]", "Versículo inválido: 0"},
      {"[43, 3, true]", "Versículo inválido: true"},
      {"[43, 3, 0, 18]", "Versículo inválido: 0"},
      {"[43, 3, 18, 16]", "Fim do intervalo (16) menor que o início (18)"},
      {"[43, 3, 18, null]", "Fim do intervalo (null) menor que o início (18)"},
      {"[43, 3, 18, 18.5]", "Fim do intervalo (18.5) menor que o início (18)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(validationMessage(nlohmann::json::parse(c.args)), c.message) << c.args;
  }
}

TEST(ValidateVerseLocation, IntegerFormsGiveTheSameMessages) {
  EXPECT_NO_THROW(validateVerseLocation(43, 3, 16));
  EXPECT_NO_THROW(validateVerseLocation(43, 3, 16, 18));
  // The inner handler checks the message and the outer macro checks the type. If nothing is
  // thrown, the inner check never runs and EXPECT_THROW reports the failure.
  EXPECT_THROW(
      {
        try {
          validateVerseLocation(99, 1, 1);
        } catch (const std::range_error& e) {
          EXPECT_STREQ(e.what(), "Livro inválido: 99");
          // Without this rethrow the exception would end here and EXPECT_THROW would see none.
          throw;
        }
      },
      std::range_error);
  EXPECT_THROW(
      {
        try {
          validateVerseLocation(43, 3, 18, 16);
        } catch (const std::range_error& e) {
          EXPECT_STREQ(e.what(), "Fim do intervalo (16) menor que o início (18)");
          throw;
        }
      },
      std::range_error);
}

// Leap years follow the Gregorian rule: 2000 divides by 400 and has a 29 February, 1900 divides
// only by 100 and has none. The shape is strict too: zero-padded fields, hyphens, and nothing
// after the day, not even a space.
TEST(IsValidIsoDate, AcceptsOnlyRealCalendarDays) {
  const std::pair<const char*, bool> cases[] = {
      {"2024-02-29", true},   {"2023-02-29", false}, {"2000-02-29", true},  {"1900-02-29", false},
      {"2024-13-01", false},  {"2024-00-10", false}, {"2024-04-31", false}, {"2024-12-31", true},
      {"2024-01-00", false},  {"0001-01-01", true},  {"2024-1-01", false},  {"2024/01/01", false},
      {"2024-01-01 ", false}, {"24-01-01", false},   {"2024-01-0a", false}, {"", false},
  };
  for (const auto& [text, valid] : cases) EXPECT_EQ(isValidIsoDate(text), valid) << text;
}

// The forms people write beyond "book chapter:verse".
INSTANTIATE_TEST_SUITE_P(
    AsPeopleWriteThem, ParseReference,
    ::testing::Values(
        // A bare number after a one-chapter book is a verse; a lone 1 is still its chapter.
        ParseCase{"Judas 3", "", ref(65, 1, 3)}, ParseCase{"Ob 3", "", ref(31, 1, 3)},
        ParseCase{"Fm 3", "", ref(57, 1, 3)}, ParseCase{"2 Jo 3", "", ref(63, 1, 3)},
        ParseCase{"3 Jo 3", "", ref(64, 1, 3)}, ParseCase{"Judas 1", "", ref(65, 1)},
        ParseCase{"Judas 1:3", "", ref(65, 1, 3)}, ParseCase{"Judas 3-5", "", ref(65, 1, 3, 5)},
        ParseCase{"Judas 1-3", "", ref(65, 1, 1, 3)}, ParseCase{"Judas", "", ref(65)},
        ParseCase{"Rm 3", "", ref(45, 3)},
        // White space alone between chapter and verse.
        ParseCase{"jo 3 16", "", ref(43, 3, 16)},
        ParseCase{"Sl 119 105-112", "", ref(19, 119, 105, 112)},
        ParseCase{"jo 3 16 18", "", std::nullopt},
        // Several passages are no single reference.
        ParseCase{"Mt 5-7", "", std::nullopt}, ParseCase{"Gn 1:1–2:3", "", std::nullopt},
        ParseCase{"Jo 3:16, 18", "", std::nullopt}, ParseCase{"Rm 8:28; Sl 23", "", std::nullopt}));

TEST(ParseReferenceList, SplitsAtSemicolonsAndLineBreaks) {
  EXPECT_EQ(parseReferenceList("Romanos 8:28; Salmos 23"),
            (std::vector{ref(45, 8, 28), ref(19, 23)}));
  // Pieces are trimmed, including the carriage return of a Windows line break, and empty pieces
  // between separators are skipped.
  EXPECT_EQ(parseReferenceList(" Jo 3:16-18 ;\r\n\n1 Co 13 ;; "),
            (std::vector{ref(43, 3, 16, 18), ref(46, 13)}));
  // Separators alone give an empty list, not an error.
  EXPECT_TRUE(parseReferenceList(" ; \n").empty());
  // The example in the hint is the very entry parsed at the top of this test, so what users are
  // told to type is known to work.
  EXPECT_EQ(kReferenceListHint, "Ex.: Romanos 8:28; Salmos 23");
}

// One bad piece throws, so the good ones before it are not returned. The list is stricter than
// parseReference, which accepts "Romanos" as a whole book.
TEST(ParseReferenceList, RefusesTheWholeEntryOverOneBadPiece) {
  // A piece that names no passage, or a whole book without a chapter.
  for (const auto& [text, piece] :
       {std::pair{"Romanos 8:28; xyz 3", "xyz 3"}, std::pair{"Salmos 23\n  Romanos  ", "Romanos"},
        std::pair{"João 3:18-16", "João 3:18-16"}}) {
    try {
      parseReferenceList(text);
      ADD_FAILURE() << text;
    } catch (const ReferenceListError& e) {
      // The piece is reported trimmed: the second entry has spaces around "Romanos", and they are
      // gone here.
      EXPECT_EQ(e.piece(), piece);
      EXPECT_EQ(std::string(e.what()),
                std::string("Não entendi “") + piece + "”. Use algo como João 3:16-18.");
    }
  }
}

// Whatever arrives gives a defined result and never a crash.
TEST(ReferenceRobustness, OddInputGivesNoneOrAPassage) {
  const std::string big(1 << 20, 'a');
  const std::string digits(1 << 20, '7');
  // "Jo" followed by 200,000 separate numbers, a load for any reader whose work or stack depth
  // grows with each number.
  const std::string spaced = [] {
    std::string s = "Jo";
    for (int i = 0; i < 200000; ++i) s += " 1";
    return s;
  }();
  // Broken UTF-8, control characters, a lone dash and very long runs. The string that starts with
  // a NUL needs its explicit length of 8; built from the literal alone it would end at once and be
  // empty.
  const std::string odd[] = {
      std::string("Jo\xff\xfe 3:16"),
      std::string("\xc3"),
      std::string("Jo 3:\xe2\x80"),
      std::string("\0Jo 3:16", 8),
      std::string("Jo\x01\x02 3"),
      std::string("\xe2\x80\x93"),
      big,
      digits,
      "Jo " + digits,
      spaced,
      big + " 3:16",
      "Jo 3:" + std::string(100000, '-'),
  };
  for (const std::string& text : odd) {
    const auto r = parseReference(text);
    // Either outcome is allowed here. A passage, however, must name a known book, since
    // formatReference throws for other ids.
    if (r) {
      EXPECT_TRUE(isKnownBook(r->book));
      EXPECT_NO_THROW(formatReference(*r));
    }
    EXPECT_NO_THROW(displayReference(text));
    EXPECT_NO_THROW(isValidIsoDate(text));
  }
  EXPECT_EQ(parseReference("Jo\x01\x02 3"), ref(43, 3));  // control characters are not letters
  EXPECT_EQ(parseReference(big), std::nullopt);
  // More than two numbers after a book name no single passage, as with "jo 3 16 18" above.
  EXPECT_EQ(parseReference(spaced), std::nullopt);
}

}  // namespace
}  // namespace kalamo::text
