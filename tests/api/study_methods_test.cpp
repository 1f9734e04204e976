// The study methods as the page reaches them: JSON arguments in, JSON results out, through the
// same Core that `kalamo serve`, `kalamo call` and the desktop program build, over real packs in
// a temporary data directory.

#include "api/methods/study_methods.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "api/core_test.h"
#include "data/study_packs.h"
#include "data/sync_fixtures.h"
#include "host/pack_server.h"
#include "support/fixture_packs.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Reads the whole file in binary mode, so the bytes are exactly those on disk; the download test
// hashes and serves them. A file that cannot be opened gives an empty string, not an error.
std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using StudyMethodsTest = CoreTest;

// Takes one note from creation to deletion and calls the mark, ink, preference, story and plan
// methods around it. `ok` hands back the result of a call that must succeed, `error` the message
// of one that must fail.
TEST_F(StudyMethodsTest, UserDataRoundTripsThroughTheDispatcher) {
  testing::writeBiblePack(pack("ara"), "ara");

  const json note = ok(
      "createNote",
      json::array({{{"book", 43}, {"chapter", 3}, {"verseStart", 16}, {"body", "Amor de Deus"}}}));
  // Neither field was sent: a note without a last verse ends on its first (16), and one without a
  // kind is a plain "note".
  EXPECT_EQ(note["verseEnd"], 16);
  EXPECT_EQ(note["kind"], "note");
  // An update carries only the fields to change, and the note keeps its id.
  const json updated = ok("updateNote", {note["id"], {{"body", "Graça"}}});
  EXPECT_EQ(updated["body"], "Graça");
  EXPECT_EQ(updated["id"], note["id"]);

  EXPECT_EQ(ok("setMark", {{{"book", 43}, {"chapter", 3}, {"verse", 16}}, "highlight", "yellow"}),
            nullptr);
  // No text mark was made on this verse, so clearing the range 0 to 4 finds nothing to remove and
  // still succeeds.
  EXPECT_EQ(ok("clearTextMarks", json::array({{{"book", 43},
                                               {"chapter", 3},
                                               {"verse", 16},
                                               {"translationId", "ara"},
                                               {"start", 0},
                                               {"end", 4}}})),
            nullptr);
  // The verse has no ink either; the answer is 0 and not an error.
  EXPECT_EQ(ok("clearInkVerse", json::array({{{"book", 43}, {"chapter", 3}, {"verse", 16}}})), 0);

  ok("setPref", {"reading_theme", "dark"});
  // A known key without a value comes back as null, while "segredo", which is not a preference, is
  // left out of the answer altogether.
  EXPECT_EQ(ok("getPrefs", json::array({json::array({"reading_theme", "last_ref", "segredo"})})),
            json({{"reading_theme", "dark"}, {"last_ref", nullptr}}));
  // Writing null takes the stored value away, so the key reads as unset again.
  ok("setPref", {"reading_theme", nullptr});
  EXPECT_EQ(ok("getPrefs", json::array({json::array({"reading_theme"})})),
            json({{"reading_theme", nullptr}}));
  EXPECT_EQ(ok("markStorySeen", {"2025-03-10", "today"}), json::array({"today"}));

  EXPECT_EQ(ok("getPlanProgress", json::array()), json::array());
  ok("startPlan", {"mcheyne", "2025-01-01"});
  // The arguments are the plan, the day's number in it, whether it is read, and the current date.
  // One plan with one day read is what the next call must report.
  ok("setPlanDay", {"mcheyne", 1, true, "2025-01-01"});
  const json progress = ok("getPlanProgress", json::array());
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]["reads"].size(), 1u);

  // Deleting is safe to repeat: the first call answers true, the second finds no live note and
  // answers false without failing.
  EXPECT_EQ(ok("deleteNote", {note["id"]}), true);
  EXPECT_EQ(ok("deleteNote", {note["id"]}), false);
  EXPECT_EQ(ok("getAttachments", json::array()), json::array());

  EXPECT_EQ(error("generateSummary", {{{"ref", "João 3"}}}),
            "O esboço por IA precisa de um servidor e ainda não funciona no app local.");
}

