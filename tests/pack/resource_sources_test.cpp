// Readers of the devotional, hymnal and book sources, on small inline fixtures.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pack/expect_message.h"
#include "pack/sources/book_sources.h"
#include "pack/sources/devotional_sources.h"
#include "pack/sources/hymnal_source.h"
#include "pack/sources/source_error.h"

namespace kalamo::pack {
namespace {

using testing::expectMessage;

// Feeds small inline samples to the parsers of citations, two devotional formats, hymns, creeds
// and sermons, and compares the structures they return. Malformed samples must raise SourceError,
// mostly with a given message that starts with the file name passed in and adds a line or reading
// number where the fault has one. Two helpers wrap the part that varies in the text a hymn or
// creed needs around it, so a case shows only what it is about. The tests share no state and read
// no files.
TEST(Citation, FirstPassageOfAnEnglishCitation) {
  struct Case {
    const char* text;
    std::optional<text::PassageRef> expected;
  };
  // The four values are book, chapter, first verse and last verse. A single verse fills both ends,
  // so Joshua 5:12 gives 12 and 12; a whole chapter leaves both empty. Only the first passage
  // before a semicolon counts, and a chapter that is not a number gives no passage at all.
  const Case cases[] = {
      {"Joshua 5:12", text::PassageRef{6, 5, 12, 12}},
      {"Phl 3:13,14; John 17:24", text::PassageRef{50, 3, 13, 14}},  // consecutive list -> range
      {"Psa 37:23,25", text::PassageRef{19, 37, 23, 23}},            // not consecutive
      {" 1 Cor 9:24-27 ", text::PassageRef{46, 9, 24, 27}},
      {"Psa 23", text::PassageRef{19, 23, std::nullopt, std::nullopt}},
      {"Eph L:7", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseCitation(c.text), c.expected) << c.text;
}

TEST(SpurgeonSource, ReadingsWithoutTheRepeatedHeadingAndKeyVerse) {
  // The first body repeats the date heading and then the key verse, and neither may reach the
  // paragraphs; the second repeats only the heading. Blank lines split paragraphs, while a single
  // line break or a run of spaces becomes one space. 29 February must be accepted although no year
  // is given.
  const nlohmann::json doc = nlohmann::json::array(
      {{{"month", 1},
        {"day", 1},
        {"time", "am"},
        {"keyverse", "\"They did eat.\"\u2014Joshua 5:12"},
        {"body",
         "January 1st\u2014Morning Reading\n\"They did eat.\"\u2014Joshua 5:12\n\n\nIsrael's "
         "wanderings\nwere over.\n\n\nA part of  the host."}},
       {{"month", 2},
        {"day", 29},
        {"time", "pm"},
        {"keyverse", "\"Unreadable.\"\u2014Somewhere"},
        {"body", "February 29th\u2014Evening Reading\nOnly one paragraph."}}});
  const auto readings = parseSpurgeon(doc.dump(), "s.json");
  ASSERT_EQ(readings.size(), 2u);
  EXPECT_EQ(readings[0].period, "morning");
  // The key verse is cut at the dash: the quotation becomes the epigraph, and "Joshua 5:12"
  // becomes the passage with book 6 and verse 12.
  EXPECT_EQ(readings[0].epigraph, "\"They did eat.\"");
  EXPECT_EQ(readings[0].book, 6);
  EXPECT_EQ(readings[0].verseStart, 12);
  EXPECT_EQ(readings[0].paragraphs,
            (std::vector<std::string>{"Israel's wanderings were over.", "A part of the host."}));
  EXPECT_TRUE(readings[0].verseIndexes.empty());
  // A citation that cannot be read keeps the whole key verse and leaves the passage empty.
  EXPECT_EQ(readings[1].period, "evening");
  EXPECT_EQ(readings[1].epigraph, "\"Unreadable.\"\u2014Somewhere");
  EXPECT_FALSE(readings[1].book);
  EXPECT_EQ(readings[1].paragraphs, (std::vector<std::string>{"Only one paragraph."}));
}

TEST(SpurgeonSource, MalformedReadingsNameTheFileAndReading) {
  struct Case {
    std::string json;
    std::string message;
  };
  // Supplies the remaining valid fields, so that the date or the period is the only fault in the
  // cases that use it.
  const std::string ok = R"("keyverse":"k","body":"b")";
  // Broken JSON is reported by line, valid JSON of the wrong shape by file alone, and a bad
  // reading by its place in the list, counted from 1.
  const Case cases[] = {
      {"[{\"month\":1", "s.json:1: JSON inválido"},
      {"{}", "s.json: esperada uma lista de leituras"},
      {R"([{"month":2,"day":30,"time":"am",)" + ok + "}]",
       "s.json: leitura 1: data inválida: 2/30"},
      {R"([{"month":1,"day":1,"time":"noon",)" + ok + "}]",
       "s.json: leitura 1: período desconhecido: noon"},
      {R"([{"month":1,"day":1,"time":"am","keyverse":"k","body":"\n\n"}])",
       "s.json: leitura 1: leitura sem texto"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseSpurgeon(c.json, "s.json"); }, c.message);
  // A reading without keyverse and body must also be refused; only the exception type is fixed
  // here, not the wording.
  EXPECT_THROW(parseSpurgeon(R"([{"month":1,"day":1,"time":"am"}])", "s.json"), SourceError);
}

TEST(DailyLightSource, MorningAndEveningOfADayAllScripture) {
  // Six fields are separated by |: a label, the day as month-day, then text and citation for the
  // morning and again for the evening. Within a text "+ +" separates paragraphs, the <strong> run
  // is the key verse, "--" becomes a dash and the <em> tags are dropped.
  const std::string line =
      "February 29th|february-29|<strong>Boast not.</strong>+ +Behold, now. -- Yet a little "
      "while.+ +<em>Go</em> to now.  |Pro 27:1; 2 Cor 6:2|<strong>Thou art the "
      "same.</strong>+ +I change not.|Eph L:7\n";
  // The newline put in front makes a blank first line, which must be skipped and not counted as a
  // malformed record.
  const auto readings = parseDailyLight("\n" + line, "d.psv");
  ASSERT_EQ(readings.size(), 2u);
  const DevotionalReading& m = readings[0];
  // Month and day come from the second field, february-29; the malformed cases below put a bare x
  // in the first field and are refused for the second.
  EXPECT_EQ(std::tie(m.month, m.day, m.period), std::make_tuple(2, 29, std::string("morning")));
  EXPECT_EQ(m.epigraph, "Boast not.");
  EXPECT_EQ(m.paragraphs,
            (std::vector<std::string>{"Behold, now. \u2014 Yet a little while.", "Go to now."}));
  // The indexes are zero-based positions in paragraphs, and both are listed because both
  // paragraphs are Scripture. The key verse is held apart and has no index.
  EXPECT_EQ(m.verseIndexes, (std::vector<int>{0, 1}));
  // Of "Pro 27:1; 2 Cor 6:2" only the first passage is kept: book 20, chapter 27, verse 1.
  EXPECT_EQ(std::tie(m.book, m.chapter, m.verseStart), std::make_tuple(20, 27, 1));
  EXPECT_EQ(readings[1].period, "evening");
  EXPECT_FALSE(readings[1].book);  // unreadable citation
}

TEST(DailyLightSource, MalformedLinesNameFileAndLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  // One valid half of a line, text and citation. It holds one |, so a label, a day and two halves
  // make the six fields.
  const std::string good = "<strong>K.</strong>+ +P.|Psa 1:1";
  const Case cases[] = {
      {"x|january-01|" + good + "|" + good + "\nonly|three|fields\n",
       "d.psv:2: esperados 6 campos separados por |, encontrados 3"},
      {"x|february-30|" + good + "|" + good + "\n", "d.psv:1: dia desconhecido: february-30"},
      {"x|smarch-01|" + good + "|" + good + "\n", "d.psv:1: dia desconhecido: smarch-01"},
      {"x|may-01|No key verse.|Psa 1:1|" + good + "\n",
       "d.psv:1: leitura sem versículo-chave em <strong>"},
      {"x|may-01|<strong>K.</strong>|Psa 1:1|" + good + "\n", "d.psv:1: leitura vazia"},
      {"\n\n", "d.psv: nenhuma leitura"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseDailyLight(c.text, "d.psv"); }, c.message);
}

// Builds a whole hymn file around the lyrics and the optional table rows. The closing fence is
// appended directly, so text must end in a newline or the fence would not start its own line.
std::string hymnFile(const std::string& text, const std::string& table = "") {
  return "---\ntitle: |\n    234. My Song - Christ in Song\n---\n\n#### Advent Hymnals\n"
         "## 234. MY SONG\n####  Christ in Song,\n\n```txt\n" +
         text + "```\n\n- |   -  |\n-------------|------------|\n" + table;
}

TEST(ChristInSongSource, StanzasChorusesAndRepeatedRefrains) {
  const Hymn hymn = parseChristInSongHymn(
      hymnFile("1.\nO Jesus  my Redeemer,\nThou art my joy.\n\nChorus:\nMy song shall be\nof "
               "Thee.\n\n2.\nThou art my hope,\nThro' the years.  [Chorus]\n\nA closing line\n",
               "Title | My Song |\nAuthor | F. E. Belden\nTexts | Psalm 118:14 |\n"),
      "docs.md");
  EXPECT_EQ(hymn.number, 234);
  // The title comes from the table row, not from the capitals of the numbered heading.
  EXPECT_EQ(hymn.title, "My Song");
  EXPECT_EQ(hymn.author, "F. E. Belden");
  // The Texts row of the table becomes the subtitle.
  EXPECT_EQ(hymn.subtitle, "Psalm 118:14");
  struct Expected {
    std::string kind;
    std::optional<int> number;
    std::vector<std::string> lines;
  };
  // Stanzas are listed in the order they are sung. "Chorus:" opens a stanza without a number, and
  // the [Chorus] marker is cut from its line and puts a copy of the chorus after verse 2. Lines
  // under no number or heading still become a verse, with no number. The four stanzas written thus
  // give five.
  const std::vector<Expected> expected = {
      {"verse", 1, {"O Jesus my Redeemer,", "Thou art my joy."}},
      {"chorus", std::nullopt, {"My song shall be", "of Thee."}},
      {"verse", 2, {"Thou art my hope,", "Thro' the years."}},
      {"chorus", std::nullopt, {"My song shall be", "of Thee."}},  // sung again at [Chorus]
      {"verse", std::nullopt, {"A closing line"}},
  };
  // The loop below indexes both lists, so a different size must end the test here.
  ASSERT_EQ(hymn.stanzas.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(hymn.stanzas[i].kind, expected[i].kind) << i;
    EXPECT_EQ(hymn.stanzas[i].number, expected[i].number) << i;
    EXPECT_EQ(hymn.stanzas[i].lines, expected[i].lines) << i;
  }
}

TEST(ChristInSongSource, TitleFromHeadingAndUndefinedAuthorIgnored) {
  // "undefined" and "-" stand for a missing value: the author becomes empty and the title falls
  // back to the numbered heading. "Refrain:" is read just like "Chorus:".
  const Hymn hymn = parseChristInSongHymn(
      hymnFile("Refrain:\nSing on.\n", "Author | undefined\nTitle | - |\n"), "docs.md");
  EXPECT_EQ(hymn.title, "MY SONG");
  EXPECT_EQ(hymn.author, "");
  ASSERT_EQ(hymn.stanzas.size(), 1u);
  EXPECT_EQ(hymn.stanzas[0].kind, "chorus");
}

TEST(ChristInSongSource, MalformedFilesAreRejected) {
  struct Case {
    std::string text;
    std::string message;
  };
  // A fault in something present is reported at its line: the heading at 1, the opening fence at 2
  // even when it is the end that is missing. A heading or block that is absent altogether has no
  // line, so only the file is named.
  const Case cases[] = {
      {"## MY SONG\n```txt\nA\n```\n", "h.md:1: título sem número do hino: MY SONG"},
      {"```txt\nA\n```\n", "h.md: falta o título numerado (## 1. TÍTULO)"},
      {"## 1. A\n", "h.md: falta o bloco ```txt com a letra"},
      {"## 1. A\n```txt\nA line\n", "h.md:2: bloco ```txt sem fim"},
      {"## 1. A\n```txt\n\n```\n", "h.md:2: hino sem estrofes"},
  };
  for (const Case& c : cases)
    expectMessage<SourceError>([&] { parseChristInSongHymn(c.text, "h.md"); }, c.message);
}

// data goes under Data unchanged, so a case can pass an object or a list as its format needs. The
// two author names stay a JSON array, because the library makes an object only from a list whose
// elements are all pairs starting with a string.
std::string creed(const std::string& format, const nlohmann::json& data) {
  return nlohmann::json{
      {"Metadata",
       {{"Title", "Doc"}, {"Year", "1647"}, {"Authors", {"A", "B"}}, {"CreedFormat", format}}},
      {"Data", data}}
      .dump();
}

TEST(CreedSource, EveryFormatBecomesSections) {
  using Blocks = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* format;
    nlohmann::json data;
    std::vector<std::pair<std::string, Blocks>> sections;
  };
  // A Creed is one section under the document's title, split at blank lines. A Canon article with
  // an empty title drops the full stop too, giving "Article II". Section numbers may be strings or
  // integers. A catechism question appears twice, numbered in the section title and bare in the
  // "h" block, and a sub-question is folded with its answer into one paragraph.
  const Case cases[] = {
      {"Creed",
       {{"Content", "I believe\nin God.\n\nAnd in Christ."}},
       {{"Doc", {{"p", "I believe in God."}, {"p", "And in Christ."}}}}},
      {"Canon",
       {{{"Article", "I"}, {"Title", "OF GOD"}, {"Content", "We believe."}},
        {{"Article", "II"}, {"Title", ""}, {"Content", "More."}}},
       {{"Article I. OF GOD", {{"p", "We believe."}}}, {"Article II", {{"p", "More."}}}}},
      {"Confession",
       {{{"Chapter", "1"},
         {"Title", "Of Scripture"},
         {"Sections",
          {{{"Section", "1"}, {"Content", "First."}}, {{"Section", 2}, {"Content", "Second."}}}}}},
       {{"Chapter 1. Of Scripture", {{"p", "1. First."}, {"p", "2. Second."}}}}},
      {"Catechism",
       {{{"Number", 1}, {"Question", "Comfort?"}, {"Answer", "That I am not my own."}}},
       {{"1. Comfort?", {{"h", "Comfort?"}, {"p", "That I am not my own."}}}}},
      {"HenrysCatechism",
       {{{"Number", "1"},
         {"Question", "End?"},
         {"Answer", "To glorify God."},
         {"SubQuestions", {{{"Number", "1a"}, {"Question", "Reasonable?"}, {"Answer", "Yes."}}}}}},
       {{"1. End?", {{"h", "End?"}, {"p", "To glorify God."}, {"p", "1a. Reasonable? Yes."}}}}},
  };
  for (const Case& c : cases) {
    const BookText book = parseCreed(creed(c.format, c.data), "c.json");
    EXPECT_EQ(book.title, "Doc");
    EXPECT_EQ(book.author, "A, B");
    EXPECT_EQ(book.year, "1647");
    std::vector<std::pair<std::string, Blocks>> got;
    // Sections and blocks are flattened into pairs so that one comparison covers the titles,
    // kinds, texts and their order.
    for (const Section& s : book.sections) {
      Blocks blocks;
      for (const Block& b : s.blocks) blocks.emplace_back(b.kind, b.text);
      got.emplace_back(s.title, blocks);
    }
    EXPECT_EQ(got, c.sections) << c.format;
  }
}

TEST(CreedSource, AuthorsAreSpelledOneWay) {
  using Names = std::vector<std::string>;
  // Known variants are replaced by one spelling, initials are spaced, and blanks are trimmed and
  // collapsed. Empty and repeated names drop out while the order stays, so A, B, A and an empty
  // name give "A, B". Three names are still listed in full; four shrink to the first and "et al.".
  // A comma inside a name does not split it.
  const std::pair<Names, std::string> cases[] = {
      {{"Charles Spurgeon"}, "C. H. Spurgeon"},
      {{"C. H. Spurgeon"}, "C. H. Spurgeon"},
      {{"First Council of Constantsnople", "First Council of Nicaea"},
       "First Council of Constantinople, First Council of Nicaea"},
      {{"E.T. Winkler", " John   Broadus "}, "E. T. Winkler, John Broadus"},
      {{"A", "B", "A", ""}, "A, B"},
      {{"A", "B", "C"}, "A, B, C"},
      {{"Julianus, Bishop of Carpentras", "B", "C", "D"}, "Julianus, Bishop of Carpentras et al."},
      {{}, ""},
  };
  for (const auto& [names, line] : cases) EXPECT_EQ(normaliseAuthors(names), line);
}

TEST(CreedSource, CategoryComesFromTheTitle) {
  // The deciding word may stand anywhere in the title. "Definition", "Rule of Faith" and
  // "Declaration of Faith" count as creeds, while "Canons" and "Theses" count as confessions.
  const std::pair<const char*, const char*> cases[] = {
      {"Heidelberg Catechism", kCatechism},
      {"An Exposition of the Assemblies Catechism", kCatechism},
      {"Nicene Creed", kCreed},
      {"Chalcedonian Definition", kCreed},
      {"Irenaeus' Rule of Faith", kCreed},
      {"Gregory's Declaration of Faith", kCreed},
      {"Westminster Confession of Faith", kConfession},
      {"Canons of Dort", kConfession},
      {"Ten Theses of Berne", kConfession},
  };
  for (const auto& [title, category] : cases) EXPECT_EQ(creedCategory(title), category) << title;
  const nlohmann::json data = {{{"Number", 1}, {"Question", "Q?"}, {"Answer", "A."}}};
  // creed() fixes the title and authors, so its output is parsed again and those two are replaced,
  // to show that parseCreed itself applies the category and author rules.
  nlohmann::json doc = nlohmann::json::parse(creed("Catechism", data));
  doc["Metadata"]["Title"] = "Puritan Catechism";
  doc["Metadata"]["Authors"] = {"Charles Spurgeon"};
  const BookText book = parseCreed(doc.dump(), "c.json");
  EXPECT_EQ(book.category, kCatechism);
  EXPECT_EQ(book.author, "C. H. Spurgeon");
}

TEST(CreedSource, AQuestionTheSourceLostIsTitledByItsFirstSubQuestion) {
  // A "?" marks text the source lacks. It must yield no title, heading or answer block, so the
  // first sub-question's text becomes the title, without its number.
  const BookText book = parseCreed(
      creed("HenrysCatechism",
            {{{"Number", "?"},
              {"Question", "?"},
              {"Answer", "?"},
              {"SubQuestions",
               {{{"Number", "1"}, {"Question", "What is infinity?"}, {"Answer", "No bounds."}}}}}}),
      "c.json");
  ASSERT_EQ(book.sections.size(), 1u);
  EXPECT_EQ(book.sections[0].title, "What is infinity?");
  // Exactly one block proves that the "?" question and answer were left out.
  ASSERT_EQ(book.sections[0].blocks.size(), 1u);
  EXPECT_EQ(book.sections[0].blocks[0].text, "1. What is infinity? No bounds.");
}

TEST(CreedSource, MalformedDocumentsNameTheFile) {
  expectMessage<SourceError>([] { parseCreed("{", "c.json"); }, "c.json:1: JSON inválido");
  expectMessage<SourceError>(
      [] {
        parseCreed(creed("Poem", nlohmann::json::array({{{"x", 1}}})), "c.json");
      },
      "c.json: formato desconhecido: Poem");
  expectMessage<SourceError>(
      [] {
        // An object under Data is the shape the Creed format takes; Canon needs a list of
        // articles.
        parseCreed(creed("Canon", {{"Content", "x"}}), "c.json");
      },
      "c.json: esperada uma lista em Data");
  // An empty list has the right shape but gives no sections, and a document without text is
  // refused.
  expectMessage<SourceError>([] { parseCreed(creed("Canon", nlohmann::json::array()), "c.json"); },
                             "c.json: documento sem texto");
  // A question lacking its Question and Answer fields must be refused, whatever the message says.
  EXPECT_THROW(parseCreed(creed("Catechism", {{{"Number", 1}}}), "c.json"), SourceError);
}

TEST(SermonSource, QuotationsParagraphsAndEntities) {
  const Section s = parseSermon(
      "# Sermon 7 & 8 | Christ Crucified\n\n> I change not.    \n> Malachi 3:6.    \n\nIt has "
      "been said&mdash;\nby some one.\n\n> Great God,\n\nBut while.\n",
      "sermon-7-8.md");
  // The two halves of the heading change places: the part after | leads and the sermon number
  // follows in brackets.
  EXPECT_EQ(s.title, "Christ Crucified (Sermon 7 & 8)");
  EXPECT_EQ(s.depth, 0);
  std::vector<std::pair<std::string, std::string>> blocks;
  for (const Block& b : s.blocks) blocks.emplace_back(b.kind, b.text);
  EXPECT_EQ(blocks, (std::vector<std::pair<std::string, std::string>>{
                        {"q", "I change not.\nMalachi 3:6."},
                        {"p", "It has been said\u2014 by some one."},
                        {"q", "Great God,"},
                        {"p", "But while."}}));
  expectMessage<SourceError>([] { parseSermon("\nNo heading\n", "s.md"); },
                             "s.md:2: esperado o título \"# Sermon N | Título\"");
  expectMessage<SourceError>([] { parseSermon("# Sermon 1 | T\n\n", "s.md"); },
                             "s.md: sermão sem texto");
}

}  // namespace
}  // namespace kalamo::pack
