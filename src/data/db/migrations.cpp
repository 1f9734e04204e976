/*
 * Holds the schema of the user database as an ordered list of SQL scripts, which runMigrations
 * applies by default. A script's place in the list is its version: the one at index k - 1 takes a
 * database from version k - 1 to k, and the length of the list is the newest version known. A
 * database at version 6 therefore runs the scripts at indexes 6, 7 and 8 and ends at 9.
 */
#include "data/db/migrations.h"

namespace kalamo::data {

// New steps belong at the end: a database never runs again a script it has passed, so editing,
// reordering or removing one would leave existing databases with a different schema from new ones.
// Scripts run inside a transaction opened by runMigrations, so they cannot hold BEGIN or COMMIT.
// SQLite accepts a NOT NULL column on an existing table only with a non-null default, which is why
// kind defaults to 'note', turning older rows into plain notes, while the other added columns
// allow null. Indexes with WHERE deleted_at IS NULL cover only live rows, so a query must carry
// that condition to use them.
const std::vector<std::string>& userMigrations() {
  static const std::vector<std::string> scripts = {
      // 1: notes and their full-text index (kept in step by NotesRepo, not by triggers).
      R"sql(
CREATE TABLE notes (
  seq INTEGER PRIMARY KEY AUTOINCREMENT,
  id TEXT NOT NULL UNIQUE,
  book INTEGER NOT NULL CHECK (book >= 1),
  chapter INTEGER NOT NULL CHECK (chapter >= 1),
  verse_start INTEGER NOT NULL CHECK (verse_start >= 1),
  verse_end INTEGER NOT NULL,
  body TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  CHECK (verse_end >= verse_start)
);
CREATE INDEX idx_notes_passage ON notes (book, chapter, verse_start) WHERE deleted_at IS NULL;
CREATE INDEX idx_notes_updated ON notes (updated_at);
CREATE VIRTUAL TABLE notes_fts USING fts5(body, tokenize = 'unicode61 remove_diacritics 0');
)sql",
      // 2: sermon records on notes; verse marks.
      R"sql(
ALTER TABLE notes ADD COLUMN kind TEXT NOT NULL DEFAULT 'note'
  CHECK (kind IN ('note', 'sermon_heard', 'sermon_preached'));
ALTER TABLE notes ADD COLUMN event_date TEXT;
ALTER TABLE notes ADD COLUMN source TEXT;
CREATE TABLE marks (
  book INTEGER NOT NULL CHECK (book >= 1),
  chapter INTEGER NOT NULL CHECK (chapter >= 1),
  verse INTEGER NOT NULL CHECK (verse >= 1),
  style TEXT NOT NULL CHECK (style IN ('highlight', 'underline')),
  color TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  PRIMARY KEY (book, chapter, verse, style)
) WITHOUT ROWID;
)sql",
      // 3: synced settings.
      R"sql(
CREATE TABLE settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at INTEGER NOT NULL
) WITHOUT ROWID;
)sql",
      // 4: marks on stretches of words.
      R"sql(
CREATE TABLE text_marks (
  id TEXT PRIMARY KEY,
  book INTEGER NOT NULL CHECK (book >= 1),
  chapter INTEGER NOT NULL CHECK (chapter >= 1),
  verse INTEGER NOT NULL CHECK (verse >= 1),
  translation_id TEXT NOT NULL,
  start_pos INTEGER NOT NULL CHECK (start_pos >= 0),
  end_pos INTEGER NOT NULL,
  quote TEXT NOT NULL,
  style TEXT NOT NULL CHECK (style IN ('highlight', 'underline')),
  color TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  CHECK (end_pos > start_pos)
);
CREATE INDEX idx_text_marks_verse ON text_marks (book, chapter, verse) WHERE deleted_at IS NULL;
)sql",
      // 5: settings can be deleted (tombstones).
      R"sql(
ALTER TABLE settings ADD COLUMN deleted_at INTEGER;
)sql",
      // 6: reading plans.
      R"sql(
CREATE TABLE plan_starts (
  plan_id TEXT PRIMARY KEY,
  started_on TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER
) WITHOUT ROWID;
CREATE TABLE plan_reads (
  plan_id TEXT NOT NULL,
  day INTEGER NOT NULL CHECK (day >= 1),
  read_on TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER,
  PRIMARY KEY (plan_id, day)
) WITHOUT ROWID;
)sql",
      // 7: attachment records (the bytes live in the blob store).
      R"sql(
CREATE TABLE attachments (
  id TEXT PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('image', 'audio')),
  mime TEXT NOT NULL,
  name TEXT NOT NULL,
  size INTEGER NOT NULL CHECK (size >= 0),
  duration_ms INTEGER,
  sha256 TEXT NOT NULL,
  created_at INTEGER NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER
) WITHOUT ROWID;
)sql",
      // 8: when an attachment's content reached the sync server.
      R"sql(
ALTER TABLE attachments ADD COLUMN uploaded_at INTEGER;
)sql",
      // 9: line style of text marks; pen strokes and stickers.
      R"sql(
ALTER TABLE text_marks ADD COLUMN line_style TEXT;
CREATE TABLE ink_strokes (
  id TEXT PRIMARY KEY,
  book INTEGER NOT NULL CHECK (book >= 1),
  chapter INTEGER NOT NULL CHECK (chapter >= 1),
  verse INTEGER NOT NULL CHECK (verse >= 1),
  kind TEXT NOT NULL CHECK (kind IN ('pen', 'sticker')),
  color TEXT NOT NULL,
  width REAL NOT NULL,
  data TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  deleted_at INTEGER
);
CREATE INDEX idx_ink_chapter ON ink_strokes (book, chapter) WHERE deleted_at IS NULL;
)sql",
  };
  // The list is built on the first call and lives until the program ends, so the returned
  // reference stays valid and may be kept.
  return scripts;
}

}  // namespace kalamo::data