// Writes four notes, deletes the second, then edits the first. The order is that of the last edit,
// not of creation, so "Nota 1, revista" comes ahead of 4 and 3, and "Nota 2" is gone from both the
// rows and the total.
TEST_F(StudyMethodsTest, TheNotesListGivesTheNewestLiveNotesFirstWithTheChaptersInk) {
  testing::writeBiblePack(pack("ara"), "ara");
  std::vector<std::string> ids;
  for (int verse = 1; verse <= 4; ++verse)
    ids.push_back(ok("createNote", json::array({{{"book", 43},
                                                 {"chapter", 3},
                                                 {"verseStart", verse},
                                                 {"body", "Nota " + std::to_string(verse)}}}))
                      .at("id"));
  ok("deleteNote", {ids[1]});
  // The edit must fall in a later millisecond than the notes written before it.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ok("updateNote", {ids[0], {{"body", "Nota 1, revista"}}});
  // Two strokes on different verses of one chapter: ink is summed by chapter, so the list must
  // give a single row with 2 strokes.
  for (int verse : {16, 17})
    ok("setInk", json::array({{{"book", 43},
                               {"chapter", 3},
                               {"verse", verse},
                               {"kind", "pen"},
                               {"color", "#000000"},
                               {"width", 2},
                               {"data", R"({"pts":[[0,0,50],[10,10,50]]})"}}}));

  const json all = ok("listNotes", json::array());
  std::vector<std::string> order;
  for (const json& n : all["notes"]) order.push_back(n["body"]);
  EXPECT_EQ(order, (std::vector<std::string>{"Nota 1, revista", "Nota 4", "Nota 3"}));
  EXPECT_EQ(all["total"], 3);
  EXPECT_EQ(all["ink"], json::parse(R"([{"book":43,"chapter":3,"strokes":2}])"));

  // The argument limits the rows returned, not the count: two notes come back, yet the total stays
  // 3.
  const json first = ok("listNotes", {2});
  EXPECT_EQ(first["notes"].size(), 2u);
  EXPECT_EQ(first["notes"][0]["id"], ids[0]);
  EXPECT_EQ(first["total"], 3);
  // A limit of zero, a negative one and a number sent as text are each refused instead of being
  // read as "no limit".
  for (const json& bad : {json(0), json(-3), json("10")})
    EXPECT_FALSE(error("listNotes", {bad}).empty()) << bad;
}

