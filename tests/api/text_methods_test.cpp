/*
 * Calls the text methods by name through the dispatcher of a Core, the way the page reaches them,
 * and compares each reply with expected JSON. Every test walks a table of inputs on one Core built
 * with empty options and names the failing row with SCOPED_TRACE. Replies are compared as parsed
 * values, so spacing and key order don't matter, but a key holding null differs from a missing
 * key. Text that names no passage is still a successful call, with null or an empty list, while an
 * argument of the wrong type makes the call fail.
 */
#include <gtest/gtest.h>

#include "api/core.h"

namespace kalamo::api {
namespace {

TEST(TextMethods, ParseReferenceForThePalette) {
  Core core({});
  struct Case {
    const char* text;
    // A chapter alone leaves verseStart and verseEnd out of "ref", yet "verse" must be present as
    // null.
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
  // The braces build the argument array [42]: a number where text is expected is refused, unlike
  // "graça", which succeeds with null.
  EXPECT_FALSE(core.dispatcher().call("text.parseReference", {42}).ok);
}

// The palette offers every passage of a list, each where the reader opens it.
TEST(TextMethods, ParsePassagesForThePalette) {
  Core core({});
  struct Case {
    const char* text;
    // "title" names the whole passage and "ref" the place to open: "Gn 1:1-2:3" keeps its range in
    // the title but opens Gênesis 1 at verse 1. In "Jo 3:16, 18" the bare 18 takes chapter 3 from
    // the item before it.
    const char* reply;  // JSON
  } cases[] = {
      {"Jo 3:16, 18", R"([{"title":"João 3:16","ref":"João 3:16","verse":16},
                          {"title":"João 3:18","ref":"João 3:18","verse":18}])"},
      {"Gn 1:1-2:3", R"([{"title":"Gênesis 1:1–2:3","ref":"Gênesis 1","verse":1}])"},
      {"Mt 5-7; Rm", R"([{"title":"Mateus 5–7","ref":"Mateus 5","verse":null},
                         {"title":"Romanos","ref":"Romanos 1","verse":null}])"},
      {"graça", "[]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto r = core.dispatcher().call("text.parsePassages", {c.text});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, nlohmann::json::parse(c.reply));
  }
}

// The list forms the page calls once per screen: every snippet of a search result, every marked
// verse of a chapter, every version of a picker.
TEST(TextMethods, ListFormsForTheReaderAndTheSearchBox) {
  Core core({});
  struct Case {
    const char* method;
    // The whole argument array, so the outer brackets hold the arguments and the inner ones the
    // list: "[[]]" passes one empty list.
    const char* args;   // JSON
    // A stray 7 inside a list costs only its own entry (null, or "" for normalize), while a
    // non-list argument or an incomplete mark refuses the whole call. Mark offsets count
    // characters, not UTF-8 bytes: 0 to 4 covers "Ação", which takes six bytes.
    const char* reply;  // JSON, or null for a refused call
  } cases[] = {
      {"text.splitSnippets", "[[\"…o \\u0002amor\\u0003 de \\u0002Deus\\u0003\", \"sem marca\"]]",
       R"([[{"text":"…o ","hit":false},{"text":"amor","hit":true},{"text":" de ","hit":false},
            {"text":"Deus","hit":true}],[{"text":"sem marca","hit":false}]])"},
      {"text.splitSnippets", "[[]]", "[]"},
      {"text.segmentByMarks",
       R"([[{"text":"Ação de graças","marks":[{"id":"a","book":45,"chapter":8,"verse":1,
            "translationId":"livre","start":0,"end":4,"quote":"Ação","style":"highlight",
            "color":"yellow"}]},{"text":"nada"}]])",
       R"([[{"text":"Ação","highlight":"yellow"},{"text":" de graças"}],[{"text":"nada"}]])"},
      {"text.groupByLanguage",
       R"j([[{"id":"web","label":"WEB","name":"World English Bible","lang":"en","langName":"Inglês",
             "direction":"ltr","role":"parallel"},
            {"id":"tischendorf","label":"Tischendorf","name":"T","lang":"grc",
             "langName":"Grego bíblico (koiné)","direction":"ltr"},
            {"id":"livre","label":"Bíblia Livre","name":"Bíblia Livre","lang":"pt",
             "langName":"Português","direction":"ltr"}]])j",
       R"j([{"lang":"pt","langName":"Português","items":[{"id":"livre","label":"Bíblia Livre",
             "name":"Bíblia Livre","lang":"pt","langName":"Português","direction":"ltr"}]},
           {"lang":"en","langName":"Inglês","items":[{"id":"web","label":"WEB",
             "name":"World English Bible","lang":"en","langName":"Inglês","direction":"ltr"}]},
           {"lang":"grc","langName":"Grego bíblico (koiné)","items":[{"id":"tischendorf",
             "label":"Tischendorf","name":"T","lang":"grc","langName":"Grego bíblico (koiné)",
             "direction":"ltr"}]}])j"},
      // The link targets of a note body: a passage, a topic, nothing, and a non-text inside.
      {"text.parseLinkTargets", R"([["Romanos 8:1", "Graça|a graça", " |x", 7]])",
       R"([{"kind":"passage","label":"Romanos 8:1","book":45,"chapter":8,"verseStart":1,
            "verseEnd":1,"ref":"Romanos 8:1"},
           {"kind":"topic","label":"a graça","topic":"Graça","key":"graca"},null,null])"},
      {"text.normalize", R"([["Justificação ÉDEN", 7]])", R"(["justificacao eden", ""])"},
      {"text.splitSnippets", R"(["não é lista"])", nullptr},
      {"text.parseLinkTargets", R"(["Romanos 8"])", nullptr},
      {"text.segmentByMarks", R"([[{"marks":[]}]])", nullptr},
      {"text.segmentByMarks", R"([[{"text":"x","marks":[{"id":"a"}]}]])", nullptr},
      {"text.groupByLanguage", "[[1]]", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.args);
    auto r = core.dispatcher().call(c.method, nlohmann::json::parse(c.args));
    if (!c.reply) {
      // Only the refusal is checked, not its text, and there is no value to compare afterwards.
      EXPECT_FALSE(r.ok);
      continue;
    }
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.value, nlohmann::json::parse(c.reply));
  }
}

}  // namespace
}  // namespace kalamo::api
