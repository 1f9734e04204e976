// The chunks the listen player asks for, through the dispatcher as the page sends them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/core.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using nlohmann::json;

// Runs a real Core over a temporary data directory. The tests reach it through the dispatcher
// alone, so argument checks and JSON conversion are covered too.
class NarrationMethodsTest : public ::testing::Test {
 protected:
  // Shorthand for the first two tests, which send everything to narration.chunks.
  Reply call(json args) { return call("narration.chunks", std::move(args)); }
  Reply call(const std::string& method, json args) {
    return core_.dispatcher().call(method, std::move(args));
  }
  // Uses EXPECT rather than ASSERT because a gtest ASSERT cannot return from a function that gives
  // back a value. After a failed call the test therefore goes on with whatever value the reply
  // holds.
  json value(const std::string& method, json args) {
    const Reply reply = call(method, std::move(args));
    EXPECT_TRUE(reply.ok) << method << ": " << reply.error;
    return reply.value;
  }

  // Must stay the first member: env_ and core_ read its path while they are initialised, and
  // members are built in declaration order. Destruction runs in reverse, so the Core is gone
  // before its directory.
  testing::TempDir data_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", data_.path().string()};
  // The lambda captures the fixture and reads data_ when called, which holds because core_ is
  // destroyed before data_.
  Core core_{CoreOptions{data_.path(), std::nullopt, {}, [this] { return data_.path(); }}};
};

TEST_F(NarrationMethodsTest, AnswersTheChunksOfTheItemsWithTheirUnits) {
  // Each item shows one rule: a null unit is kept, a line break becomes a space, a text of only a
  // zero-width space gives no chunk, a missing unit becomes null, and a long text is cut at 200
  // characters.
  const json items =
      json::array({{{"unit", nullptr}, {"text", "Salmos 23"}},
                   {{"unit", 1}, {"text", "O Senhor é o meu pastor;\nnada me faltará."}},
                   {{"unit", 2}, {"text", "\u200B"}},
                   {{"text", std::string(230, 'a')}},
                   {{"unit", 3}, {"text", "Refrigera a minha alma."}}});
  const Reply reply = call(json::array({{{"items", items}}}));
  ASSERT_TRUE(reply.ok) << reply.error;
  // Indexes count chunks, not items. Unit 2 is dropped without leaving a gap and the 230 letters
  // take indexes 2 and 3 (200 + 30), so the fifth item ends up at index 4.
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
  // The title gains a full stop, which the plain item "Salmos 23" above did not. The text comes
  // from the column whose role is main, although it is listed second; verse 2 is null there and is
  // left out rather than read from the parallel version.
  EXPECT_EQ(read.value,
            json::array({{{"index", 0}, {"unit", nullptr}, {"text", "Salmos 23:1\u20132."}},
                         {{"index", 1}, {"unit", 1}, {"text", "O Senhor"}}}));

  // An empty list is a valid request with an empty answer, unlike a missing items field, which the
  // next test shows refused.
  const Reply empty = call(json::array({{{"items", json::array()}}}));
  ASSERT_TRUE(empty.ok) << empty.error;
  EXPECT_EQ(empty.value, json::array());
}

TEST_F(NarrationMethodsTest, RefusesMalformedItemsInPortuguese) {
  // The message is a part of the expected error, not the whole of it.
  struct Case {
    json args;
    const char* message;
  };
  // The first two rows only ask that the error name the method. Items are numbered from 1 in the
  // messages, so the second entry, which lacks a text, is "item 2". A unit given as text, as a
  // fraction or as a negative number is refused.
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
    // Prints the arguments with a failure, since the rows share the same checks.
    SCOPED_TRACE(c.args.dump());
    const Reply reply = call(c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find(c.message), std::string::npos) << reply.error;
  }
}