// The notes page asks for the rows it shows: a kind, a search over the text, the source and the
// chapter's name (accents and case aside), and a place in the list.
TEST_F(StudyMethodsTest, TheNotesListIsFilteredAndPagedInTheCore) {
  testing::writeBiblePack(pack("ara"), "ara");
  // Builds a valid record and replaces what the cases depend on. `updatedAt` sets the place in the
  // list: a (5000), b (4000), c (3000), d (2000).
  const auto note = [](const char* id, int book, int chapter, const char* body, int updatedAt) {
    json n = testing::validNoteRecord();
    n["id"] = id;
    n["book"] = book;
    n["chapter"] = chapter;
    n["verseStart"] = n["verseEnd"] = 1;
    n["body"] = body;
    n["updatedAt"] = updatedAt;
    return n;
  };
  // The body is empty on purpose: whatever the search finds or the card shows for this note has to
  // come from its date, source and chapter.
  json sermon = note("b", 19, 80, "", 4000);
  sermon["kind"] = "sermon_heard";
  sermon["eventDate"] = "2026-03-08";
  sermon["source"] = "Igreja Central";
  // The newest record of all, with a body that matches the "graça" searches. If deleted notes were
  // let through, it would head the list and raise the totals.
  json gone = note("e", 45, 8, "Graça escondida", 6000);
  gone["deletedAt"] = 6000;
  // The only ink lies in Romanos 8, the chapter of note "a", so the ink rows tell whether that
  // note is on the page.
  json ink = testing::validDocument()["inks"][0];
  ink["book"] = 45;
  ink["chapter"] = 8;
  const json doc = {
      {"format", "kalamo-sync"},
      {"version", 1},
      {"notes",
       {note("a", 45, 8, "**Graça** e [[paz]]", 5000), sermon, note("c", 43, 3, "Deus amou", 3000),
        note("d", 1, 18, "Abraão e os três", 2000), gone}},
      {"inks", {ink}}};
  // The notes come in through an import because it keeps the given ids, times and deletion mark,
  // which the expected order relies on.
  ok("importSync", {doc.dump()});

  // Each query runs with a limit of 2, so `ids` is one page and `total` counts every match. The
  // search "8" finds Romanos 8, Salmos 80 and Gênesis 18: the page is a and b, the total 3. With
  // the kind "notes" the sermon b drops out, leaving a and d. "manos 8" shows that a match may
  // begin inside a word.
  struct Case {
    json query;
    std::vector<std::string> ids;  // the first two at most
    int total;
  } cases[] = {
      {json::object(), {"a", "b"}, 4},
      {{{"kind", "notes"}}, {"a", "c"}, 3},
      {{{"kind", "sermons"}}, {"b"}, 1},
      {{{"search", " GRACA "}}, {"a"}, 1},      // the deleted note is never listed
      {{{"search", "graça e paz"}}, {"a"}, 1},  // the text without its marks
      {{{"search", "central"}}, {"b"}, 1},      // a sermon's source
      {{{"search", "romanos"}}, {"a"}, 1},      // the chapter's name, never in the text
      {{{"search", "Salmos 8"}}, {"b"}, 1},
      {{{"search", "manos 8"}}, {"a"}, 1},
      {{{"search", "8"}}, {"a", "b"}, 3},
      {{{"search", "8"}, {"kind", "notes"}}, {"a", "d"}, 2},
      {{{"search", "abraao"}, {"kind", "sermons"}}, {}, 0},
      {{{"offset", 1}}, {"b", "c"}, 4},
      {{{"book", 45}}, {"a"}, 1},
      {{{"book", 43}, {"search", "deus"}}, {"c"}, 1},
      {{{"book", 43}, {"kind", "sermons"}}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query.dump());
    const json list = ok("listNotes", {2, c.query});
    std::vector<std::string> ids;
    for (const json& n : list["notes"]) ids.push_back(n["id"]);
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(list["total"], c.total);
    // This count ignores the filters: it stays at the 4 live notes even when a query matches none.
    EXPECT_EQ(list["allNotes"], 4);
    // Ink is counted for the chapters of the notes shown.
    EXPECT_EQ(list["ink"].size(), std::count(ids.begin(), ids.end(), "a") ? 1u : 0u);
  }
  // Each row carries what its card shows (the passage; the first line without its marks, or a
  // sermon's caption), its whole text without marks and the chapter it opens.
  const json firstTwo = ok("listNotes", {2});
  // The first entry spells out std::tuple so that the second, a bare braced list, takes the same
  // type. Note "a" loses its bold and link marks; the sermon has no text, so its preview is built
  // from the kind, the date 2026-03-08 turned into 08/03/2026, and the source.
  for (const auto& [row, title, preview, text, ref] :
       {std::tuple{0, "Romanos 8:1", "Graça e paz", "Graça e paz", "Romanos 8"},
        {1, "Salmos 80:1", "Sermão ouvido · 08/03/2026 · Igreja Central", "", "Salmos 80"}}) {
    EXPECT_EQ(firstTwo["notes"][row]["title"], title);
    EXPECT_EQ(firstTwo["notes"][row]["preview"], preview);
    EXPECT_EQ(firstTwo["notes"][row]["text"], text);
    EXPECT_EQ(firstTwo["notes"][row]["ref"], ref);
  }
  // A bad query is refused, not ignored: a negative offset, an unknown kind, a search that is not
  // text, and a book that is 0 or a name.
  for (const json& bad : {json{{"offset", -1}}, json{{"kind", "x"}}, json{{"search", 3}},
                          json{{"book", 0}}, json{{"book", "Romanos"}}})
    EXPECT_FALSE(error("listNotes", {nullptr, bad}).empty()) << bad;
}

