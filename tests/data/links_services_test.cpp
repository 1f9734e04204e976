// Backlinks, topic pages, the note graph and the ask retrieval over a migrated user database
// with real notes and the fixture packs.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/db/migration_runner.h"
#include "data/repos/notes_repo.h"
#include "data/services/ask.h"
#include "data/services/links.h"
#include "data/services/note_graph.h"
#include "data/study_service.h"
#include "pack/writer/bible_writer.h"
#include "pack/writer/topics_writer.h"
#include "support.h"
#include "support/fixture_packs.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

// Fixture that joins a migrated user database to the fixture packs. Tests write notes through
// note() or notes_ and query through data(), which is where the two meet.
class LinksServices : public ::testing::Test {
 protected:
  LinksServices() {
    user_ = DatabaseClient::openUser(packs_.databases());
    // The repository needs the tables, so the migrations run before it is created.
    runMigrations(*user_);
    // The manual clock and the sequential ids make the order and identity of the notes repeatable
    // from run to run.
    notes_ = std::make_shared<NotesRepo>(*user_, clock_.clock(), testing::sequentialIds("n"));
  }

  // The fixture packs (plus whatever a test wrote into the packs folder) and the notes.
  StudyData& data() {
    // The notes are attached here, so a test that used packs_.study() directly could miss them.
    // Tests that add a pack write it and call finish() before their first data().
    StudyData& d = packs_.study();
    d.notes = notes_;
    return d;
  }

  // A note one second newer than the previous one.
  Note note(std::int64_t book, std::int64_t chapter, std::int64_t start, std::string body,
            std::int64_t end = 0) {
    // The clock moves before the note is created, so no two notes made here share a time and
    // "newest first" has one right answer. An end of 0 leaves verseEnd unset, for a note on a
    // single verse.
    clock_.advance(1000);
    NoteInput in;
    in.book = book;
    in.chapter = chapter;
    in.verseStart = start;
    if (end) in.verseEnd = end;
    in.body = std::move(body);
    return notes_->create(in);
  }

  testing::FixturePacks packs_;
  std::unique_ptr<DatabaseClient> user_;
  // Stands still unless a test advances it, so a note created without note() needs its own
  // advance.
  testing::ManualClock clock_;
  std::shared_ptr<NotesRepo> notes_;
};

// Builds the expected entry for one citing note. ref is the passage the note is attached to, while
// label is the text of the citation that matched.
json item(const Note& n, const std::string& title, const std::string& ref, const std::string& label,
          const std::string& kind = kNoteKind) {
  return json{{"id", n.id}, {"title", title}, {"ref", ref}, {"kind", kind}, {"label", label}};
}

