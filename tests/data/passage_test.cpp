/*
 * Runs the passage services over a StudyDesk and compares the JSON they return: the passage view,
 * reference strings, clipboard text, the versions of a verse and its cross references, plus the
 * clipping of long text. Requests are JSON objects too, and several tests are tables of request
 * and expected result. Expected failures come back as envelopes with ok, code and message;
 * passageReference throws std::range_error instead, as does getVerseVersions for a book number
 * that doesn't exist. Chapter and verse limits come from the small installed texts, so Psalms ends
 * at 23 and John 3 at 18.
 */
#include "data/services/passage.h"

#include <gtest/gtest.h>

#include "data/services/verse_text.h"
#include "passage_support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using testing::StudyDesk;

// Collects one string field of each item in list order, so comparing the result checks the order
// as well as the content.
std::vector<std::string> ids(const json& list, const char* key = "id") {
  std::vector<std::string> out;
  for (const json& item : list) out.push_back(item[key].get<std::string>());
  return out;
}

class PassageTest : public ::testing::Test {
 protected:
  StudyDesk desk;
  json passage(json request) { return getPassage(desk.data(), request); }
  // Moves the clock before each note so that no two share a time; the newest-first order of recent
  // rests on it. The book defaults to 43, John.
  Note note(int chapter, int start, int end, const std::string& body, int book = 43) {
    desk.clock().advance(1000);
    return desk.notes().create({book, chapter, start, end, body, {}, {}, {}});
  }
};

TEST_F(PassageTest, FailuresComeBackAsEnvelopes) {
  struct Case {
    json request;
    std::string code;
    std::string message;
  };
  // Psalms ends at 23 here, so 24 is past the end, while 5 lies inside the count but has no verses
  // and gets a message of its own. John 3:20 fails because its start lies past verse 18; an end
  // past it is merely clamped, as the next test shows.
  const std::vector<Case> cases = {
      {{{"ref", "xyz 3"}},
       "bad-reference",
       "Não entendi a referência “xyz 3”. Tente, por exemplo, “Romanos 8:1-4” ou “Jo 3:16”."},
      {{{"ref", "Tobias 1"}}, "not-found", "Nenhuma versão instalada contém Tobias."},
      {{{"ref", "Gênesis 2"}}, "not-found", "Gênesis tem 1 capítulo."},
      {{{"ref", "Salmos 24"}}, "not-found", "Salmos tem 23 capítulos."},
      {{{"ref", "Jo 3:20"}}, "not-found", "João 3 tem 18 versículos."},
      {{{"ref", "Salmos 5"}}, "not-found", "Não há texto para Salmos 5 nesta versão."},
  };
  for (const Case& c : cases) {
    const json result = passage(c.request);
    EXPECT_EQ(result, (json{{"ok", false}, {"code", c.code}, {"message", c.message}})) << c.request;
  }
  StudyData empty;
  EXPECT_EQ(getPassage(empty, {{"ref", "Jo 3"}})["code"], "no-data");
  EXPECT_EQ(getPassage(empty, {{"ref", "Jo 3"}})["message"], kNoBibleMessage);
}