TEST_F(StudyMethodsTest, TheReminderSaysTodaysPlanReadingOrTheVerseOfTheDay) {
  testing::writeBiblePack(pack("ara"), "ara");
  // With no plan started the reminder falls back to the verse of the day. `rfind` from position 0
  // tests only how the body begins, so the verse itself may vary.
  const json verse = ok("reminderContent", {"2025-01-01"});
  EXPECT_EQ(verse["title"], "Hora de ler a Bíblia");
  EXPECT_EQ(verse["body"].get<std::string>().rfind("Versículo do dia: ", 0), 0u) << verse;

  ok("startPlan", {"mcheyne", "2025-01-01"});
  const std::string plan = "Plano de hoje: M'Cheyne: Bíblia em um ano";
  // The plan starts on 2025-01-01 and nothing is read yet. On the 2nd the plan is at day 2 while
  // day 1 is still the first unread, so the delay is 2 - 1 = 1 day.
  const struct {
    const char* today;
    json expected;
  } days[] = {
      {"2025-01-01", {{"title", plan}, {"body", "Dia 1: Gênesis 1, Mateus 1, Esdras 1, Atos 1"}}},
      {"2025-01-02",
       {{"title", plan},
        {"body", "Dia 1: Gênesis 1, Mateus 1, Esdras 1, Atos 1 (1 dia em atraso)"}}},
  };
  for (const auto& d : days) EXPECT_EQ(ok("reminderContent", {d.today}), d.expected) << d.today;

  // Today's reading done: no reminder; an earlier day missed: that day, with the delay.
  ok("setPlanDay", {"mcheyne", 3, true, "2025-01-03"});
  // Day 3 is read but 1 and 2 are not: the earliest unread day is named, and the delay is 3 - 1 =
  // 2 days.
  EXPECT_EQ(ok("reminderContent", {"2025-01-03"}),
            (json{{"title", plan},
                  {"body", "Dia 1: Gênesis 1, Mateus 1, Esdras 1, Atos 1 (2 dias em atraso)"}}));
  ok("setPlanDay", {"mcheyne", 1, true, "2025-01-03"});
  ok("setPlanDay", {"mcheyne", 2, true, "2025-01-03"});
  // With days 1 to 3 read the answer is null. It does not fall back to the verse of the day, which
  // is only for someone without a plan reading.
  EXPECT_TRUE(ok("reminderContent", {"2025-01-03"}).is_null());
  EXPECT_EQ(error("reminderContent", {"3 de janeiro"}), "Data inválida: 3 de janeiro");
}

