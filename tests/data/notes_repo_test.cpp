/*
 * Checks the notes repository against a database: what it refuses, what it stores, how updates and
 * deletions behave, and the order in which reads and searches answer. The tests write through
 * repo_ or the fixture's note() helper, then read back through repo_ or with SQL through db().
 * Timestamps come from clock_, which the tests move by hand, so equal and later times are chosen
 * on purpose. The full-text table notes_fts has to follow the notes table, so most tests that
 * write end with expectIndexInvariant.
 */
#include "data/repos/notes_repo.h"

#include <gtest/gtest.h>

#include "data/validation_error.h"
#include "notes_support.h"

namespace kalamo::data {
namespace {

using nlohmann::json;
using testing::expectIndexInvariant;

// Adds nothing of its own; it gives these tests their suite name, while repo_, clock_, db() and
// note() are inherited.
class NotesRepoTest : public testing::NotesFixture {};

// An empty end stands for a single verse and an empty kind for a plain note, so a case spells out
// only what it needs.
NoteInput input(std::int64_t book, std::int64_t chapter, std::int64_t start,
                std::optional<std::int64_t> end, std::string body,
                std::optional<std::string> kind = std::nullopt,
                std::optional<std::string> date = std::nullopt,
                std::optional<std::string> source = std::nullopt) {
  return NoteInput{book, chapter, start, end, std::move(body), kind, date, source};
}

constexpr const char* kNul =
    "A anotação tem um caractere nulo (U+0000), que não pode ser guardado.";

// Several cases are wrong in more than one way, which fixes the order of the checks: kind, book,
// chapter, verse, range, then text. With book 99, chapter 0 and kind diario, the kind is reported.
// The NUL cases pass an explicit length, because a plain literal would end at the NUL.
TEST_F(NotesRepoTest, InvalidInputIsRefusedWithTheFirstFailingMessageAndNothingWritten) {
  struct Case {
    NoteInput in;
    std::string message;
  };
  const std::vector<Case> cases = {
      {input(99, 0, 0, std::nullopt, "", "diario"), "Tipo de anotação inválido: diario"},
      {input(99, 0, 0, std::nullopt, ""), "Livro inválido: 99"},
      {input(72, 1, 1, std::nullopt, "x"), "Livro inválido: 72"},
      {input(43, 0, 0, std::nullopt, ""), "Capítulo inválido: 0"},
      {input(43, 3, 0, std::nullopt, ""), "Versículo inválido: 0"},
      {input(43, 3, 18, 16, ""), "Fim do intervalo (16) menor que o início (18)"},
      {input(43, 3, 16, std::nullopt, " \n\t\u00a0\u3000"), "A anotação não pode ficar vazia"},
      {input(43, 3, 16, std::nullopt, "", "sermon_heard"),
       "Informe a data do sermão (AAAA-MM-DD)."},
      {input(43, 3, 16, std::nullopt, "", "sermon_preached", "2023-02-29"),
       "Informe a data do sermão (AAAA-MM-DD)."},
      {input(43, 3, 16, std::nullopt, "x", "sermon_heard", "2024-1-05"),
       "Informe a data do sermão (AAAA-MM-DD)."},
      // A NUL would hold back every later push of the device: refused in the body and the
      // preacher or place.
      {input(43, 3, 16, std::nullopt, std::string("gra\0ça", 7)), kNul},
      {input(43, 3, 16, std::nullopt, "x", "sermon_heard", "2024-01-05", std::string("Ana\0", 4)),
       kNul},
  };
  for (const Case& c : cases) {
    try {
      repo_.create(c.in);
      ADD_FAILURE() << c.message;
    } catch (const ValidationError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // Both tables are counted, because a refused note must not leave a row in the index either.
  EXPECT_EQ(db().get("SELECT count(*) AS n FROM notes")->at("n"), 0);
  EXPECT_EQ(db().get("SELECT count(*) AS n FROM notes_fts")->at("n"), 0);
}

// Values such as 1.5 or a numeric kind don't fit the typed fields, so they have to be caught on
// the raw JSON and quoted in the message as they were sent.
TEST_F(NotesRepoTest, JsonInputIsCheckedBeforeItBecomesTyped) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"kind": 3, "book": 99})", "Tipo de anotação inválido: 3"},
      {R"({"kind": "diario"})", "Tipo de anotação inválido: diario"},
      {R"({"book": 1.5, "chapter": 1, "verseStart": 1})", "Livro inválido: 1.5"},
      {R"({"book": 43, "chapter": 3, "verseStart": 18, "verseEnd": 16.5})",
       "Fim do intervalo (16.5) menor que o início (18)"},
  };
  for (const auto& [text, message] : cases) {
    try {
      json::parse(text).get<NoteInput>();
      ADD_FAILURE() << text;
    } catch (const ValidationError& e) {
      EXPECT_EQ(e.what(), message) << text;
    }
  }
  const auto in = json::parse(R"({"book": 43, "chapter": 3.0, "verseStart": 16, "body": "x",
                                  "kind": "sermon_heard", "eventDate": "2024-05-01",
                                  "source": "Igreja"})")
                      .get<NoteInput>();
  // 3.0 is a whole number and is accepted as 3, unlike the 1.5 above.
  EXPECT_EQ(in.chapter, 3);
  EXPECT_EQ(in.verseEnd, std::nullopt);
  EXPECT_EQ(in.kind, "sermon_heard");
  const auto patch = json::parse(R"({"verseStart": 10})").get<NotePatch>();
  EXPECT_EQ(patch.verseStart, 10);
  // Fields missing from a patch stay empty, which update() takes as "leave unchanged".
  EXPECT_FALSE(patch.body || patch.verseEnd);
}

