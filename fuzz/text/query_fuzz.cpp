// tokenizeQuery, allWordsQuery and anyWordsQuery on any bytes. Every expression must be accepted
// by a real FTS5 table declared as the program declares its indexes.

#include <sqlite3.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/normalize.h"
#include "text/search_query.h"

namespace {

// Builds the in-memory table and prepares the query on the first call; later inputs reuse the same
// statement. count(*) yields one row even when nothing matches, so a step that returns a row means
// FTS5 could read the expression, not that it found something.
sqlite3_stmt* matchStatement() {
  static sqlite3_stmt* stmt = [] {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlite3_exec(
        db,
        "CREATE VIRTUAL TABLE doc USING fts5(body, tokenize = 'unicode61 remove_diacritics 0');"
        "INSERT INTO doc(body) VALUES ('porque deus amou o mundo'), (' 神  爱 ');",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM doc WHERE doc MATCH ?", -1, &s, nullptr);
    return s;
  }();
  return stmt;
}

void checkAccepted(const std::optional<std::string>& expression) {
  if (!expression) return;
  sqlite3_stmt* stmt = matchStatement();
  // The previous check stopped on a row, which leaves the statement active, and SQLite refuses to
  // bind to it until it is reset.
  sqlite3_reset(stmt);
  sqlite3_bind_text(stmt, 1, expression->c_str(), static_cast<int>(expression->size()),
                    SQLITE_TRANSIENT);
  const int rc = sqlite3_step(stmt);
  // Printed before the check so that the rejected expression is known when the check fails.
  if (rc != SQLITE_ROW) std::fprintf(stderr, "rejected: [%s]\n", expression->c_str());
  FUZZ_CHECK(rc == SQLITE_ROW);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  const auto tokens = kalamo::text::tokenizeQuery(query);
  for (const auto& token : tokens) {
    FUZZ_CHECK(!token.text.empty());
    // A double quote delimits strings in FTS5 syntax, so one inside a token could break the
    // expression.
    FUZZ_CHECK(token.text.find('"') == std::string::npos);
    FUZZ_CHECK(kalamo::text::normalizeText(token.text) == token.text);
  }
  const std::optional<std::string> all = kalamo::text::allWordsQuery(query);
  const std::optional<std::string> any = kalamo::text::anyWordsQuery(query);
  FUZZ_CHECK(all.has_value() == !tokens.empty());
  // One way only: an any-words query needs an all-words one beside it, but may be absent when that
  // exists.
  FUZZ_CHECK(!any || all);
  checkAccepted(all);
  checkAccepted(any);
  return 0;
}