TEST_F(StudyMethodsTest, EmptyDataDirectoryAnswersFallbacksAndNamesThePacksFolder) {
  const std::string noPacks =
      "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para a "
      "pasta " +
      (dir_.path() / "packs").string() + " e reabra.";
  // This is a result, not a failed call: the dispatcher's reply succeeds and carries an object
  // whose own `ok` is false. The message must name the folder of this very data directory.
  const json noData = {{"ok", false}, {"code", "no-data"}, {"message", noPacks}};
  // Method, arguments and expected result. Lists and searches answer empty, and requests for one
  // particular thing answer `noData`. The preference is accepted, since it needs no pack.
  const std::vector<std::tuple<std::string, json, json>> fallbacks = {
      {"getPlanProgress", json::array(), json::array()},
      {"setPref", {"reading_theme", "dark"}, nullptr},
      {"packs.installed", json::array(), json::array()},
      {"getHymnals", json::array(), {{"ok", true}, {"hymnals", json::array()}}},
      {"getHymnalIndex", json::array(), noData},
      {"getHome", {{{"date", "2025-01-01"}}}, noData},
      {"getHymn", {"hinos", 1}, noData},
      {"searchHymns", {"graça"}, {{"ok", true}, {"query", "graça"}, {"hits", json::array()}}},
      {"getEbooks", json::array(), {{"ok", true}, {"ebooks", json::array()}}},
      {"getEbookIndex", {"catecismo"}, noData},
      {"getEbookSection", {"catecismo", 2}, noData},
      {"searchEbooks",
       {"fé", "catecismo"},
       {{"ok", true}, {"query", "fé"}, {"hits", json::array()}}},
  };
  for (const auto& [method, args, expected] : fallbacks)
    EXPECT_EQ(ok(method, args), expected) << method;
  // Creating a note without a Bible fails the call itself, with the same message, so the page
  // cannot take it for a saved note.
  EXPECT_EQ(
      error("createNote",
            json::array({{{"book", 43}, {"chapter", 3}, {"verseStart", 16}, {"body", "Amor"}}})),
      noPacks);
}

TEST_F(StudyMethodsTest, HymnalAndBookMethodsOverFixturePacks) {
  testing::writeFixturePacks(dir_.path());
  const json hymnals = ok("getHymnals", json::array());
  ASSERT_EQ(hymnals["hymnals"].size(), 1u);
  EXPECT_EQ(hymnals["hymnals"][0]["id"], "hinos");
  // A null hymnal is resolved to the installed one, whereas a named hymnal that is not installed
  // gives "not-found" and no substitute.
  EXPECT_EQ(ok("getHymn", {nullptr, 1})["hymn"]["hymnal"], "hinos");
  EXPECT_EQ(ok("getHymn", {"harpa", 1})["code"], "not-found");
  // The query holds a number, and the first hit must say it was found by that number and not by
  // its words.
  const json hits = ok("searchHymns", {"nº 23"})["hits"];
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0]["found"], "number");
  EXPECT_EQ(ok("getEbooks", json::array())["ebooks"][0]["id"], "catecismo");
  EXPECT_EQ(ok("getEbookIndex", {"catecismo"})["ok"], true);
  EXPECT_EQ(ok("getEbookIndex", {"outro"})["code"], "not-found");
  const json home = ok("getHome", {{{"date", "2025-01-23"}}});
  EXPECT_EQ(home["ok"], true);
  EXPECT_EQ(home["date"], "2025-01-23");
  // February 30 is well formed but no real day, so the result carries a code. A wrong argument
  // type, as in the getHymn call below, fails the call instead.
  EXPECT_EQ(ok("getHome", {{{"date", "2025-02-30"}}})["code"], "bad-reference");
  EXPECT_EQ(error("getHymn", {"hinos", "1"}), "Argumento 2 de getHymn deve ser um número inteiro.");
}

