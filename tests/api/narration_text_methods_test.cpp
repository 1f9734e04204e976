// The whole text a server voice or Voicebox reads, through the dispatcher as the "Áudio" tab
// asks for it: from items, or from the reader's passage record in its main or another column.

#include <gtest/gtest.h>

#include <string>

#include "api/core.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using nlohmann::json;

// Drives narration.text with one request object per call and checks the single string it returns.
// A request carries either a list of items or a passage record with columns and rows. From a
// passage, one column is read down the rows and the title is left out. The fixture gives each test
// its own data folder, which the environment variable and the Core both point at.
class NarrationTextTest : public ::testing::Test {
 protected:
  Reply call(json request) {
    return core_.dispatcher().call("narration.text", json::array({std::move(request)}));
  }

  // Declared first because env_ and core_ read its path while they are being built, and destroyed
  // last for the same reason.
  testing::TempDir data_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", data_.path().string()};
  Core core_{CoreOptions{data_.path(), std::nullopt, {}, [this] { return data_.path(); }}};
};

TEST_F(NarrationTextTest, TheVersesOfTheChosenVersionJoinedWithoutTheTitle) {
  const json passage = {
      {"title", "Salmos 23:1\u20133"},
      {"columns", {{{"id", "web"}, {"role", "parallel"}}, {{"id", "livre"}, {"role", "main"}}}},
      {"rows",
       {{{"verse", 1}, {"texts", {{"web", "Yahweh is my shepherd:"}, {"livre", "O Senhor\n é"}}}},
        {{"verse", 2}, {"texts", {{"web", "I shall lack nothing."}, {"livre", nullptr}}}},
        {{"verse", 3}, {"texts", {{"web", "He restores my soul."}, {"livre", "o meu pastor."}}}}}}};
  // The 8-byte word repeated 750 times gives exactly 6000 bytes, well past the length at which the
  // text is cut.
  const std::string long6000 = [] {
    std::string s;
    while (s.size() < 6000) s += "palavra ";
    return s;
  }();
  const struct {
    json request;
    std::string text;
  } cases[] = {
      {{{"passage", passage}}, "O Senhor é o meu pastor."},
      {{{"passage", passage}, {"version", "web"}},
       "Yahweh is my shepherd: I shall lack nothing. He restores my soul."},
      {{{"items",
         {{{"unit", nullptr}, {"text", "Salmos 23."}}, {{"unit", 1}, {"text", " Amém "}}}}},
       "Salmos 23. Amém"},
      {{{"items", {{{"unit", 1}, {"text", long6000}}}}},
       [&] {
         // 499 words make 3992 bytes and one more would reach 4000, so the loop stops there.
         // Dropping the last space leaves 3991 bytes that end on a whole word, before the
         // ellipsis.
         std::string cut;
         while (cut.size() + 8 <= 3999) cut += "palavra ";
         cut.pop_back();
         return cut + "…";
       }()},
      {{{"items", json::array()}}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.request.dump().substr(0, 120));
    const Reply reply = call(c.request);
    ASSERT_TRUE(reply.ok) << reply.error;
    EXPECT_EQ(reply.value, c.text);
  }
  EXPECT_EQ(call({{"items", "nada"}}).error, "O campo items de narration.text deve ser uma lista.");
}

}  // namespace
}  // namespace kalamo::api
