#include "text/search_query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "text/normalize.h"
#include "text/snippet.h"

namespace kalamo::text {
namespace {

TEST(TokenizeQuery, SplitsRunsAndMarksCjk) {
  struct Case {
    std::string query;
    std::vector<Token> expected;
  };
  const std::vector<Case> cases = {
      {"amor de Deus", {{"amor", false}, {"de", false}, {"deus", false}}},
      {"João 3:16", {{"joao", false}, {"3", false}, {"16", false}}},
      {"  ¿Coração?!  ", {{"coracao", false}}},
      {"...!? -- ", {}},
      {"", {}},
      {"神爱世人abc", {{"神爱世人", true}, {"abc", false}}},
      {"abc神爱", {{"abc神爱", true}}},
      // The prolonged sound mark has Script Common: it ends a CJK run and starts a letter run.
      {"カーテン", {{"カ", true}, {"ーテン", true}}},
      {"한국어 성경", {{"한국어", false}, {"성경", false}}},
      {"ΘΕΟΣ", {{"θεοσ", false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(tokenizeQuery(c.query), c.expected);
  }
}

struct QueryCase {
  std::string query;
  std::optional<std::string> expected;
};

TEST(AllWordsQuery, AndsEveryTokenWithTheLastAsPrefix) {
  const std::vector<QueryCase> cases = {
      {"amor de Deus", R"("amor" "de" "deus"*)"},
      {"fé", R"("fe"*)"},
      {"João 3:16", R"("joao" "3" "16"*)"},
      {"amor amor", R"("amor" "amor"*)"},
      {"神爱世人", R"("神 爱 世 人")"},
      {"amor 神爱", R"("amor" "神 爱")"},
      {"神爱 amor", R"("神 爱" "amor"*)"},
      // Latin letters run into CJK ones as one token; the phrase follows the index's tokens.
      {"abc中文", R"("abc 中 文")"},
      {"...", std::nullopt},
      {"", std::nullopt},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(allWordsQuery(c.query), c.expected);
  }
}

TEST(QuotedPhraseQuery, QuotedStretchesArePhrasesWithoutPrefix) {
  const std::vector<QueryCase> cases = {
      {R"("Deus é amor")", R"("deus e amor")"},
      {"“Deus é amor”", R"("deus e amor")"},
      {R"("amor")", R"("amor")"},
      // Outside the quotes the words keep the all-words rules, the last one a prefix.
      {R"(mundo "Deus é amor" am)", R"("mundo" "deus e amor" "am"*)"},
      {R"("Deus é amor" mundo)", R"("deus e amor" "mundo"*)"},
      // A quote still open is being typed: its last word is a prefix.
      {R"(fé "Deus é am)", R"("fe" "deus e am"*)"},
      {R"(amor ")", R"("amor"*)"},
      {R"("神爱 世人")", R"("神 爱 世 人")"},
      {R"("amor 神爱")", R"("amor 神 爱")"},
      {R"(""  "?!")", std::nullopt},
      // Without quotes: exactly the all-words expression.
      {"amor de Deus", R"("amor" "de" "deus"*)"},
      {"神爱 amor", R"("神 爱" "amor"*)"},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(quotedPhraseQuery(c.query), c.expected);
  }
}

TEST(QuotedPhraseQuery, WholeWordsHaveNoPrefixTerm) {
  const std::vector<QueryCase> cases = {
      {"amor", R"("amor")"},
      {"Amor de Deus", R"("amor" "de" "deus")"},
      {"coração", R"("coracao")"},
      {R"(fé "Deus é am)", R"("fe" "deus e am")"},
      {"João 3:16", R"("joao" "3" "16")"},
      {"神爱", R"("神 爱")"},
      {"?!", std::nullopt},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(quotedPhraseQuery(c.query, false), c.expected);
  }
  const std::string many = [] {
    std::string s;
    for (int i = 0; i < 40; ++i) s += "palavra" + std::to_string(i) + " ";
    return s;
  }();
  EXPECT_EQ(quotedPhraseQuery(many, false)->back(), '"');
}

TEST(QuotedPhraseQuery, LongQueriesKeepTheBoundsOfThePlainReading) {
  // More words than a search uses: read as the all-words query reads it, quotes and all.
  std::string many = "\"";
  for (std::size_t i = 0; i <= kMaxQueryWords; ++i) many += "w" + std::to_string(i) + " ";
  many += "\"";
  EXPECT_EQ(quotedPhraseQuery(many), allWordsQuery(many));
  const std::string pasted = "\"" + std::string(kMaxQueryBytes, 'a') + " b\"";
  EXPECT_EQ(quotedPhraseQuery(pasted), allWordsQuery(pasted));
}

TEST(AnyWordsQuery, OrsFilteredTermsWithCrudeStems) {
  const std::vector<QueryCase> cases = {
      {"o que a bíblia diz sobre ansiedade", R"("ansied"*)"},
      {"amor amor fé", R"("amor" OR "fe")"},
      {"3 16", std::nullopt},
      {"x y z", std::nullopt},
      {"graça perdão", R"("graca"* OR "perdao"*)"},
      {"salvação", R"("salva"*)"},
      {"what does the Bible say about love", R"("bible"* OR "love")"},
      {"3a 144000 12", R"("3a")"},
      {"神爱 神爱 a", R"("神 爱" OR "神 爱")"},
      // The stem never ends on half of a surrogate pair.
      {"abc\U0001D41Ade", R"("abc"*)"},
      {"?!", std::nullopt},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(anyWordsQuery(c.query), c.expected);
  }
}

// The expressions run against a real FTS5 table filled through normalizeForIndex, the way every
// index in the program is filled.
// "w1 w2 … wN", or the word `word` N times.
std::string numberedWords(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += (text.empty() ? "w" : " w") + std::to_string(i);
  return text;
}
std::string repeated(const std::string& word, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += (i ? " " : "") + word;
  return text;
}
// The all-words terms of w<from>..w<to>, exact.
std::string exactTerms(int from, int to) {
  std::string terms;
  for (int i = from; i <= to; ++i)
    terms += (terms.empty() ? "\"w" : " \"w") + std::to_string(i) + "\"";
  return terms;
}

TEST(QueryBound, SearchesUseTheFirstDistinctWordsOnly) {
  static_assert(kMaxQueryWords == 32 && kMaxAnyWords == 12);
  struct Case {
    std::string what;
    std::string query;
    std::optional<std::string> all;
    std::optional<std::string> any;
  };
  const std::string first32 = exactTerms(1, 31) + R"( "w32"*)";
  // An any-word search ranks every row holding any of its words: it keeps its first 12.
  std::string any12;
  for (int i = 1; i <= 12; ++i) any12 += (i > 1 ? " OR \"w" : "\"w") + std::to_string(i) + "\"";
  const std::vector<Case> cases = {
      {"32 words: as typed", numberedWords(1, 32), first32, any12},
      {"the 33rd word and after are left out", numberedWords(1, 40), first32, any12},
      {"a short query keeps its repeats", "amor amor fé amor", R"("amor" "amor" "fe" "amor"*)",
       R"("amor" OR "fe")"},
      {"one word pasted 20,000 times", repeated("amor", 20000), R"("amor" "amor"*)", R"("amor")"},
      {"a long stretch of few words: each once, the last as prefix",
       repeated("graça paz", 30) + " fé", R"("graca" "paz" "fe"*)", R"("graca"* OR "paz" OR "fe")"},
      {"repeats before the 33rd word are read, the rest is not",
       numberedWords(1, 32) + " w1 w2 w33 w34", exactTerms(1, 32) + R"( "w2"*)", any12},
      // "graça" starts 4 bytes before the end of what is read: "gra" is no search word.
      {"a word cut where reading stops is left out",
       "amor" + std::string(kMaxQueryBytes - 8, ' ') + "graça fé", R"("amor"*)", R"("amor")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(allWordsQuery(c.query), c.all);
    EXPECT_EQ(anyWordsQuery(c.query), c.any);
    EXPECT_LE(tokenizeQuery(c.query).size(), kMaxQueryWords + 1);
    // A search reduces a pasted text once; every builder reads what is left as it reads the
    // whole text.
    const std::string reduced = searchedText(c.query);
    EXPECT_LE(reduced.size(), kMaxQueryBytes);
    EXPECT_EQ(allWordsQuery(reduced), c.all);
    EXPECT_EQ(anyWordsQuery(reduced), c.any);
    EXPECT_EQ(quotedPhraseQuery(reduced), quotedPhraseQuery(c.query));
    EXPECT_EQ(makeSnippet("w1 w33 w2 amor graça paz fé", reduced),
              makeSnippet("w1 w33 w2 amor graça paz fé", c.query));
  }
  // Stop words and repeats do not count towards the any-word search's 12.
  std::string question;
  for (int i = 1; i <= 20; ++i) question += " de w" + std::to_string(i) + " o w1";
  EXPECT_EQ(anyWordsQuery(question), any12);
  // Highlighting follows the same words.
  EXPECT_EQ(makeSnippet("w1 w33 w2", numberedWords(1, 40)), "\x02w1\x03 w33 \x02w2\x03");
  // Within the bounds the text stays as typed, quotes included.
  for (const char* typed : {"amor amor fé amor", "\"Deus é amor\" graça", "João 3:16"})
    EXPECT_EQ(searchedText(typed), typed);
}

class Fts5Match : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(
            db_,
            "CREATE VIRTUAL TABLE doc USING fts5(body, tokenize = 'unicode61 remove_diacritics 0')",
            nullptr, nullptr, nullptr),
        SQLITE_OK);
  }
  void TearDown() override { sqlite3_close(db_); }

  void add(const std::string& text) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db_, "INSERT INTO doc(body) VALUES (?)", -1, &stmt, nullptr),
              SQLITE_OK);
    const std::string indexed = normalizeForIndex(text);
    sqlite3_bind_text(stmt, 1, indexed.c_str(), static_cast<int>(indexed.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }

  // Number of rows matched, or -1 when SQLite rejects the expression.
  int count(const std::string& expression) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT count(*) FROM doc WHERE doc MATCH ?", -1, &stmt, nullptr) !=
        SQLITE_OK)
      return -1;
    sqlite3_bind_text(stmt, 1, expression.c_str(), static_cast<int>(expression.size()),
                      SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    const int n = rc == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    return n;
  }