TEST_F(NotesRepoTest, CreateStoresTheNoteAsReturned) {
  // A plain note is given a date and a source here, and both must be dropped, since only sermons
  // keep them.
  const Note plain =
      repo_.create(input(43, 3, 16, std::nullopt, "Deus amou", "note", "2024-01-01", "Igreja"));
  EXPECT_EQ(plain.id, "n-1");
  EXPECT_EQ(plain.verseEnd, 16);  // one-verse range
  EXPECT_EQ(plain.eventDate, std::nullopt);
  EXPECT_EQ(plain.source, std::nullopt);
  EXPECT_EQ(plain.createdAt, clock_.now());
  EXPECT_EQ(plain.updatedAt, clock_.now());
  EXPECT_EQ(repo_.get(plain.id), plain);

  // 29 February is accepted because 2024 is a leap year; the blanks around the source are trimmed,
  // and a source of blanks alone is stored as none.
  const Note sermon =
      repo_.create(input(45, 8, 1, 4, "", "sermon_preached", "2024-02-29", "  Igreja Central \n"));
  EXPECT_EQ(sermon.source, "Igreja Central");
  EXPECT_EQ(sermon.eventDate, "2024-02-29");
  EXPECT_EQ(repo_.get(sermon.id), sermon);
  EXPECT_EQ(repo_.create(input(1, 1, 1, 1, "", "sermon_heard", "2024-03-01", "   ")).source,
            std::nullopt);

  EXPECT_EQ(json(sermon), json::parse(R"({"id":"n-2","book":45,"chapter":8,"verseStart":1,
      "verseEnd":4,"body":"","kind":"sermon_preached","eventDate":"2024-02-29",
      "source":"Igreja Central","createdAt":1700000000000,"updatedAt":1700000000000})"));
  EXPECT_EQ(repo_.get("nenhuma"), std::nullopt);
  expectIndexInvariant(db());
}

// Moving only the start shifts the end with it: 3-5 with a new start of 10 becomes 10-12. With
// both ends given, the range is taken as it is, and a new end alone leaves the start at 3.
TEST_F(NotesRepoTest, UpdateMovesRangesKeepingTheirLength) {
  struct Case {
    NotePatch patch;
    std::int64_t start, end;
  };
  const std::vector<Case> cases = {
      {{std::nullopt, 10, std::nullopt}, 10, 12},
      {{std::nullopt, 10, 10}, 10, 10},
      {{std::nullopt, std::nullopt, 9}, 3, 9},
      {{"novo texto", std::nullopt, std::nullopt}, 3, 5},
  };
  for (const Case& c : cases) {
    // Each case gets a new note, so every patch starts from 3-5 rather than from the result of the
    // one before.
    const Note created = note(19, 23, 3, 5, "Salmo");
    clock_.advance(1000);
    const Note updated = repo_.update(created.id, c.patch);
    EXPECT_EQ(updated.verseStart, c.start);
    EXPECT_EQ(updated.verseEnd, c.end);
    EXPECT_EQ(updated.createdAt, created.createdAt);
    EXPECT_EQ(updated.updatedAt, clock_.now());
    EXPECT_EQ(repo_.get(created.id), updated);
  }
  expectIndexInvariant(db());
}