TEST_F(PassageTest, ChoosesColumnsAndClampsTheRange) {
  struct Case {
    json request;
    std::vector<std::string> columns;
    std::vector<std::string> roles;
  };
  // A missing parallel key brings in web by default, but an empty array means no parallel at all.
  // The source text follows the book, tischendorf for John and codex for Genesis, and comes last
  // as original unless the request already took it as a parallel, as in the third case.
  const std::vector<Case> cases = {
      // Default: the first of the preference order, web beside it, the Greek text last.
      {{{"ref", "Jo 3:16-99"}}, {"livre", "web", "tischendorf"}, {"main", "parallel", "original"}},
      {{{"ref", "Jo 3:16-99"}, {"parallel", json::array()}},
       {"livre", "tischendorf"},
       {"main", "original"}},
      // Unknown main falls back; duplicates, the main one and uninstalled ids are dropped.
      {{{"ref", "Jo 3:16-99"},
        {"version", "nvi"},
        {"parallel", {"web", "livre", "web", "kjv", "tischendorf"}}},
       {"livre", "web", "tischendorf"},
       {"main", "parallel", "parallel"}},
      // At most three parallels; the source text is then its own column.
      {{{"ref", "Jo 3:16-99"},
        {"version", "almeida"},
        {"parallel", {"web", "giovanni", "livre", "tischendorf"}}},
       {"almeida", "web", "giovanni", "livre", "tischendorf"},
       {"main", "parallel", "parallel", "parallel", "original"}},
      {{{"ref", "Gn 1"}, {"parallel", json::array()}}, {"livre", "codex"}, {"main", "original"}},
  };
  for (const Case& c : cases) {
    const json view = passage(c.request);
    ASSERT_TRUE(view["ok"]) << view;
    EXPECT_EQ(ids(view["columns"]), c.columns) << c.request;
    EXPECT_EQ(ids(view["columns"], "role"), c.roles) << c.request;
  }

  // The chapter ends at 18, so 16-99 becomes 16-18: three rows. verseCount still reports the last
  // verse of the chapter, not the length of the range.
  const json john = passage({{"ref", "Jo 3:16-99"}});
  EXPECT_EQ(john["verseStart"], 16);
  EXPECT_EQ(john["verseEnd"], 18);
  EXPECT_EQ(john["title"], "João 3:16–18");
  EXPECT_EQ(john["verseCount"], 18);
  EXPECT_EQ(john["chapterCount"], 3);
  EXPECT_EQ(john["testament"], "NT");
  ASSERT_EQ(john["rows"].size(), 3u);
  EXPECT_EQ(john["rows"][0]["verse"], 16);
  EXPECT_EQ(john["rows"][0]["texts"]["tischendorf"], "οὕτως 16");
  EXPECT_EQ(john["columns"][2]["langName"], "Grego bíblico (koiné)");

  // A book name alone opens chapter 1. A whole chapter keeps null for both verse bounds instead of
  // 1 and 5.
  const json genesis = passage({{"ref", "Gênesis"}});
  EXPECT_EQ(genesis["chapter"], 1);
  EXPECT_TRUE(genesis["verseStart"].is_null());
  EXPECT_TRUE(genesis["verseEnd"].is_null());
  EXPECT_EQ(genesis["title"], "Gênesis 1");
  EXPECT_EQ(genesis["rows"].size(), 5u);
}

TEST_F(PassageTest, ShowsMergedVersesMisalignmentAndTheLibrary) {
  const json psalm = passage({{"ref", "Sl 23:1"}, {"version", "almeida"}});
  ASSERT_TRUE(psalm["ok"]) << psalm;
  EXPECT_EQ(psalm["title"], "Salmos 23:1");
  EXPECT_EQ(psalm["rows"][0]["texts"]["almeida"],
            "Psalmo de David. O Senhor é o meu pastor: nada me faltará.");
  EXPECT_EQ(psalm["misaligned"], json({"almeida"}));
  // Only versions that hold the psalm are available, which leaves out giovanni and tischendorf.
  // library counts the whole set: six translations in five languages (en, grc, it, hbo, pt), livre
  // and almeida sharing the last.
  EXPECT_EQ(ids(psalm["available"]),
            (std::vector<std::string>{"web", "codex", "livre", "almeida"}));
  EXPECT_EQ(psalm["library"], (json{{"translations", 6}, {"languages", 5}}));
  EXPECT_EQ(psalm["books"][0],
            (json{{"id", 1}, {"name", "Gênesis"}, {"chapters", 1}, {"testament", "OT"}}));
  EXPECT_EQ(ids(psalm["books"], "name"), (std::vector<std::string>{"Gênesis", "Salmos", "Malaquias",
                                                                   "Mateus", "João", "Romanos"}));

  const json english = passage({{"ref", "John 3:16"}, {"ui", "en"}});
  EXPECT_EQ(english["title"], "John 3:16");
  EXPECT_EQ(english["bookName"], "John");
}