TEST_F(LinksServices, BacklinksListEachCitingNoteOnceNewestFirst) {
  // Attached to the very verse it cites. It must not appear in the result, since a passage does
  // not list its own notes as backlinks.
  const Note self = note(43, 3, 16, "Sobre [[João 3:16]]");
  // Cites the verse twice, first through the whole chapter. It is listed once, with the label of
  // the first match, and its heading "# Vida" becomes the title without the mark.
  const Note chapter = note(45, 8, 1, "# Vida\n[[Jo 3|capítulo]] e [[João 3:16|o amor]]");
  // A citation of the whole book covers each of its verses, so it counts for João 3:16 too.
  const Note wholeBook = note(1, 1, 1, "[[João]] inteiro");
  // Neither citation reaches verse 16: one is the next verse and the other a topic.
  note(19, 23, 1, "[[João 3:17]] e [[Graça]]");
  const Note gone = note(19, 23, 2, "[[João 3:16]]");
  // A reference written without brackets is plain text and makes no link.
  note(19, 23, 3, "João 3:16 sem colchetes");
  // Attached to verse 17, so it is not one of the verse's own notes, and its range 14-16 includes
  // verse 16.
  const Note sameChapter = note(43, 3, 17, "[[Jo 3:14-16]]");
  NoteInput sermon;
  sermon.book = 40;
  sermon.chapter = 1;
  sermon.verseStart = 1;
  // The text after the bar is empty, so the label falls back to the reference itself.
  sermon.body = "[[João 3:16|]]";
  sermon.kind = kSermonPreached;
  sermon.eventDate = "2024-05-12";
  sermon.source = "Igreja Central";
  // This note goes straight to the repository, so the clock is moved by hand to keep it newer than
  // the one before.
  clock_.advance(1000);
  const Note preached = notes_->create(sermon);
  // Long enough to force a cut: the title keeps 89 characters and adds an ellipsis, 90 in total.
  const std::string longLine(95, 'x');
  const Note longTitle = note(40, 1, 2, longLine + " [[Jo 3:16]]");
  // Removed after the other notes exist, to show that a deleted note drops out of the backlinks.
  notes_->remove(gone.id);

  // Newest first, so this runs opposite to the order of creation. The sermon takes its title from
  // its kind and source instead of from its body.
  const json expected = json::array({
      item(longTitle, std::string(89, 'x') + "…", "Mateus 1:2", "Jo 3:16"),
      item(preached, "Sermão pregado · Igreja Central", "Mateus 1:1", "João 3:16", kSermonPreached),
      item(sameChapter, "Jo 3:14-16", "João 3:17", "Jo 3:14-16"),
      item(wholeBook, "João inteiro", "Gênesis 1:1", "João"),
      item(chapter, "Vida", "Romanos 8:1", "capítulo"),
  });
  EXPECT_EQ(getBacklinks(data(), 43, 3, 16), expected);
  EXPECT_TRUE(getBacklinks(data(), 43, 3, 16).is_array());
  // A verse that nobody cites gives an empty array, not null.
  EXPECT_EQ(getBacklinks(data(), 66, 1, 1), json::array());
  (void)self;
}