// A patch is checked together with the stored values: an end of 15 alone is refused because the
// note starts at 16.
TEST_F(NotesRepoTest, UpdateValidatesAgainstTheStoredNote) {
  const Note n = note(43, 3, 16, 18, "texto");
  const Note sermon = repo_.create(input(43, 3, 1, 1, "", "sermon_heard", "2024-05-05"));
  const std::vector<std::tuple<std::string, NotePatch, std::string>> cases = {
      {"nenhuma", {"x", std::nullopt, std::nullopt}, "Anotação não encontrada: nenhuma"},
      {n.id, {" ", std::nullopt, std::nullopt}, "A anotação não pode ficar vazia"},
      {n.id, {std::string("a\0", 2), std::nullopt, std::nullopt}, kNul},
      {n.id, {std::nullopt, 0, std::nullopt}, "Versículo inválido: 0"},
      {n.id, {std::nullopt, 20, 19}, "Fim do intervalo (19) menor que o início (20)"},
      {n.id, {std::nullopt, std::nullopt, 15}, "Fim do intervalo (15) menor que o início (16)"},
  };
  for (const auto& [id, patch, message] : cases) {
    try {
      repo_.update(id, patch);
      ADD_FAILURE() << message;
    } catch (const ValidationError& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
  // The whole note is compared, so a refused update may not even move updatedAt.
  EXPECT_EQ(repo_.get(n.id), n);
  EXPECT_EQ(repo_.update(sermon.id, {"", std::nullopt, std::nullopt}).body, "");  // allowed
}

TEST_F(NotesRepoTest, OnlyABodyChangeRewritesTheIndexRow) {
  const Note n = note(43, 3, 16, 16, "Graça");
  // Plants a marker in the index by hand. It survives the verse change only if that update leaves
  // the row alone, and the body change must then overwrite it with the folded text. The index no
  // longer matches the note in between, so the invariant is checked only at the end.
  db().run("UPDATE notes_fts SET body = 'marcador' WHERE rowid = (SELECT seq FROM notes)");
  repo_.update(n.id, {std::nullopt, 17, std::nullopt});
  EXPECT_EQ(db().get("SELECT body FROM notes_fts")->at("body"), "marcador");
  repo_.update(n.id, {"Graça e paz", std::nullopt, std::nullopt});
  EXPECT_EQ(db().get("SELECT body FROM notes_fts")->at("body"), "graca e paz");
  expectIndexInvariant(db());
}

TEST_F(NotesRepoTest, DeleteLeavesATombstoneInvisibleToEveryRead) {
  const Note n = note(43, 3, 16, 16, "amor [[Rm 5:8]]");
  const Note other = note(43, 3, 17, 17, "outra");
  clock_.advance(5000);
  EXPECT_TRUE(repo_.remove(n.id));
  // A second removal reports false, just like an unknown id, because a deleted note no longer
  // counts as found.
  EXPECT_FALSE(repo_.remove(n.id));
  EXPECT_FALSE(repo_.remove("nenhuma"));

  const auto row = db().get("SELECT body, deleted_at, updated_at FROM notes WHERE id = ?", {n.id});
  EXPECT_EQ(row->at("body"), n.body);  // the row stays for sync
  EXPECT_EQ(row->at("deleted_at"), clock_.now());
  EXPECT_EQ(row->at("updated_at"), clock_.now());

  EXPECT_EQ(repo_.get(n.id), std::nullopt);
  EXPECT_EQ(ids(repo_.forVerse(43, 3, 16)), std::vector<std::string>{});
  EXPECT_EQ(ids(repo_.forChapter(43, 3)), std::vector<std::string>{other.id});
  EXPECT_EQ(ids(repo_.recent()), std::vector<std::string>{other.id});
  EXPECT_TRUE(repo_.withLinks().empty());
  EXPECT_TRUE(repo_.search("amor").empty());
  EXPECT_EQ(repo_.countsByVerse(43, 3), (std::map<std::int64_t, std::int64_t>{{17, 1}}));
  try {
    repo_.update(n.id, {"de volta", std::nullopt, std::nullopt});
    FAIL();
  } catch (const ValidationError& e) {
    EXPECT_EQ(e.what(), "Anotação não encontrada: " + n.id);
  }
  expectIndexInvariant(db());
}

TEST_F(NotesRepoTest, VerseAndChapterReadsFollowTheirOrder) {
  const Note wide = note(45, 8, 1, 39, "capítulo todo");
  clock_.advance(1);
  const Note b = note(45, 8, 28, 28, "v28");
  const Note a = note(45, 8, 26, 28, "v26-28");  // same created_at as b: seq decides
  clock_.advance(1);
  const Note c = note(45, 8, 28, 30, "v28-30");
  note(45, 9, 28, 28, "outro capítulo");
  note(46, 8, 28, 28, "outro livro");

  // A verse lists notes by creation time, so b precedes a, although both were made at the same
  // instant and a starts earlier. The chapter sorts by first verse instead, which puts a (26)
  // before b (28).
  EXPECT_EQ(ids(repo_.forVerse(45, 8, 28)), (std::vector{wide.id, b.id, a.id, c.id}));
  EXPECT_EQ(ids(repo_.forVerse(45, 8, 30)), (std::vector{wide.id, c.id}));
  EXPECT_EQ(ids(repo_.forChapter(45, 8)), (std::vector{wide.id, a.id, b.id, c.id}));

  const auto counts = repo_.countsByVerse(45, 8);
  // The note on 1-39 covers every verse counted here. Verse 28 has four: that one, b, a as its
  // last verse, and c as its first.
  EXPECT_EQ(counts.size(), 39u);
  EXPECT_EQ(counts.at(1), 1);
  EXPECT_EQ(counts.at(26), 2);
  EXPECT_EQ(counts.at(28), 4);
  EXPECT_EQ(counts.at(30), 2);
  EXPECT_TRUE(repo_.countsByVerse(45, 10).empty());
}

TEST_F(NotesRepoTest, RecentAndWithLinksPutTheNewestChangeFirst) {
  const Note a = note(1, 1, 1, 1, "ver [[Jo 1:1]]");
  const Note b = note(1, 1, 2, 2, "sem ligações [ [");
  const Note c = note(1, 1, 3, 3, "[[Gn 1:1]] também");
  clock_.advance(10);
  repo_.update(a.id, {"ver [[Jo 1:1]] de novo", std::nullopt, std::nullopt});
  // a was updated last and leads; b and c share one time, so the later created c comes first.
  EXPECT_EQ(ids(repo_.recent()), (std::vector{a.id, c.id, b.id}));
  EXPECT_EQ(ids(repo_.recent(2)), (std::vector{a.id, c.id}));
  // b has its brackets apart, so it doesn't count as holding a link.
  EXPECT_EQ(ids(repo_.withLinks()), (std::vector{a.id, c.id}));
  EXPECT_EQ(ids(repo_.withLinks(1)), (std::vector{a.id}));
}

// Keeps the order of the hits, so the ranking can be compared as well.
std::vector<std::string> hitIds(const std::vector<NoteHit>& hits) {
  std::vector<std::string> out;
  for (const auto& h : hits) out.push_back(h.note.id);
  return out;
}

TEST_F(NotesRepoTest, SearchFoldsTextAndExcerptsTheHit) {
  const Note grace = note(49, 2, 8, 8, "Graça");
  const Note chinese = note(43, 3, 16, 16, "神爱世人");
  const Note sermon =
      repo_.create(input(43, 3, 16, 16, "", "sermon_heard", "2024-05-05", "Igreja Central"));
  const Note faith = note(45, 1, 17, 17, "O justo viverá pela fé, fé e mais fé");
  const Note once = note(58, 11, 1, 1, "A fé é a certeza daquilo que esperamos");

  EXPECT_EQ(hitIds(repo_.search("graca")), std::vector{grace.id});
  // The query is two characters from the middle of a text without spaces, so search has to match
  // inside a run of Chinese characters.
  EXPECT_EQ(hitIds(repo_.search("爱世")), std::vector{chinese.id});
  const auto central = repo_.search("central");
  ASSERT_EQ(hitIds(central), std::vector{sermon.id});
  // The literal is split because C and e are hex digits: in one piece, the escape would swallow
  // the start of "Central". The characters 2 and 3 mark where the hit begins and ends.
  EXPECT_EQ(central[0].snippet,
            "Igreja \x02"
            "Central\x03");
  EXPECT_EQ(repo_.search("graca")[0].snippet, "\x02Graça\x03");

  // The note that has fé three times ranks above the one that has it once.
  EXPECT_EQ(hitIds(repo_.search("fe")), (std::vector{faith.id, once.id}));  // best first
  EXPECT_EQ(hitIds(repo_.search("fe", 1)), std::vector{faith.id});
  // By default every word must occur, which only one note satisfies; with SearchMatch::any one
  // word is enough, so two notes match.
  EXPECT_TRUE(repo_.search("fe certeza").size() == 1);
  EXPECT_EQ(repo_.search("certeza graca", 50, SearchMatch::any).size(), 2u);
  EXPECT_TRUE(repo_.search("?!").empty());
  EXPECT_TRUE(repo_.search("o que", 50, SearchMatch::any).empty());  // only stop words
}

TEST_F(NotesRepoTest, NoteJsonUsesCamelCaseNames) {
  const Note n = note(43, 3, 16, 18, "x");
  const json j = n;
  EXPECT_EQ(j.get<Note>(), n);
  for (const char* key : {"id", "book", "chapter", "verseStart", "verseEnd", "body", "kind",
                          "eventDate", "source", "createdAt", "updatedAt"})
    EXPECT_TRUE(j.contains(key)) << key;
  // Eleven names even for a plain note: eventDate and source are present although they hold
  // nothing.
  EXPECT_EQ(j.size(), 11u);
  const json hit = NoteHit{n, "\x02x\x03"};
  EXPECT_EQ(hit["snippet"], "\x02x\x03");
  // A hit puts the note's fields beside the snippet instead of nesting them.
  EXPECT_EQ(hit["verseStart"], 16);
}

}  // namespace
}  // namespace kalamo::data