// A plan adds to the chunks what a player needs to move about: where each chunk ends, where next
// and previous lead, and the progress at its start.
TEST_F(NarrationMethodsTest, PlansTheStepsOfAPassageAndADevotionalReading) {
  const json passage = {
      {"title", "Salmos 23"},
      {"columns", {{{"id", "livre"}, {"role", "main"}}}},
      {"rows",
       {{{"verse", 1}, {"texts", {{"livre", "O Senhor é o meu pastor."}}}},
        {{"verse", 2}, {"texts", {{"livre", std::string(150, 'b') + " " + std::string(80, 'c')}}}},
        {{"verse", 3}, {"texts", {{"livre", "Refrigera a minha alma."}}}}}}};
  const json plan = value("narration.plan", json::array({{{"passage", passage}}}));
  // The source id is made of the kind, the main version and the title, here without the full stop
  // that is added for reading.
  EXPECT_EQ(plan["sourceId"], "passage:livre:Salmos 23");
  // "Salmos 23." 10, verse 1 24, verse 2 cut into 150 and 80, verse 3 23.
  EXPECT_EQ(plan["characters"], 287);
  // The expected place of one chunk. A unit of -1 stands for JSON null, end is the running total
  // of characters, and next and previous are chunk indexes.
  struct Step {
    int unit;
    std::size_t end;
    json next;
    std::size_t previous;
  };
  // Steps go by verse, not by chunk. Both halves of verse 2 (chunks 2 and 3) have next 4, where
  // verse 3 begins. From the second half, previous is 2, the start of the same verse; from verse 3
  // it is also 2, not the nearer chunk 3. The last chunk has no next, and the first one points
  // back to itself.
  const std::vector<Step> steps = {
      {-1, 10, 1, 0}, {1, 34, 2, 0}, {2, 184, 4, 1}, {2, 264, 4, 2}, {3, 287, nullptr, 2}};
  // Has to stop the test on a mismatch, because the loop below indexes the chunks by the length of
  // steps.
  ASSERT_EQ(plan["chunks"].size(), steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const json& c = plan["chunks"][i];
    EXPECT_EQ(c["unit"], steps[i].unit < 0 ? json(nullptr) : json(steps[i].unit));
    EXPECT_EQ(c["end"], steps[i].end);
    EXPECT_EQ(c["next"], steps[i].next);
    EXPECT_EQ(c["previous"], steps[i].previous);
    // Progress is the share of characters before the chunk, so it equals the previous end over the
    // total: chunk 3 starts at 184 / 287, about 0.64.
    EXPECT_DOUBLE_EQ(c["progress"].get<double>(), i == 0 ? 0.0 : steps[i - 1].end / 287.0);
  }

  // The blank second paragraph is there to show that skipping it does not renumber the others.
  const json reading = {{"id", 42},
                        {"epigraph", "Tudo posso."},
                        {"reference", "Filipenses 4:13"},
                        {"paragraphs", {"Primeiro.", "", "Terceiro."}}};
  const json devotional = value("narration.plan", json::array({{{"devotional", reading}}}));
  EXPECT_EQ(devotional["sourceId"], "devotional:42");
  json units = json::array();
  for (const json& c : devotional["chunks"]) units.push_back(c["unit"]);
  // The epigraph and the reference carry no unit. Paragraphs carry their position in the original
  // list, so the third is still 2 and a page can find it by that number.
  EXPECT_EQ(units, json::array({nullptr, nullptr, 0, 2}));

  // An English reading is shown with "Filipenses" and read aloud with its own book name.
  json english = reading;
  english["spokenReference"] = "Philippians 4:13";
  const json spoken = value("narration.plan", json::array({{{"devotional", english}}}));
  EXPECT_NE(spoken["chunks"].dump().find("Philippians 4:13"), std::string::npos);
  // The spoken reference replaces the shown one; if both were read, the listener would hear the
  // reference twice.
  EXPECT_EQ(spoken["chunks"].dump().find("Filipenses"), std::string::npos);

  // With nothing to read the plan is still complete: no source id, zero characters and an empty
  // list.
  const json bare = value("narration.plan", json::array({{{"items", json::array()}}}));
  EXPECT_EQ(bare, json({{"sourceId", nullptr}, {"characters", 0}, {"chunks", json::array()}}));
}