TEST_F(PassageTest, NotesOverlappingTheRangeAndEverythingDrawnOnTheChapter) {
  // a covers 16-17 and b covers 18. gone spans all three verses, so if deletion failed to hide it,
  // it would turn up in each case below; the Romans note tests the chapter filter.
  const Note a = note(3, 16, 17, "Amor de Deus");
  const Note b = note(3, 18, 18, "Quem crê");
  const Note gone = note(3, 16, 18, "Apagada");
  desk.notes().remove(gone.id);
  note(8, 28, 28, "Outro capítulo", 45);

  desk.data().marks->set(43, 3, 16, "highlight", "yellow");
  desk.data().marks->set(43, 3, 17, "underline", "blue");
  // Same verse, two translations: offsets 0 to 6 cover "Porque" and 0 to 3 cover "For". Offsets
  // fit only the text they were made on, so the web mark must not appear under livre.
  desk.data().textMarks->set({"", 43, 3, 16, "livre", 0, 6, "Porque", "highlight", "green", {}});
  desk.data().textMarks->set({"", 43, 3, 16, "web", 0, 3, "For", "highlight", "green", {}});
  desk.data().ink->set({"", 43, 3, 17, "pen", "#112233", 2.0, R"({"pts":[[1,2,50]]})"});

  struct Case {
    std::string ref;
    std::vector<std::string> notes;
  };
  // A note counts when it shares a verse with the range: 16-17 touches 17-18 at verse 17 but not
  // 18 alone.
  for (const Case& c : std::vector<Case>{{"Jo 3", {a.id, b.id}},
                                         {"Jo 3:17-18", {a.id, b.id}},
                                         {"Jo 3:18", {b.id}},
                                         {"Jo 3:16", {a.id}}}) {
    const json view = passage({{"ref", c.ref}});
    EXPECT_EQ(ids(view["notes"]), c.notes) << c.ref;
  }

  const json view = passage({{"ref", "Jo 3:18"}});
  ASSERT_EQ(view["rows"].size(), 1u);
  EXPECT_EQ(view["rows"][0]["noteCount"], 1);
  // The fixture's John 3 starts at verse 16, so rows 0 to 2 are 16, 17 and 18: the first two count
  // a, the third b.
  const json whole = passage({{"ref", "Jo 3"}});
  EXPECT_EQ(whole["rows"][0]["noteCount"], 1);
  EXPECT_EQ(whole["rows"][1]["noteCount"], 1);
  EXPECT_EQ(whole["rows"][2]["noteCount"], 1);
  EXPECT_EQ(whole["marks"].size(), 2u);
  ASSERT_EQ(whole["textMarks"].size(), 1u);  // the main translation's only
  EXPECT_EQ(whole["textMarks"][0]["translationId"], "livre");
  EXPECT_EQ(whole["ink"].size(), 1u);
  // Newest change first, deleted notes left out.
  EXPECT_EQ(ids(whole["recent"]), (std::vector<std::string>{"note-4", b.id, a.id}));
  EXPECT_EQ(whole["recent"][0]["title"], "Romanos 8:28");
}

