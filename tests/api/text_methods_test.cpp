#include <gtest/gtest.h>

#include "api/core.h"

namespace kalamo::api {
namespace {

TEST(TextMethods, ParseReferenceForThePalette) {
  Core core({});
  struct Case {
    const char* text;
    const char* reply;  // JSON
  } cases[] = {
      {"1 Co 13:4", R"({"ref":{"book":46,"chapter":13,"verseStart":4,"verseEnd":4},
                        "title":"1 Coríntios 13:4","verse":4})"},
      {"Rm", R"({"ref":{"book":45,"chapter":1},"title":"Romanos 1","verse":null})"},
      {"graça", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = core.dispatcher().call("text.parseReference", {c.text});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, nlohmann::json::parse(c.reply));
  }
  EXPECT_FALSE(core.dispatcher().call("text.parseReference", {42}).ok);
}

}  // namespace
}  // namespace kalamo::api