  sqlite3* db_ = nullptr;
};

TEST_F(Fts5Match, ExpressionsFindTheIndexedText) {
  add("Porque Deus amou o mundo de tal maneira");  // João 3:16
  add("Não andeis ansiosos de coisa alguma");      // Filipenses 4:6
  add("神爱世人，甚至将他的独生子赐给他们");       // Chinese John 3:16
  add("Ἐν ἀρχῇ ἦν ὁ λόγος");                       // polytonic Greek
  add("בְּרֵאשִׁית בָּרָא אֱלֹהִים");                         // pointed Hebrew
  add("abc中文 mixed");

  struct Case {
    std::optional<std::string> expression;
    int rows;
  };
  const std::vector<Case> cases = {
      {allWordsQuery("deus amou"), 1},
      {allWordsQuery("DEUS am"), 1},        // last word as a prefix
      {allWordsQuery("deus am mundo"), 0},  // only the last word is a prefix
      {allWordsQuery("神爱世人"), 1},
      {allWordsQuery("独生子"), 1},
      {allWordsQuery("世神"), 0},
      {allWordsQuery("logos"), 0},
      {allWordsQuery("λογος"), 1},
      {allWordsQuery("Λόγος"), 1},
      {allWordsQuery("בראשית"), 1},
      {allWordsQuery("abc中文"), 1},
      {anyWordsQuery("o que a bíblia diz sobre os ansiosos"), 1},  // "ansio"*
      {anyWordsQuery("deus ansiosos"), 2},
      {anyWordsQuery("神 ελπις"), 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(cases[i].expression.has_value());
    EXPECT_EQ(count(*cases[i].expression), cases[i].rows) << *cases[i].expression;
  }
}

TEST_F(Fts5Match, QuotedPhrasesFindTheWordsTogether) {
  add("Deus é amor");                     // 1 João 4:8
  add("Os amorreus e o Deus de Israel");  // Juízes 11:23
  add("神爱世人，甚至将他的独生子赐给他们");
  struct Case {
    std::optional<std::string> expression;
    int rows;
  };
  const std::vector<Case> cases = {
      {allWordsQuery(R"("Deus é amor")"), 2},  // quotes dropped: "amor"* finds amorreus
      {quotedPhraseQuery(R"("Deus é amor")"), 1},
      {quotedPhraseQuery(R"("é Deus")"), 0},    // the words out of order
      {quotedPhraseQuery(R"("Deus é am)"), 1},  // an open quote: its last word a prefix
      {quotedPhraseQuery(R"("amor" deus)"), 1},
      {quotedPhraseQuery(R"("独生子")"), 1},
      {quotedPhraseQuery("amor"), 2},          // the prefix form finds amorreus too
      {quotedPhraseQuery("amor", false), 1},   // whole words: amor alone
      {quotedPhraseQuery("AMÓR", false), 1},   // folded like the index
      {quotedPhraseQuery("amorr", false), 0},  // no word is cut short
      {quotedPhraseQuery("deus israel", false), 1},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(cases[i].expression.has_value());
    EXPECT_EQ(count(*cases[i].expression), cases[i].rows) << *cases[i].expression;
  }
}

}  // namespace
}  // namespace kalamo::text