// Covers the small questions a player asks besides the text: which voice, which speeds, what the
// stored settings mean, and the arithmetic of the timers.
TEST_F(NarrationMethodsTest, ChoosesTheSystemVoiceAndReadsTheStoredSettings) {
  // The tags are deliberately uneven: one uses an underscore, two say nothing about offline, and
  // one is marked as not offline.
  const json voices = json::array({{{"name", "Portuguese (Portugal)"}, {"lang", "pt-PT"}},
                                   {{"name", "Portuguese (Brazil)"}, {"lang", "pt_BR"}},
                                   {{"name", "Online"}, {"lang", "pt-BR"}, {"offline", false}},
                                   {{"name", "English"}, {"lang", "en-US"}, {"offline", true}}});
  json answer = value("narration.voice",
                      json::array({{{"language", "pt"}, {"voices", voices}, {"stored", nullptr}}}));
  EXPECT_EQ(answer["language"], "pt");
  EXPECT_EQ(answer["tag"], "pt-BR");
  // The Brazilian voice wins over the pt-PT one listed before it and over the online one with the
  // exact tag, so pt_BR must be read as pt-BR. The online voice still counts among the three
  // candidates.
  EXPECT_EQ(answer["chosen"]["name"], "Portuguese (Brazil)");
  EXPECT_EQ(answer["candidates"].size(), 3u);
  // A stored name beats the default preference for pt-BR. The number stored under "en" is no valid
  // name, yet it does not make the request fail.
  answer = value("narration.voice",
                 json::array({{{"language", "pt"},
                               {"voices", voices},
                               {"stored", {{"pt", "Portuguese (Portugal)"}, {"en", 3}}}}}));
  EXPECT_EQ(answer["chosen"]["name"], "Portuguese (Portugal)");
  EXPECT_EQ(answer["reason"], nullptr);
  // A language with no voice is a normal answer with a reason to show, not an error.
  answer = value("narration.voice", json::array({{{"language", "syc"}, {"voices", voices}}}));
  EXPECT_EQ(answer["tag"], nullptr);
  EXPECT_EQ(answer["chosen"], nullptr);
  EXPECT_EQ(answer["reason"], "Não há voz para ler este idioma.");
  // The page says when the system's speech does not answer.
  answer = value("narration.voice", json::array({{{"language", "pt"}, {"supported", false}}}));
  EXPECT_EQ(
      answer["reason"],
      "A leitura em voz alta não está disponível: o serviço de voz do sistema não respondeu.");

  // A stored 2 for the device voice in Portuguese reads as 1.5; the default is 0,85×.
  const json rates = value(
      "narration.rates",
      json::array({{{"kind", "system"}, {"language", "pt-BR"}, {"stored", {{"system:pt", 2}}}}}));
  // The region is dropped from the key, so one stored speed serves the language in all its
  // variants.
  EXPECT_EQ(rates["key"], "system:pt");
  EXPECT_DOUBLE_EQ(rates["rate"].get<double>(), 1.5);
  EXPECT_EQ(rates["rateText"], "1,5×");
  EXPECT_DOUBLE_EQ(rates["defaultRate"].get<double>(), 0.85);
  EXPECT_EQ(rates["scope"], "voz do aparelho · português");
  // Steps of 0.05 from 0.65 to 1.5 make 17 intervals and so 18 entries; index 4 is 0.65 + 4 × 0.05
  // = 0.85.
  ASSERT_EQ(rates["steps"].size(), 18u);  // 0.65 .. 1.5
  // JSON equality compares the number exactly, so the step must be the very double written as
  // 0.85, with no rounding residue.
  EXPECT_EQ(rates["steps"][4], json({{"rate", 0.85}, {"text", "0,85×"}}));
  EXPECT_EQ(rates["steps"].back()["text"], "1,5×");

  // A stored value as the page might hold it, and the settings it must be read as.
  struct Stored {
    json stored;
    json expected;
  };
  // Bad stored settings are repaired field by field, not refused. A value that is no object gives
  // the defaults; a rate of 3 is capped at 2.0, a voice that is not text is dropped, "sim" is not
  // a boolean and reads as false, and 1.26 is rounded to 1.3.
  const std::vector<Stored> settings = {
      {nullptr, {{"rate", 1.0}, {"voices", json::object()}, {"continueNext", false}}},
      {"texto", {{"rate", 1.0}, {"voices", json::object()}, {"continueNext", false}}},
      {{{"rate", 3}, {"voices", {{"pt", "A"}, {"en", 1}}}, {"continueNext", "sim"}},
       {{"rate", 2.0}, {"voices", {{"pt", "A"}}}, {"continueNext", false}}},
      {{{"rate", 1.26}, {"continueNext", true}},
       {{"rate", 1.3}, {"voices", json::object()}, {"continueNext", true}}},
  };
  for (const Stored& s : settings) {
    SCOPED_TRACE(s.stored.dump());
    EXPECT_EQ(value("narration.settings", json::array({s.stored})), s.expected);
  }
  // The engine rate goes to the nearest 0.05, so 1.33 becomes 1.35; anything but a number gives
  // 1.0.
  EXPECT_EQ(value("narration.engineRate", json::array({1.33})), 1.35);
  EXPECT_EQ(value("narration.engineRate", json::array({"rápido"})), 1.0);
  // Minutes are added to the current instant in milliseconds: 5 × 60000 + 1000 = 301000. Null
  // minutes mean no timer, so there is no end.
  EXPECT_EQ(value("narration.sleep", json::array({5, 1000})), 301000);
  EXPECT_EQ(value("narration.sleep", json::array({nullptr, 1000})), nullptr);
  // The arguments are the end and the current instant. Exactly 60000 ms left is shown in minutes;
  // 59000 ms switches to seconds.
  EXPECT_EQ(value("narration.sleepLeft", json::array({61000, 1000})), "1 min");
  EXPECT_EQ(value("narration.sleepLeft", json::array({60000, 1000})), "59 s");
  // The window is 15000 ms and includes its last instant: 16000 - 1000 is still valid, one
  // millisecond more is not.
  EXPECT_EQ(value("narration.continueValid", json::array({{{"armedAt", 1000}}, 16000})), true);
  EXPECT_EQ(value("narration.continueValid", json::array({{{"armedAt", 1000}}, 16001})), false);
}