TEST_F(PassageTest, ReferencesOfThePassageAndOfTheChaptersAroundIt) {
  struct Case {
    json request;
    std::string reference;
    json previous;  // ref of the chapter before, or null
    json next;
    std::vector<int> nearby;
  };
  // Steps cross into the neighbouring book at either end: after Salmos 23, the last, comes
  // Malaquias 1, and before Mateus 1 comes Malaquias 4. Romans ends at 8 here and is the last
  // book, so nothing follows. In the longer books nearby holds seven chapters, placed so as to
  // stay inside the book: 17 to 23 for Psalm 23. It is empty for a book of one chapter.
  const std::vector<Case> cases = {
      // Gênesis has one chapter in livre: no strip, nothing before, the next book's first after.
      {{{"ref", "Gn 1"}}, "Gênesis 1", nullptr, "Salmos 1", {}},
      {{{"ref", "Sl 23:1-4"}},
       "Salmos 23:1-4",
       "Salmos 22",
       "Malaquias 1",
       {17, 18, 19, 20, 21, 22, 23}},
      {{{"ref", "Mt 1"}}, "Mateus 1", "Malaquias 4", "João 1", {}},
      // The range as shown, clamped to the chapter.
      {{{"ref", "Jo 3:16-99"}}, "João 3:16-18", "João 2", "Romanos 1", {1, 2, 3}},
      {{{"ref", "Rm 8:28"}}, "Romanos 8:28", "Romanos 7", nullptr, {2, 3, 4, 5, 6, 7, 8}},
      {{{"ref", "John 3:16"}, {"ui", "en"}}, "John 3:16", "John 2", "Romans 1", {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const json view = passage(c.request);
    ASSERT_TRUE(view["ok"]) << view;
    EXPECT_EQ(view["reference"], c.reference) << c.request;
    // At either end of the library previous or next is null, and reading ref from a const null
    // would throw, so null is compared as json().
    EXPECT_EQ(view["previous"].is_null() ? json() : view["previous"]["ref"], c.previous)
        << c.request;
    EXPECT_EQ(view["next"].is_null() ? json() : view["next"]["ref"], c.next) << c.request;
    std::vector<int> nearby;
    for (const json& item : view["nearby"]) {
      nearby.push_back(item["chapter"]);
      EXPECT_EQ(item["ref"], passageReference({{"book", view["book"]},
                                               {"chapter", item["chapter"]},
                                               {"ui", c.request.value("ui", "pt")}})["ref"]);
    }
    EXPECT_EQ(nearby, c.nearby) << c.request;
  }
}

TEST(PassageReference, RunsOfVersesAndTheirDisplayForm) {
  struct Case {
    json request;
    std::string ref;
    std::string title;
  };
  // Verses are sorted, repeats dropped and neighbours joined into runs: 4, 1, 2, 2 becomes 1-2 and
  // 4. ref is written with a hyphen and title with an en dash, so the two agree only when there is
  // no run.
  const std::vector<Case> cases = {
      {{{"book", 45}, {"chapter", 8}}, "Romanos 8", "Romanos 8"},
      {{{"book", 45}, {"chapter", 8}, {"verses", json::array()}}, "Romanos 8", "Romanos 8"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {3}}}, "Romanos 8:3", "Romanos 8:3"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {7, 3, 4, 5, 6}}},
       "Romanos 8:3-7",
       "Romanos 8:3–7"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {4, 1, 2, 2}}},
       "Romanos 8:1-2, 4",
       "Romanos 8:1–2, 4"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {1, 3, 5, 6}}},
       "Romanos 8:1, 3, 5-6",
       "Romanos 8:1, 3, 5–6"},
      {{{"book", 43}, {"chapter", 3}, {"verses", {16}}, {"ui", "en"}}, "John 3:16", "John 3:16"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(passageReference(c.request), (json{{"ref", c.ref}, {"title", c.title}})) << c.request;

  // A missing value is reported as null, and the message names the element that failed: 0 in {2,
  // 0}. A string "2" and a bare 2 in place of a list are refused too, with the same message.
  const std::vector<std::tuple<json, std::string>> refused = {
      {{{"book", 99}, {"chapter", 1}}, "Livro inválido: 99"},
      {{{"chapter", 1}}, "Livro inválido: null"},
      {{{"book", 45}}, "Capítulo inválido: null"},
      {{{"book", 45}, {"chapter", 0}}, "Capítulo inválido: 0"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {2, 0}}}, "Versículo inválido: 0"},
      {{{"book", 45}, {"chapter", 8}, {"verses", {"2"}}}, "Versículo inválido: 2"},
      {{{"book", 45}, {"chapter", 8}, {"verses", 2}}, "Versículo inválido: 2"},
  };
  for (const auto& [request, message] : refused) {
    try {
      passageReference(request);
      // Reached only when nothing was thrown; without it a request wrongly accepted would pass
      // unnoticed.
      ADD_FAILURE() << request;
    } catch (const std::range_error& e) {
      EXPECT_EQ(e.what(), message) << request;
    }
  }
}

