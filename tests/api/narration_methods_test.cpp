// The chunks the listen player asks for, through the dispatcher as the page sends them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/core.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using nlohmann::json;

class NarrationMethodsTest : public ::testing::Test {
 protected:
  Reply call(json args) { return core_.dispatcher().call("narration.chunks", std::move(args)); }

  testing::TempDir data_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", data_.path().string()};
  Core core_{CoreOptions{data_.path(), std::nullopt, {}, [this] { return data_.path(); }}};
};

TEST_F(NarrationMethodsTest, AnswersTheChunksOfTheItemsWithTheirUnits) {
  const json items =
      json::array({{{"unit", nullptr}, {"text", "Salmos 23"}},
                   {{"unit", 1}, {"text", "O Senhor é o meu pastor;\nnada me faltará."}},
                   {{"unit", 2}, {"text", "\u200B"}},
                   {{"text", std::string(230, 'a')}},
                   {{"unit", 3}, {"text", "Refrigera a minha alma."}}});
  const Reply reply = call(json::array({{{"items", items}}}));
  ASSERT_TRUE(reply.ok) << reply.error;
  const json expected = json::array(
      {{{"index", 0}, {"unit", nullptr}, {"text", "Salmos 23"}},
       {{"index", 1}, {"unit", 1}, {"text", "O Senhor é o meu pastor; nada me faltará."}},
       {{"index", 2}, {"unit", nullptr}, {"text", std::string(200, 'a')}},
       {{"index", 3}, {"unit", nullptr}, {"text", std::string(30, 'a')}},
       {{"index", 4}, {"unit", 3}, {"text", "Refrigera a minha alma."}}});
  EXPECT_EQ(reply.value, expected);

  // The reader's passage record: title, then the verses of the main version that have text.
  const json passage = {
      {"title", "Salmos 23:1\u20132"},
      {"columns", {{{"id", "web"}, {"role", "parallel"}}, {{"id", "livre"}, {"role", "main"}}}},
      {"rows",
       {{{"verse", 1}, {"texts", {{"web", "Yahweh"}, {"livre", "O Senhor"}}}},
        {{"verse", 2}, {"texts", {{"web", "He"}, {"livre", nullptr}}}}}}};
  const Reply read = call(json::array({{{"passage", passage}}}));
  ASSERT_TRUE(read.ok) << read.error;
  EXPECT_EQ(read.value,
            json::array({{{"index", 0}, {"unit", nullptr}, {"text", "Salmos 23:1\u20132."}},
                         {{"index", 1}, {"unit", 1}, {"text", "O Senhor"}}}));

  const Reply empty = call(json::array({{{"items", json::array()}}}));
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.value, json::array());
}

TEST_F(NarrationMethodsTest, RefusesMalformedItemsInPortuguese) {
  struct Case {
    json args;
    const char* message;
  };
  const std::vector<Case> cases = {
      {json::array(), "narration.chunks"},
      {json::array({"Salmos 23"}), "narration.chunks"},
      {json::array({json::object()}), "O campo items de narration.chunks deve ser uma lista."},
      {json::array({{{"passage", "Salmos 23"}}}),
       "O campo passage de narration.chunks deve ser um objeto."},
      {json::array({{{"items", "texto"}}}),
       "O campo items de narration.chunks deve ser uma lista."},
      {json::array({{{"items", {"texto"}}}}), "O item 1 de narration.chunks deve ser um objeto."},
      {json::array({{{"items", {{{"unit", 1}, {"text", "a"}}, {{"unit", 2}}}}}}),
       "O item 2 de narration.chunks precisa de um texto (text)."},
      {json::array({{{"items", {{{"unit", "1"}, {"text", "a"}}}}}}), "unidade (unit) inválida"},
      {json::array({{{"items", {{{"unit", 1.5}, {"text", "a"}}}}}}), "unidade (unit) inválida"},
      {json::array({{{"items", {{{"unit", -1}, {"text", "a"}}}}}}), "unidade (unit) inválida"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.dump());
    const Reply reply = call(c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find(c.message), std::string::npos) << reply.error;
  }
}

}  // namespace
}  // namespace kalamo::api
