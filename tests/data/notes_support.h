#pragma once
// Helpers of the notes tests: a migrated database with a NotesRepo on a manual clock and
// sequential ids, and a check of the full-text index invariant.

#include <gtest/gtest.h>

#include <string>

#include "data/repos/notes_repo.h"
#include "support.h"

namespace kalamo::testing {

// Every live note has exactly one index row (rowid = seq) holding its folded body and source;
// deleted notes have none.
inline void expectIndexInvariant(data::DatabaseClient& db) {
  const auto live = db.all(
      "SELECT n.seq, n.body AS body, n.source AS source, f.body AS indexed, "
      "(SELECT count(*) FROM notes_fts g WHERE g.rowid = n.seq) AS rows "
      "FROM notes n LEFT JOIN notes_fts f ON f.rowid = n.seq WHERE n.deleted_at IS NULL");
  for (const auto& r : live) {
    EXPECT_EQ(r["rows"], 1) << r.dump();
    std::optional<std::string> source;
    if (r["source"].is_string()) source = r["source"].get<std::string>();
    EXPECT_EQ(r["indexed"], data::noteIndexText(r["body"].get<std::string>(), source)) << r.dump();
  }
  EXPECT_EQ(db.get("SELECT count(*) AS n FROM notes_fts")->at("n"), live.size());
  EXPECT_EQ(db.get("SELECT count(*) AS n FROM notes_fts WHERE rowid IN "
                   "(SELECT seq FROM notes WHERE deleted_at IS NOT NULL)")
                ->at("n"),
            0);
}

class NotesFixture : public ::testing::Test {
 protected:
  data::DatabaseClient& db() { return user_.client(); }

  data::Note note(std::int64_t book, std::int64_t chapter, std::int64_t start, std::int64_t end,
                  std::string body) {
    data::NoteInput in;
    in.book = book;
    in.chapter = chapter;
    in.verseStart = start;
    in.verseEnd = end;
    in.body = std::move(body);
    return repo_.create(in);
  }

  std::vector<std::string> ids(const std::vector<data::Note>& notes) {
    std::vector<std::string> out;
    for (const auto& n : notes) out.push_back(n.id);
    return out;
  }

  UserDb user_;
  ManualClock clock_;
  data::NotesRepo repo_{user_.client(), clock_.clock(), sequentialIds("n")};
};

}  // namespace kalamo::testing
