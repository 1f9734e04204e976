/*
 * Feeds parseJsonInput the shared hostile texts and a few exact ones, and checks three things in
 * turn: whether a text is accepted, what value comes out, and which kind and message a refusal
 * carries. A refusal must be a JsonInputError; another exception type fails the test.
 */
#include "text/json_input.h"

#include <gtest/gtest.h>

#include "support/hostile_json.h"

namespace kalamo::text {
namespace {

using kalamo::testing::hostileJson;
using kalamo::testing::nestedArrays;
using nlohmann::json;

// The texts go in bare, so wrapLevels is 0 and the depths are those of the text itself. The string
// case is 50,000,002 bytes with its quotes and must be accepted, so kCallJsonMaxBytes can't drop
// below that. Both json types are tried, as each is its own instantiation of the template.
TEST(JsonInput, AcceptsWhatIsReadableAndRefusesTheRestWithItsReason) {
  for (const auto& c : hostileJson([](std::string value) { return value; }, 0)) {
    SCOPED_TRACE(c.name);
    if (c.readable) {
      EXPECT_NO_THROW(parseJsonInput(c.text, kCallJsonMaxBytes));
      EXPECT_NO_THROW(parseJsonInput<nlohmann::ordered_json>(c.text, kCallJsonMaxBytes));
    } else {
      EXPECT_THROW(parseJsonInput(c.text, kCallJsonMaxBytes), JsonInputError);
      EXPECT_THROW(parseJsonInput<nlohmann::ordered_json>(c.text, kCallJsonMaxBytes),
                   JsonInputError);
    }
  }
}

// The last of two equal keys wins, and the escaped NUL stays inside the string, which is why the
// expected text needs its length of 3.
TEST(JsonInput, ReadsTheOddButValidCasesAsJsonSaysTo) {
  EXPECT_EQ(parseJsonInput("\xEF\xBB\xBF[1]", 100), json::array({1}));
  EXPECT_EQ(parseJsonInput(R"({"a":1,"a":2})", 100), json({{"a", 2}}));
  EXPECT_EQ(parseJsonInput("-0", 100), json(0));
  EXPECT_EQ(parseJsonInput(R"("a\u0000b")", 100).get<std::string>(), std::string("a\0b", 3));
}

// Positions count from 1: in "[1,]" the fault is the bracket, the fourth byte. The oversized text
// is valid JSON, so only its length can refuse it.
TEST(JsonInput, MessagesNameTheFault) {
  struct Case {
    std::string text;
    std::size_t maxBytes;
    JsonInputError::Kind kind;
    const char* message;
  } cases[] = {
      {nestedArrays(257), 1000, JsonInputError::Kind::TooDeep,
       "JSON inválido: mais de 256 níveis aninhados."},
      {std::string(300, '['), 1000, JsonInputError::Kind::TooDeep,  // refused before the end
       "JSON inválido: mais de 256 níveis aninhados."},
      {std::string(3 * kJsonMebibyte, ' ') + "1", 2 * kJsonMebibyte, JsonInputError::Kind::TooLarge,
       "JSON inválido: mais de 2 MB."},
      {"[1,]", 1000, JsonInputError::Kind::Invalid, "JSON inválido na posição 4."},
      {"", 1000, JsonInputError::Kind::Invalid, "JSON inválido na posição 1."},
      {"1e999", 1000, JsonInputError::Kind::Invalid, "JSON inválido."},
  };
  for (const auto& c : cases) {
    // Keeps the trace short, since one text holds 3 MB of spaces.
    SCOPED_TRACE(c.text.substr(0, 20));
    try {
      parseJsonInput(c.text, c.maxBytes);
      ADD_FAILURE() << "accepted";
    } catch (const JsonInputError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // The byte limit is inclusive.
  EXPECT_NO_THROW(parseJsonInput(std::string(10, ' ') + "1", 11));
}

}  // namespace
}  // namespace kalamo::text