TEST_F(LinksServices, PassageBacklinksAreTheNotesCitingAnyVerseOfTheRangeShown) {
  const Note joseph = note(45, 8, 28, "Como em [[Gn 50:20]]");
  const Note chapter = note(19, 23, 1, "[[Gênesis 50|o fim de Gênesis]]");
  const Note book = note(19, 23, 2, "[[Gênesis]]");
  // The first citation lies outside chapter 50, so the label must come from the second, the one
  // that matched.
  const Note start = note(19, 23, 3, "[[Gn 49:1]] e [[Gn 50:1-2]]");
  // Not kept in a variable because no case lists it: ranges with verse 20 treat it as the
  // passage's own note, and 3-10 does not include the verse it cites.
  note(1, 50, 20, "Anexada a Gn 50:20 e citando [[Gn 50:20]]");
  // Whether this one is listed depends on the range. Over 1-26 its own verse, 50:1, is on show and
  // it is left out; over 20-20 it is an outside note citing verse 20 and is listed.
  const Note sameChapter = note(1, 50, 1, "O v. 20: [[Gn 50:20]]");
  const json bookItem = item(book, "Gênesis", "Salmos 23:2", "Gênesis");
  const json chapterItem = item(chapter, "o fim de Gênesis", "Salmos 23:1", "o fim de Gênesis");
  const json josephItem = item(joseph, "Como em Gn 50:20", "Romanos 8:28", "Gn 50:20");
  // first and last bound the verses on show, both included. The 3-10 case leaves just the
  // citations of the whole chapter or book, which overlap any range of verses.
  struct Case {
    int first, last;
    json expected;  // newest first; a note attached to a verse of the range is the passage's own
  } cases[] = {
      {1,
       26,
       {item(start, "Gn 49:1 e Gn 50:1-2", "Salmos 23:3", "Gn 50:1-2"), bookItem, chapterItem,
        josephItem}},
      {20,
       20,
       {item(sameChapter, "O v. 20: Gn 50:20", "Gênesis 50:1", "Gn 50:20"), bookItem, chapterItem,
        josephItem}},
      {3, 10, {bookItem, chapterItem}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getPassageBacklinks(data(), 1, 50, c.first, c.last), c.expected) << c.first;
  EXPECT_EQ(getPassageBacklinks(data(), 2, 1, 1, 22), json::array());
}

TEST_F(LinksServices, TopicPageGathersSpellingsRelatedTopicsAndPassages) {
  // Writes the topic without its accent, and names several links twice to test the counting.
  const Note older = note(45, 8, 1,
                          "[[fe]] e [[Graça]], [[Graça]] de novo; [[Romanos 8]] e [[Rm 8|outra "
                          "vez]] e [[Jo 3:16]]");
  // Does not cite the topic, so its Esperança must not raise the count of that related topic,
  // which stays at 1.
  note(19, 23, 1, "[[Esperança]] sem o tema");
  const Note newer = note(43, 3, 16, "[[Fé|crer]] [[graca]] [[Esperança]] [[Paz]] [[Jo 3:16]]");

  // Spaces, capitals and accents are folded away before matching, so this finds both "fe" and
  // "Fé".
  const json page = getTopic(data(), "  FÉ ");
  EXPECT_EQ(page["ok"], true);
  // The name shown is neither the query's "FÉ" nor the older note's "fe" but the spelling in the
  // newest note. The related topic "graca" below follows the same pattern.
  EXPECT_EQ(page["topic"], "Fé");
  EXPECT_EQ(page["key"], "fe");
  EXPECT_EQ(page["notes"],
            json::array({item(newer, "crer graca Esperança Paz Jo 3:16", "João 3:16", "crer"),
                         item(older,
                              "fe e Graça, Graça de novo; Romanos 8 e "
                              "outra vez e Jo 3:16",
                              "Romanos 8:1", "fe")}));
  // Counts are per note: Graça twice and Romanos 8 twice in one note count once each.
  EXPECT_EQ(page["related"], json::parse(R"([
      {"topic": "graca", "key": "graca", "count": 2},
      {"topic": "Esperança", "key": "esperanca", "count": 1},
      {"topic": "Paz", "key": "paz", "count": 1}])"));
  // Romanos 8 and Rm 8 are one passage and sit in one note, so they count 1. João 3:16 is cited by
  // both notes and counts 2.
  EXPECT_EQ(page["passages"], json::parse(R"([
      {"ref": "João 3:16", "count": 2},
      {"ref": "Romanos 8", "count": 1}])"));

  // An unknown topic is an empty page, not an error. The name is trimmed but keeps its inner
  // double space, while the key reduces it to one.
  const json none = getTopic(data(), " Nada  Aqui ");
  EXPECT_EQ(none, json::parse(R"({"ok": true, "topic": "Nada  Aqui", "key": "nada aqui",
      "notes": [], "related": [], "passages": [], "packTopics": []})"));
}

TEST_F(LinksServices, GraphJoinsNotesChaptersAndTopicsOnce) {
  // Created before the other note and therefore older, which is why its nodes come second in the
  // graph.
  const Note second = note(43, 3, 16, "[[Romanos]] [[graça]] [[Romanos|de novo]]");
  const Note first = note(45, 8, 1, "Vida [[Romanos 8:28]] e [[Graça]]");

  const json graph = getNoteGraph(data());
  EXPECT_EQ(graph["ok"], true);
  EXPECT_EQ(graph["truncated"], 0);
  // A degree is the number of distinct nodes joined to a node. The newer note cites Romanos 8:28
  // but is already attached to Romanos 8, so the two give one edge and its degree is 2. A whole
  // book is a node with chapter 0, "passage:45:0", separate from "passage:45:8".
  EXPECT_EQ(graph["nodes"], json::parse(R"([
      {"id": "note:)" + first.id + R"(", "kind": "note", "label": "Vida Romanos 8:28 e Graça",
       "target": "Romanos 8:1", "degree": 2},
      {"id": "passage:45:8", "kind": "passage", "label": "Romanos 8", "target": "Romanos 8",
       "degree": 1},
      {"id": "topic:graca", "kind": "topic", "label": "Graça", "target": "Graça", "degree": 2},
      {"id": "note:)" + second.id + R"(", "kind": "note", "label": "Romanos graça de novo",
       "target": "João 3:16", "degree": 3},
      {"id": "passage:43:3", "kind": "passage", "label": "João 3", "target": "João 3",
       "degree": 1},
      {"id": "passage:45:0", "kind": "passage", "label": "Romanos", "target": "Romanos",
       "degree": 1}])"));
  // Edges go from the note to the passage or topic. For each note the attached passage comes
  // before what it cites, and citing Romanos twice adds one edge.
  const std::string a = "note:" + first.id, b = "note:" + second.id;
  EXPECT_EQ(graph["edges"], json::array({
                                {{"from", a}, {"to", "passage:45:8"}, {"kind", "attached"}},
                                {{"from", a}, {"to", "topic:graca"}, {"kind", "cites"}},
                                {{"from", b}, {"to", "passage:43:3"}, {"kind", "attached"}},
                                {{"from", b}, {"to", "passage:45:0"}, {"kind", "cites"}},
                                {{"from", b}, {"to", "topic:graca"}, {"kind", "cites"}},
                            }));
}

TEST_F(LinksServices, GraphKeepsTheMostRecentNotesAndCountsTheRest) {
  std::vector<Note> all;
  // The remainder keeps the book between 1 and 66 however many notes are made. A higher index
  // means a newer note.
  for (int i = 0; i < 350; ++i) all.push_back(note(1 + i % 66, 1, 1, "Nota " + std::to_string(i)));
  notes_->remove(all[349].id);  // deleted notes are neither shown nor counted

  // Passage nodes are in the graph as well, so the nodes are filtered by kind before counting.
  const auto noteIds = [](const json& graph) {
    std::set<std::string> ids;
    for (const json& n : graph["nodes"])
      if (n["kind"] == "note") ids.insert(n["id"].get<std::string>());
    return ids;
  };
  const json byDefault = getNoteGraph(data());
  const std::set<std::string> shown = noteIds(byDefault);
  EXPECT_EQ(shown.size(), 300u);
  // 349 notes remain after the removal; the default limit shows 300 of them and reports the other
  // 49.
  EXPECT_EQ(byDefault["truncated"], 49);
  EXPECT_TRUE(shown.count("note:" + all[348].id));
  EXPECT_TRUE(shown.count("note:" + all[49].id));
  // The 300 shown run from index 49 to 348, so 48 is the newest note left out. Checking 49 and 48
  // together pins the cut to the exact note.
  EXPECT_FALSE(shown.count("note:" + all[48].id));

  const json ten = getNoteGraph(data(), 10);
  EXPECT_EQ(noteIds(ten).size(), 10u);
  EXPECT_EQ(ten["truncated"], 339);
  // A limit of 0 means no notes, not "no limit": the graph is empty and all 349 are reported as
  // left out.
  const json none = getNoteGraph(data(), 0);
  EXPECT_EQ(none["nodes"], json::array());
  EXPECT_EQ(none["truncated"], 349);
  EXPECT_EQ(getNoteGraph(data(), 1000)["truncated"], 0);
}

// The sources as "kind ref" lines, for comparing order and content at a glance.
std::vector<std::string> sourceLines(const json& result) {
  std::vector<std::string> out;
  int n = 0;
  for (const json& s : result["sources"]) {
    // Also checks that the sources are numbered 1, 2, 3 in the order given. It is an EXPECT
    // because an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(s["n"], ++n);
    out.push_back(s["kind"].get<std::string>() + " " + s["ref"].get<std::string>());
  }
  return out;
}

TEST_F(LinksServices, AskReadsNamedPassagesThenSearchesTheRest) {
  note(45, 8, 28, "A condenação acabou");
  // The question names a passage and also has free words. The passage is read directly, and the
  // words left over are used for the search.
  const json result = gatherSources(data(), {"  Romanos 8:1-4 e a condenação  ", std::nullopt});
  EXPECT_EQ(result["question"], "Romanos 8:1-4 e a condenação");
  EXPECT_EQ(result["versionId"], "livre");
  // Romanos 8:1-4 has only verse 1 in the fixture: the source names what was read.
  ASSERT_FALSE(result["sources"].empty());
  EXPECT_EQ(result["sources"][0],
            json({{"n", 1},
                  {"kind", "passage"},
                  {"ref", "Romanos 8:1"},
                  {"title", "Romanos 8:1"},
                  {"text",
                   "1 Portanto agora nenhuma condenação há para os que estão em Cristo Jesus, que "
                   "não andam segundo a carne, mas sim segundo o Espírito."}}));
  const std::vector<std::string> lines = sourceLines(result);
  // then the verses (6 at most) and after them the notes matching "e a condenação"
  ASSERT_GE(lines.size(), 3u);
  // At most one passage, six verses and one note, 8 in total.
  ASSERT_LE(lines.size(), 8u);
  // The bound i + 1 leaves out the last line, which is the note. rfind with position 0 tests
  // whether the line starts with the prefix.
  for (std::size_t i = 1; i + 1 < lines.size(); ++i)
    EXPECT_EQ(lines[i].rfind("verse ", 0), 0u) << lines[i];
  EXPECT_EQ(lines.back(), "note Romanos 8:28");
  EXPECT_EQ(result["sources"].back()["title"], "Sua nota em Romanos 8:28");
}

TEST_F(LinksServices, AskAboutOwnNotesSearchesNotesFirstAndReadsCitationsAsLabels) {
  // In the source text each citation is replaced by its label, and the outer spaces are trimmed.
  const Note a = note(43, 3, 16, "  A [[Graça|graça]] de Deus e o [[Jo 3:16|amor]] dele  ");
  const Note b = note(43, 3, 16, "Outra nota sobre a graça [[Amor|]]");
  // Asking what one noted puts the notes ahead of the verses, the reverse of the usual order.
  const json result = gatherSources(data(), {"O que anotei sobre graça?", std::nullopt});
  const std::vector<std::string> lines = sourceLines(result);
  ASSERT_GE(lines.size(), 2u);
  // Two notes on one passage are two sources.
  EXPECT_EQ(lines[0], "note João 3:16");
  EXPECT_EQ(lines[1], "note João 3:16");
  // Which of the two notes comes first is not being tested, so the texts are compared as a set.
  const std::set<std::string> texts = {result["sources"][0]["text"].get<std::string>(),
                                       result["sources"][1]["text"].get<std::string>()};
  EXPECT_EQ(texts, (std::set<std::string>{"A graça de Deus e o amor dele",
                                          "Outra nota sobre a graça Amor"}));
  for (std::size_t i = 2; i < lines.size(); ++i) EXPECT_EQ(lines[i].rfind("verse", 0), 0u);
  (void)a;
  (void)b;
}

TEST_F(LinksServices, AskReadsAtMostTwelveVersesInTheChosenTranslation) {
  // A translation with 20 verses of Salmos 119, more than the limit of twelve, so that the cut can
  // be seen.
  pack::BibleWriter psalms(
      packs_.packsDir() / "ara.db",
      {"ara", "pt", "ltr", "Almeida Revista", "ARA", "1993", {"Domínio público", "", ""}});
  for (int v = 1; v <= 20; ++v) psalms.addVerse({19, 119, v, 119, v, "Verso " + std::to_string(v)});
  // Closes the pack before data() is called below, so the study opens a complete file.
  psalms.finish();

  struct Case {
    std::string question;
    std::optional<std::string> version;
    std::string ref;
    std::string textStart;
  };
  // The limit counts from the first verse asked for: 5-30 is cut to 5-16, which is twelve verses,
  // and ref names what was read. A translation that is not installed is no error; the text comes
  // from another one.
  const std::vector<Case> cases = {
      {"Salmos 119", std::nullopt, "Salmos 119:1-12", "1 Verso 1 2 Verso 2"},
      {"Sl 119:5-30", std::nullopt, "Salmos 119:5-16", "5 Verso 5 6 Verso 6"},
      {"Sl 119:18", std::nullopt, "Salmos 119:18", "18 Verso 18"},
      {"Jo 3:16", "almeida", "João 3:16", "16 Porque Deus amou o mundo de tal maneira que"},
      {"Jo 3:16", "ausente", "João 3:16", "16 Porque Deus amou o mundo de tal maneira, que"},
  };
  for (const Case& c : cases) {
    const json result = gatherSources(data(), {c.question, c.version});
    ASSERT_FALSE(result["sources"].empty()) << c.question;
    const json& first = result["sources"][0];
    EXPECT_EQ(first["ref"], c.ref) << c.question;
    EXPECT_EQ(first["text"].get<std::string>().rfind(c.textStart, 0), 0u)
        << c.question << ": " << first["text"];
  }
  const json twelve = gatherSources(data(), {"Salmos 119", std::nullopt});
  // No translation was asked for, yet the answer names ara, the one that holds the psalm, rather
  // than livre as in the other questions.
  EXPECT_EQ(twelve["versionId"], "ara");
  EXPECT_NE(twelve["sources"][0]["text"].get<std::string>().find("12 Verso 12"), std::string::npos);
  EXPECT_EQ(twelve["sources"][0]["text"].get<std::string>().find("13 Verso"), std::string::npos);
}

TEST_F(LinksServices, AskWithoutSourcesSaysSoAndNeverAnswers) {
  note(43, 3, 16, "Amor");
  // Words found in neither the notes nor the packs. The whole object is compared, so the empty
  // answer must still carry each of its keys.
  const json nothing = ask(data(), "xyzzy plugh", std::nullopt);
  EXPECT_EQ(nothing, json({{"question", "xyzzy plugh"},
                           {"versionId", "livre"},
                           {"sources", json::array()},
                           {"answer", nullptr},
                           {"cited", json::array()},
                           {"notice", kAskNothingFound}}));
  const json found = ask(data(), "amor", "web");
  EXPECT_EQ(found["versionId"], "web");
  EXPECT_FALSE(found["sources"].empty());
  // Even with sources found the answer stays null; what tells the two outcomes apart is the
  // notice.
  EXPECT_EQ(found["answer"], nullptr);
  EXPECT_EQ(found["notice"], kAskLocalNotice);
}

TEST_F(LinksServices, TheTopicPageListsTheTopicalIndexPassages) {
  using pack::PassageLink;
  pack::TopicsWriter t(
      packs_.packsDir() / "topicos.db",
      {"topicos", "Nave's Topical Bible", {"Public Domain", "Orville J. Nave", ""}, {}});
  // One paragraph that mixes links with plain text. A link with verses 0 and 0 stands for the
  // whole chapter, shown as "João 10", and the repeated Ps 23:1 must be listed once.
  t.addTopic({"Shepherd",
              {{"p",
                {{"Ps 23:1", false, PassageLink{19, 23, 1, 1}},
                 {"; ", false, std::nullopt},
                 {"John 10", false, PassageLink{43, 10, 0, 0}},
                 {"; again ", false, std::nullopt},
                 {"Ps 23:1", false, PassageLink{19, 23, 1, 1}}}}}});
  t.finish();
  // The entry is stored as "Shepherd", so the match does not depend on capitals, and the page
  // shows the spelling of the pack.
  const json r = getTopic(data(), "SHEPHERD");
  ASSERT_EQ(r["packTopics"].size(), 1u);
  EXPECT_EQ(r["packTopics"][0]["topic"], "Shepherd");
  std::vector<std::string> passages;
  for (const json& p : r["packTopics"][0]["passages"]) passages.push_back(p["ref"]);
  EXPECT_EQ(passages, (std::vector<std::string>{"Salmos 23:1", "João 10"}));
  // A topic that the index does not hold gives an empty list, with the key still present.
  EXPECT_TRUE(getTopic(data(), "graça")["packTopics"].empty());
}

}  // namespace
}  // namespace kalamo::data
