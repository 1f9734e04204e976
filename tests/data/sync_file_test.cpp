// Reading and writing the sync file: every record rule, the messages that reject a document, the
// order in which lists are checked, and the fixed key order of what is written.

#include "data/sync/sync_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/sync_fixtures.h"
#include "text/utf16.h"

namespace kalamo::data {
namespace {

using nlohmann::ordered_json;
using testing::validDocument;

// Runs one parse and turns its outcome into text, so that acceptance and refusal are both checked
// by comparing strings. Only SyncFileError is caught: any other exception leaves the helper and
// fails the test instead of passing for a refusal. "(aceito)" means the parse returned.
std::string errorOf(const std::function<void()>& parse) {
  try {
    parse();
  } catch (const SyncFileError& e) {
    return e.what();
  }
  return "(aceito)";
}

TEST(SyncFileTest, ReadsEveryKindOfRecord) {
  // The document is dumped and read again as text, so the JSON parsing step is covered as well as
  // the record rules.
  const SyncFile file = parseSyncFile(validDocument().dump());
  EXPECT_EQ(file.exportedAt, 1234);
  // One record in each of the eight lists. This is an ASSERT because the lines below index the
  // first element of several lists, which would be undefined behaviour on an empty one.
  ASSERT_EQ(recordCount(file), 8u);
  EXPECT_EQ(file.notes[0], (SyncNote{"n-1",
                                     43,
                                     3,
                                     16,
                                     17,
                                     "Amor de Deus",
                                     "note",
                                     std::nullopt,
                                     std::nullopt,
                                     100,
                                     {200, std::nullopt}}));
  EXPECT_EQ(file.textMarks[0].lineStyle, "wavy");
  EXPECT_EQ(file.inks[0].width, 2.5);
  // A JSON null in an optional field is read as nullopt, not as zero.
  EXPECT_EQ(file.attachments[0].durationMs, std::nullopt);
  EXPECT_EQ(file.planDays[0].day, 3);
}

// What the user has, deletions apart: a tombstone is in the file but is no note or mark.
TEST(SyncFileTest, TheExportSummaryCountsLiveNotesAndMarks) {
  const SyncStamp live{10, std::nullopt};
  // A stamp holds updatedAt, then deletedAt. A value in the second makes the record a tombstone.
  const SyncStamp gone{20, 20};
  // Only the stamps are filled in and the other fields keep their defaults, because the summary
  // depends on which records are deleted. emplace_back returns the new element, so each stamp is
  // assigned in place.
  const auto fileWith = [](std::vector<SyncStamp> notes, std::vector<SyncStamp> marks,
                           std::vector<SyncStamp> textMarks) {
    SyncFile f;
    for (const SyncStamp& s : notes) f.notes.emplace_back().stamp = s;
    for (const SyncStamp& s : marks) f.marks.emplace_back().stamp = s;
    for (const SyncStamp& s : textMarks) f.textMarks.emplace_back().stamp = s;
    return f;
  };
  // The second number adds marks and text marks: one live record of each gives 2, and a deleted
  // mark beside a live text mark gives 1. Each noun agrees with its own number, and zero takes the
  // plural.
  const struct {
    SyncFile file;
    const char* summary;
  } cases[] = {
      {{}, "0 anotações e 0 marcas exportadas."},
      {fileWith({live, live, gone}, {live}, {live}), "2 anotações e 2 marcas exportadas."},
      {fileWith({live, gone}, {gone}, {live}), "1 anotação e 1 marca exportadas."},
      {fileWith({gone}, {gone, gone}, {}), "0 anotações e 0 marcas exportadas."},
  };
  for (const auto& c : cases) EXPECT_EQ(summarizeExport(c.file), c.summary);
}

TEST(SyncFileTest, WritesKeysAndFieldsInTheFileOrder) {
  ordered_json doc = validDocument();
  // Read in another key order, written back in the fixed one.
  ordered_json shuffled;
  // ordered_json keeps insertion order, so filling it from rbegin puts the last key first. Only
  // the top level is reversed; the fields inside each record stay as they were.
  for (auto it = doc.rbegin(); it != doc.rend(); ++it) shuffled[it.key()] = it.value();
  const SyncFile file = parseSyncFile(shuffled);
  const std::string text = syncFileText(file);
  EXPECT_TRUE(text.starts_with(R"({"format":"kalamo-sync","version":1,"exportedAt":1234,"notes":)"))
      << text;
  std::vector<std::size_t> at;
  // The quotes belong to the searched text, so "marks" cannot match inside "textMarks". The first
  // positions found must rise in the order listed here.
  for (const char* key : {"\"notes\"", "\"marks\"", "\"textMarks\"", "\"inks\"", "\"prefs\"",
                          "\"plans\"", "\"planDays\"", "\"attachments\""})
    at.push_back(text.find(key));
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  // eventDate, source and deletedAt have no value in this note and are still written, as null.
  EXPECT_NE(text.find(R"({"id":"n-1","book":43,"chapter":3,"verseStart":16,"verseEnd":17,)"
                      R"("body":"Amor de Deus","kind":"note","eventDate":null,"source":null,)"
                      R"("createdAt":100,"updatedAt":200,"deletedAt":null})"),
            std::string::npos);
  EXPECT_NE(text.find(R"("style":"underline","color":"blue","lineStyle":"wavy","updatedAt":6)"),
            std::string::npos);
  EXPECT_NE(text.find(R"("durationMs":null,"sha256":")"), std::string::npos);
  EXPECT_EQ(parseSyncFile(text), file);

  // A text mark without a line style is written without the field.
  SyncFile plain = file;
  // Unlike those optional fields, an empty line style leaves no null behind. The reset is made on
  // a copy.
  plain.textMarks[0].lineStyle.reset();
  EXPECT_EQ(syncFileText(plain).find("lineStyle"), std::string::npos);
}

// After the first three cases, each one starts from the valid document and changes a single key,
// so the message can come only from that change. The parse sits in a lambda because errorOf has to
// be the one that calls it.
TEST(SyncFileTest, DocumentLevelFaults) {
  const struct {
    const char* name;
    std::function<void()> parse;
    const char* message;
  } cases[] = {
      {"not JSON", [] { parseSyncFile(std::string_view("{\"format\":")); },
       "O arquivo não é um JSON válido."},
      {"empty text", [] { parseSyncFile(std::string_view("")); },
       "O arquivo não é um JSON válido."},
      {"a list", [] { parseSyncFile(std::string_view("[]")); },
       "Este arquivo não é uma sincronização do Kalamo."},
      {"other format",
       [] {
         auto d = validDocument();
         d["format"] = "kalamo-backup";
         parseSyncFile(d);
       },
       "Este arquivo não é uma sincronização do Kalamo."},
      {"version 2",
       [] {
         auto d = validDocument();
         d["version"] = 2;
         parseSyncFile(d);
       },
       "Arquivo de uma versão mais nova do Kalamo. Atualize o app."},
      {"version 0",
       [] {
         auto d = validDocument();
         // A lower number, a text "1" and a missing version all get the same message as version 2;
         // none of them has a message of its own.
         d["version"] = 0;
         parseSyncFile(d);
       },
       "Arquivo de uma versão mais nova do Kalamo. Atualize o app."},
      {"version as text",
       [] {
         auto d = validDocument();
         d["version"] = "1";
         parseSyncFile(d);
       },
       "Arquivo de uma versão mais nova do Kalamo. Atualize o app."},
      {"no version",
       [] {
         auto d = validDocument();
         d.erase("version");
         parseSyncFile(d);
       },
       "Arquivo de uma versão mais nova do Kalamo. Atualize o app."},
      {"notes as an object",
       [] {
         auto d = validDocument();
         // A list that is present must be an array. Even an empty object is refused, while an
         // absent list is read as empty.
         d["notes"] = ordered_json::object();
         parseSyncFile(d);
       },
       "Campo “notes” inválido."},
      {"inks as text",
       [] {
         auto d = validDocument();
         d["inks"] = "x";
         parseSyncFile(d);
       },
       "Campo “inks” inválido."},
  };
  for (const auto& c : cases) EXPECT_EQ(errorOf(c.parse), c.message) << c.name;
}

TEST(SyncFileTest, MissingListsAreEmptyAndABadExportTimeIsZero) {
  // Version 1.0 passes as 1, the text in exportedAt becomes 0 instead of an error, and format may
  // come after the keys it governs.
  const SyncFile file = parseSyncFile(std::string_view(
      R"({"version":1.0,"exportedAt":"ontem","format":"kalamo-sync","prefs":[]})"));
  EXPECT_EQ(file, SyncFile{});
}

// One change to one record of the valid document, and whether it must be refused.
struct RecordCase {
  // Names the list whose first record is changed. It is also the key into the prefix table below,
  // where at() throws if a refused case names a list without an entry.
  const char* list;
  const char* field;
  ordered_json value;  // null with `erase` removes the field
  bool valid;
  // Separates an absent field from a null one: deletedAt of a note may be null but not absent,
  // while durationMs of an attachment may be absent.
  bool erase = false;
};

TEST(SyncFileTest, RecordRules) {
  const std::string emoji = "😀";  // two UTF-16 code units
  // Builds bodies around the length limit: 50,000 emoji of two units each make 100,000 UTF-16
  // units and pass, and one more letter makes 100,001 and is refused.
  auto repeat = [](const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  // Many cases sit on both sides of a limit: day 1000 passes and 1001 does not; verseEnd 16 passes
  // and 15 does not, since the note starts at verse 16. A whole number may be written as 200.0,
  // but 1.5 is refused.
  const std::vector<RecordCase> cases = {
      {"notes", "deletedAt", nullptr, false, true},
      {"notes", "deletedAt", nullptr, true},
      {"notes", "deletedAt", 0, true},
      {"notes", "deletedAt", -1, false},
      {"notes", "updatedAt", nullptr, false, true},
      {"notes", "updatedAt", 1.5, false},
      {"notes", "updatedAt", 200.0, true},
      {"notes", "updatedAt", 9007199254740992LL,
       false},  // beyond what a database parameter carries
      {"notes", "id", "", false},
      {"notes", "id", std::string(65, 'x'), false},
      {"notes", "book", 72, false},  // a number the catalogue leaves empty
      {"notes", "book", 84, true},
      {"notes", "book", "43", false},
      {"notes", "verseEnd", 15, false},
      {"notes", "verseEnd", 16, true},
      {"notes", "chapter", 0, false},
      {"notes", "kind", "sermon", false},
      {"notes", "kind", "sermon_preached", true},
      {"notes", "eventDate", "2025-02-29", false},
      {"notes", "eventDate", "2024-02-29", true},
      {"notes", "source", std::string(201, 's'), false},
      {"notes", "body", repeat(emoji, 50000), true},
      {"notes", "body", repeat(emoji, 50000) + "a", false},
      {"notes", "body", nullptr, false},
      {"notes", "createdAt", nullptr, false, true},
      {"marks", "style", "bold", false},
      {"marks", "color", "red", false},
      {"marks", "verse", 0, false},
      {"textMarks", "style", "highlight", false},  // a line style on a highlight
      {"textMarks", "lineStyle", nullptr, true},
      {"textMarks", "lineStyle", "dotted", false},
      {"textMarks", "end", 5, false},
      {"textMarks", "start", -1, false},
      {"textMarks", "translationId", std::string(41, 't'), false},
      {"textMarks", "quote", std::string(2001, 'q'), false},
      {"inks", "kind", "marker", false},
      {"inks", "color", "#abc", false},
      {"inks", "width", 0.4, false},
      {"inks", "width", 40, true},
      {"inks", "width", "2", false},
      {"inks", "data", R"({"pts":[]})", false},
      {"inks", "data", R"({"pts":[[1,2,101]]})", false},
      {"inks", "book", 0, false},
      {"prefs", "key", "Reading_Theme", false},
      {"prefs", "key", "anything:at.all-here_1", true},  // checked later: it does not travel
      {"prefs", "key", std::string(81, 'k'), false},
      {"prefs", "value", std::string(4001, 'v'), false},
      {"plans", "planId", "-plan", false},
      {"plans", "planId", std::string(41, 'p'), false},
      {"plans", "startedOn", "2026-1-1", false},
      {"planDays", "day", 1001, false},
      {"planDays", "day", 1000, true},
      {"planDays", "readOn", nullptr, false},
      {"attachments", "sha256", std::string(65, 'a'), false},
      {"attachments", "sha256", std::string(64, 'A'), false},
      {"attachments", "size", 15728641, false},
      {"attachments", "size", 15728640, true},
      {"attachments", "id", "abcde", false},
      {"attachments", "id", "abc/def", false},
      {"attachments", "kind", "video", false},
      {"attachments", "mime", "video/mp4", false},
      {"attachments", "mime", "image/", false},
      {"attachments", "mime", "audio/x-m4a+ogg.1", true},
      {"attachments", "durationMs", nullptr, true, true},
      {"attachments", "durationMs", -5, false},
      {"attachments", "name", std::string(201, 'n'), false},
  };
  const std::map<std::string, std::string> prefix = {
      {"notes", "Nota inválida no arquivo: "},
      {"marks", "Marca inválida no arquivo: "},
      {"textMarks", "Marca de trecho inválida no arquivo: "},
      {"inks", "Traço de tinta inválido no arquivo: "},
      {"prefs", "Preferência inválida no arquivo: "},
      {"plans", "Plano inválido no arquivo: "},
      {"planDays", "Dia de plano inválido no arquivo: "},
      {"attachments", "Anexo inválido no arquivo: "}};
  for (const RecordCase& c : cases) {
    // A fresh document for each case, so that a bad value from one case cannot decide the next.
    ordered_json doc = validDocument();
    // A reference into doc, so the edits below change the very document that is parsed.
    ordered_json& record = doc[c.list][0];
    if (c.erase)
      record.erase(c.field);
    else
      record[c.field] = c.value;
    // A refusal quotes the record after the change, as JSON cut at 120 UTF-16 units. Comparing the
    // whole message also shows that the intended record was the one refused.
    const std::string expected =
        c.valid ? "(aceito)" : prefix.at(c.list) + text::utf16Prefix(record.dump(), 120);
    // The value is shortened in the failure output because some bodies run to 200,000 bytes.
    EXPECT_EQ(errorOf([&] { parseSyncFile(doc); }), expected)
        << c.list << "." << c.field << " = " << c.value.dump().substr(0, 40);
  }
}

TEST(SyncFileTest, TheMessageQuotesTheRecordAsItCameCutAt120Characters) {
  ordered_json doc = validDocument();
  doc["notes"][0]["kind"] = "x";
  // The 200 letters push the record past the cut. The letters ç and ã take two bytes each in UTF-8
  // but one UTF-16 unit, so counting bytes and counting units give different lengths.
  doc["notes"][0]["body"] = "Ação " + std::string(200, 'a');
  const std::string message = errorOf([&] { parseSyncFile(doc.dump()); });
  // Both size and substr count bytes, so the accented letter in the prefix does not shift the
  // start of the quote.
  const std::string quoted = message.substr(std::string("Nota inválida no arquivo: ").size());
  EXPECT_EQ(text::utf16Length(quoted), 120u);
  EXPECT_TRUE(quoted.starts_with(R"({"id":"n-1","book":43,"chapter":3,"verseStart":16,"ver)"))
      << quoted;

  // A record that is not an object is quoted too.
  doc = validDocument();
  doc["marks"][0] = 7;
  EXPECT_EQ(errorOf([&] { parseSyncFile(doc); }), "Marca inválida no arquivo: 7");
}

TEST(SyncFileTest, ListsAreCheckedInTheirOrderAndTheFirstBadRecordDecides) {
  ordered_json doc = validDocument();
  // The ink record is bad too, yet the attachments message comes out: that fault is met before the
  // ink records are checked, although inks are written ahead of attachments.
  doc["inks"][0]["kind"] = "marker";
  doc["attachments"] = "none";
  EXPECT_EQ(errorOf([&] { parseSyncFile(doc); }), "Campo “attachments” inválido.");

  doc = validDocument();
  doc["notes"].push_back(validDocument()["notes"][0]);
  // The new id shows which note is quoted. The first note is valid and must be passed over, and
  // the bad mark set below must not be reached, since notes come first.
  doc["notes"][1]["id"] = "second";
  doc["notes"][1]["chapter"] = 0;
  doc["marks"][0]["style"] = "bold";
  EXPECT_TRUE(errorOf([&] {
                parseSyncFile(doc);
              }).starts_with(R"(Nota inválida no arquivo: {"id":"second")"));
}

TEST(SyncFileTest, AcceptsAParsedRecordOfEitherJsonKind) {
  // nlohmann::json keeps object keys sorted by name, while ordered_json keeps them as inserted.
  // Equal results show that key order has no influence on reading.
  const nlohmann::json sorted = nlohmann::json::parse(validDocument().dump());
  EXPECT_EQ(parseSyncFile(sorted), parseSyncFile(validDocument()));
}

}  // namespace
}  // namespace kalamo::data