// Unlike the stored settings above, which are repaired, wrong arguments to these methods are
// refused with an error naming the method.
TEST_F(NarrationMethodsTest, RefusesMalformedRequestsOfThePlayerInPortuguese) {
  struct Case {
    const char* method;
    json args;
    const char* message;
  };
  // Messages may be only the beginning of the error, as with the list of voices. A devotional
  // needs an id even when its paragraphs are good, a voice needs more than a name, and the sleep
  // methods take instants as numbers.
  const std::vector<Case> cases = {
      {"narration.plan", json::array({{{"devotional", "hoje"}}}),
       "O campo devotional de narration.plan deve ser um objeto."},
      {"narration.plan", json::array({{{"devotional", {{"paragraphs", {"a"}}}}}}),
       "O devocional de narration.plan precisa de um id."},
      {"narration.plan", json::array({{{"devotional", {{"id", 1}, {"paragraphs", {1}}}}}}),
       "paragraphs do devocional de narration.plan deve ser uma lista de textos."},
      {"narration.plan", json::array({{{"devotional", {{"id", 1}, {"epigraph", 2}}}}}),
       "O campo epigraph do devocional de narration.plan deve ser um texto."},
      {"narration.plan", json::array({{{"passage", {{"title", 23}}}}}),
       "O campo title da passagem de narration.plan deve ser um texto."},
      {"narration.voice", json::array({{{"voices", json::array()}}}),
       "O campo language de narration.voice precisa do código do idioma."},
      {"narration.voice", json::array({{{"language", "pt"}, {"voices", {"Luciana"}}}}),
       "O campo voices de narration.voice deve ser uma lista de vozes"},
      {"narration.voice", json::array({{{"language", "pt"}, {"voices", {{{"name", "A"}}}}}}),
       "O campo voices de narration.voice deve ser uma lista de vozes"},
      {"narration.rates", json::array({{{"kind", "neural"}, {"language", "pt"}}}),
       "O campo kind de narration.rates deve ser system, server ou cloned."},
      {"narration.rates", json::array({{{"kind", "server"}}}),
       "O campo language de narration.rates precisa do código do idioma."},
      {"narration.sleep", json::array({"cinco", 0}),
       "O argumento 1 de narration.sleep deve ser um número de minutos ou null."},
      {"narration.sleep", json::array({5}),
       "O argumento 2 de narration.sleep deve ser um instante em milissegundos."},
      {"narration.sleepLeft", json::array({"depois", 0}),
       "O argumento 1 de narration.sleepLeft deve ser um instante em milissegundos."},
      {"narration.continueValid", json::array({json::object(), 0}),
       "O campo armedAt de narration.continueValid deve ser um instante."},
  };
  for (const Case& c : cases) {
    // Names the method as well as the arguments, since rows of different methods share this loop.
    SCOPED_TRACE(std::string(c.method) + " " + c.args.dump());
    const Reply reply = call(c.method, c.args);
    EXPECT_FALSE(reply.ok);
    EXPECT_NE(reply.error.find(c.message), std::string::npos) << reply.error;
  }
}

}  // namespace
}  // namespace kalamo::api