TEST_F(PassageTest, SelectionTextForTheClipboard) {
  const std::string v16 =
      "Porque Deus amou o mundo de tal maneira, que deu o seu Filho unigênito, para que todo "
      "aquele que nele crê não pereça, mas tenha a vida eterna.";
  const std::string v18 =
      "Quem nele crê não é condenado; mas quem não crê já está condenado, porque não creu no "
      "nome do Filho unigênito de Deus.";
  // A single verse stands without its number; when no version is asked for, the text is livre's,
  // signed with its short name BLIVRE.
  const json one = selectionText(desk.data(), {{"book", 43}, {"chapter", 3}, {"verses", {16}}});
  EXPECT_EQ(one, (json{{"ok", true},
                       {"reference", "João 3:16"},
                       {"version", "BLIVRE"},
                       {"text", "“" + v16 + "” — João 3:16 (BLIVRE)"}}));
  // Several verses, each after its number; the version's text under the reader's book names.
  EXPECT_EQ(
      selectionText(desk.data(), {{"book", 43}, {"chapter", 3}, {"verses", {18, 16}}})["text"],
      "“16 " + v16 + " 18 " + v18 + "” — João 3:16, 18 (BLIVRE)");
  const std::string english = selectionText(
      desk.data(), {{"book", 43}, {"chapter", 3}, {"verses", {16}}, {"version", "web"}})["text"];
  EXPECT_TRUE(english.starts_with("“For God so loved")) << english;
  EXPECT_TRUE(english.ends_with("” — João 3:16 (WEB)")) << english;

  EXPECT_EQ(selectionText(desk.data(), {{"book", 2}, {"chapter", 1}, {"verses", {1}}}),
            (json{{"ok", false},
                  {"code", "not-found"},
                  {"message", "Nenhuma versão instalada contém Êxodo 1:1."}}));
  StudyData empty;
  EXPECT_EQ(selectionText(empty, {{"book", 43}, {"chapter", 3}, {"verses", {16}}})["code"],
            "no-data");
}