// The Bible is installed first, so no refusal here can be put down to a missing pack.
TEST_F(StudyMethodsTest, MalformedArgumentsAreRefusedBeforeAnyDatabaseIsOpened) {
  testing::writeBiblePack(pack("ara"), "ara");
  const json verse = {{"book", 43}, {"chapter", 3}, {"verse", 16}};
  // Messages count arguments from 1, and a missing argument reads like one of the wrong type:
  // deleteNote gives the same text for none and for 42. Nothing is converted on the way: "3" and
  // 1.5 are not whole numbers, "sim" is not true, and a position of "0" is refused although the
  // message prints it like a number.
  const std::vector<std::tuple<std::string, json, std::string>> cases = {
      {"deleteNote", json::array(), "Argumento 1 de deleteNote deve ser um texto."},
      {"deleteNote", {42}, "Argumento 1 de deleteNote deve ser um texto."},
      {"updateNote", {"x"}, "Argumento 2 de updateNote deve ser um objeto."},
      {"createNote", {"João 3:16"}, "Argumento 1 de createNote deve ser um objeto."},
      {"setMark",
       {{{"book", "43; DROP TABLE marks"}, {"chapter", 3}, {"verse", 16}}, "highlight", "yellow"},
       "Livro inválido: 43; DROP TABLE marks"},
      {"setMark", {verse, "highlight"}, "Argumento 3 de setMark deve ser um texto."},
      {"clearTextMarks",
       json::array({{{"book", 43}, {"chapter", 3}, {"verse", 16}, {"start", 0}, {"end", 3}}}),
       "Informe a tradução da marca"},
      {"clearTextMarks",
       json::array({{{"book", 43},
                     {"chapter", 3},
                     {"verse", 16},
                     {"translationId", "ara"},
                     {"start", "0"},
                     {"end", 3}}}),
       "Posição inválida: 0–3"},
      {"setPlanDay",
       {"mcheyne", "3", true, "2025-01-01"},
       "Argumento 2 de setPlanDay deve ser um número inteiro."},
      {"setPlanDay",
       {"mcheyne", 1.5, true, "2025-01-01"},
       "Argumento 2 de setPlanDay deve ser um número inteiro."},
      {"setPlanDay",
       {"mcheyne", 1, "sim", "2025-01-01"},
       "Argumento 3 de setPlanDay deve ser verdadeiro ou falso."},
      {"getPrefs", {"last_ref"}, "Argumento 1 de getPrefs deve ser uma lista de textos."},
      {"getPrefs", json::array({json::array({"last_ref", 3})}),
       "Argumento 1 de getPrefs deve ser uma lista de textos."},
      {"markAttachmentUploaded",
       {"abcdef", "sim"},
       "Argumento 2 de markAttachmentUploaded deve ser verdadeiro ou falso."},
      {"setPref", {"reading_theme", 3}, "Argumento 2 de setPref deve ser um texto."},
      {"packs.download", {{{"id", "x"}}}, "Argumento 2 de packs.download deve ser um texto."},
      {"packs.remove", json::array(), "Argumento 1 de packs.remove deve ser um texto."},
      {"getHome", {"2025-01-01"}, "Argumento 1 de getHome deve ser um objeto."},
  };
  for (const auto& [method, args, message] : cases)
    EXPECT_EQ(error(method, args), message) << method << " " << args;
  // The user database file is created when it is first opened, so its absence proves that the
  // arguments were checked before that.
  EXPECT_FALSE(fs::exists(dir_.path() / "user.db")) << "no call got as far as the database";
}

TEST_F(StudyMethodsTest, DownloadRepliesAfterInstallAndTheNextCallSeesThePack) {
  // The pack is built outside the data directory, so "kjv" counts as installed only once the
  // download has put it there.
  testing::TempDir elsewhere;
  testing::writeBiblePack(elsewhere / "kjv.db", "kjv", "en");
  const std::string bytes = readFile(elsewhere / "kjv.db");
  testing::PackServer server;
  server.serve("v1/packs/kjv.db", bytes);

  testing::writeBiblePack(pack("ara"), "ara");
  ok("setPref", {"last_ref", "João 3:16"});  // the databases are open during the download

  // The hash is taken from the same bytes the server hands out, so this entry passes the check
  // made on the downloaded file.
  const json entry = {{"id", "kjv"}, {"kind", "bible"}, {"sha256", testing::sha256_of(bytes)}};
  // The file is looked for right after the reply, with no waiting: the call must not return before
  // the pack is in place.
  EXPECT_EQ(ok("packs.download", {entry, server.url("/files/")}), nullptr);
  EXPECT_TRUE(fs::exists(pack("kjv")));
  const json installed = ok("packs.installed", json::array());
  ASSERT_EQ(installed.size(), 2u);
  EXPECT_EQ(installed[1]["id"], "kjv");
  EXPECT_EQ(ok("getPrefs", json::array({json::array({"last_ref"})})),
            json({{"last_ref", "João 3:16"}}))
      << "the reopened data carries on";

  // A hash of the right length that does not match the served bytes: the download must end in an
  // error.
  const json wrong = {{"id", "kjv"}, {"sha256", std::string(64, 'a')}};
  EXPECT_FALSE(error("packs.download", {wrong, server.url("/files")}).empty());
  EXPECT_EQ(ok("packs.remove", {"kjv"}), nullptr);
  EXPECT_FALSE(fs::exists(pack("kjv")));
}