TEST_F(PassageTest, VerseVersionsGroupPortugueseEnglishItalianThenTheRest) {
  // Within a language the library order is kept, so livre stays before almeida; codex is missing
  // since it has no John.
  const json result = getVerseVersions(desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", 16}});
  ASSERT_TRUE(result["ok"]) << result;
  EXPECT_EQ(result["title"], "João 3:16");
  // Library order: web (en), tischendorf (grc), giovanni (it), livre, almeida (pt).
  EXPECT_EQ(ids(result["versions"]),
            (std::vector<std::string>{"livre", "almeida", "web", "giovanni", "tischendorf"}));
  EXPECT_EQ(result["versions"][2]["text"].get<std::string>().substr(0, 16), "For God so loved");

  const json psalm = getVerseVersions(desk.data(), {{"book", 19}, {"chapter", 23}, {"verse", 1}});
  for (const json& v : psalm["versions"]) {
    EXPECT_EQ(v["misaligned"], v["id"] == "almeida") << v;
    if (v["id"] == "almeida") {
      EXPECT_EQ(v["text"], "Psalmo de David. O Senhor é o meu pastor: nada me faltará.");
    }
  }

  // A verse must be a whole number from 1 up; zero, negative, fractional, string and null values
  // get the same envelope. 40 is well formed and fails for another reason: no version has it.
  for (const json& verse : {json(0), json(-2), json(1.5), json("3"), json(nullptr)})
    EXPECT_EQ(getVerseVersions(desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", verse}}),
              (json{{"ok", false}, {"code", "bad-reference"}, {"message", "Versículo inválido."}}));
  EXPECT_EQ(getVerseVersions(desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", 40}})["message"],
            "Nenhuma versão tem João 3:40.");
  EXPECT_THROW(getVerseVersions(desk.data(), {{"book", 99}, {"chapter", 1}, {"verse", 1}}),
               std::range_error);
}

TEST_F(PassageTest, CrossReferencesWithTheirTexts) {
  // The references are stored in the giovanni pack, yet the texts come from livre, the default
  // version. More votes come first; John and Romans tie at 80 and follow book order.
  const json result =
      getCrossReferences(desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", 16}});
  ASSERT_TRUE(result["ok"]) << result;
  EXPECT_EQ(result["title"], "João 3:16");
  EXPECT_EQ(result["versionId"], "livre");
  ASSERT_EQ(result["items"].size(), 4u);
  EXPECT_EQ(result["items"][0],
            (json{{"book", 43},
                  {"chapter", 3},
                  {"verseStart", 17},
                  {"verseEnd", 18},
                  {"votes", 80},
                  {"ref", "João 3:17-18"},
                  {"title", "João 3:17–18"},
                  {"text",
                   "Porque Deus não enviou seu Filho ao mundo para que condenasse ao mundo, mas "
                   "sim para que o mundo fosse salvo por meio dele. Quem nele crê não é "
                   "condenado; mas quem não crê já está condenado, porque não creu no nome do "
                   "Filho unigênito de Deus."}}));
  EXPECT_EQ(ids(result["items"], "ref"), (std::vector<std::string>{"João 3:17-18", "Romanos 8:28",
                                                                   "Gênesis 1:1", "Tobias 1:1"}));
  EXPECT_EQ(result["items"][3]["text"], "");  // no Tobit in livre

  const json english = getCrossReferences(
      desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", 16}, {"version", "web"}, {"limit", 2}});
  EXPECT_EQ(english["versionId"], "web");
  EXPECT_EQ(english["items"].size(), 2u);

  EXPECT_EQ(getCrossReferences(desk.data(), {{"book", 43}, {"chapter", 3}, {"verse", 0}})["code"],
            "bad-reference");
  // Tobit is accepted above as a target without text, but the verse asked about must exist in some
  // version.
  EXPECT_EQ(getCrossReferences(desk.data(), {{"book", 69}, {"chapter", 1}, {"verse", 1}}),
            (json{{"ok", false},
                  {"code", "not-found"},
                  {"message", "Nenhuma versão instalada contém Tobias 1:1."}}));
}

TEST(ClipAtWord, CutsBeforeTheLimitAtAWordBoundary) {
  std::string text;
  while (text.size() < 500) text += "palavra ";
  // Leaves half a word at the end of the input. Each word takes 8 bytes with its space, so the
  // first 319 characters are 39 * 8 + 7 and end exactly with a whole word.
  text.resize(500);
  const std::string cut = clipAtWord(text, 320);
  // The limit includes the ellipsis: at most 319 units of text plus one, which is three bytes in
  // UTF-8.
  EXPECT_LE(cut.size(), 319u + 3u);
  EXPECT_EQ(cut.substr(cut.size() - 3), "…");
  EXPECT_EQ(cut.substr(cut.size() - 10), "palavra…");  // a whole word before the ellipsis
  EXPECT_EQ(clipAtWord("curto", 320), "curto");
  // With no space to cut at, the word itself is cut at 319.
  EXPECT_EQ(clipAtWord(std::string(400, 'x'), 320), std::string(319, 'x') + "…");
  // UTF-16 units: 300 "é" (one unit each, two bytes) fit in 320.
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "é";
  EXPECT_EQ(clipAtWord(accents, 320), accents);
}

}  // namespace
}  // namespace kalamo::data