// `kalamo call -` answers one JSON line per request line, in one process.
TEST_F(StudyMethodsTest, CallVerbRunsJsonLinesInOneProcess) {
  testing::writeBiblePack(pack("ara"), "ara");
  std::string input;
  for (const json& request : {
           json{{"method", "setPref"}, {"args", {"last_ref", "Romanos 8"}}},
           json{{"method", "getPrefs"}, {"args", json::array({json::array({"last_ref"})})}},
           json{{"method", "deleteNote"}, {"args", json::array()}},
           json{{"method", "abrirBanco"}, {"args", json::array()}},
           json{{"method", "getPlanProgress"}},
       })
    input += request.dump() + "\n";
  // A blank line gets no answer, but a line that is not JSON gets an error line of its own. Five
  // requests and the bad line make the 6 answers expected below.
  input += "\nnão é JSON\n";
  std::ofstream(dir_ / "in.txt") << input;

  // Runs the real program through the shell, with the paths in single quotes. Each run overwrites
  // out.txt and err.txt, so they must be read before the next one.
  const auto run = [&](const std::string& args) {
    const std::string command = std::string("'") + KALAMO_BINARY + "' --data-dir '" +
                                dir_.path().string() + "' " + args + " < '" +
                                (dir_ / "in.txt").string() + "' > '" + (dir_ / "out.txt").string() +
                                "' 2> '" + (dir_ / "err.txt").string() + "'";
    return std::system(command.c_str());
  };
  // Three of the lines fail, yet the exit status is 0: in this form errors are reported in the
  // output, line by line, and do not stop the lines after them.
  ASSERT_EQ(run("call -"), 0) << readFile(dir_ / "err.txt");
  std::vector<json> lines;
  std::istringstream out(readFile(dir_ / "out.txt"));
  for (std::string line; std::getline(out, line);) lines.push_back(json::parse(line));
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], json({{"ok", nullptr}}));
  EXPECT_EQ(lines[1], json({{"ok", {{"last_ref", "Romanos 8"}}}}));
  EXPECT_EQ(lines[2], json({{"error", "Argumento 1 de deleteNote deve ser um texto."}}));
  EXPECT_EQ(lines[3], json({{"error", "Método desconhecido: abrirBanco"}}));
  // This request had no "args" at all, which counts as an empty list.
  EXPECT_EQ(lines[4], json({{"ok", json::array()}}));
  EXPECT_TRUE(lines[5].contains("error"));

  // The one-call form prints the result, or the message on stderr with exit status 1.
  EXPECT_EQ(run("call getPrefs '[[\"last_ref\"]]'"), 0);
  // A new process reads the value that the first run saved, so it did reach the disk.
  EXPECT_EQ(json::parse(readFile(dir_ / "out.txt")), json({{"last_ref", "Romanos 8"}}));
  // Compared only with zero, because what `std::system` returns on POSIX is a wait status and not
  // the plain exit code.
  EXPECT_NE(run("call deleteNote '[]'"), 0);
  EXPECT_EQ(readFile(dir_ / "err.txt"), "Argumento 1 de deleteNote deve ser um texto.\n");
}

}  // namespace
}  // namespace kalamo::api
