/*
 * Holds the schema history of the user database as an ordered list of SQL scripts, where a
 * script's position is its version number. runMigrations takes this list by default and runs
 * script k at index k - 1, in one transaction with the bump of user_version to k; the list's size
 * is the newest version the program accepts. Later scripts build on the tables and columns left by
 * earlier ones, so the order is part of the data. The last two steps set up the numbering that
 * ChangeCounter continues: step 10 creates the columns and the starting values, and step 11 hands
 * the counting over to C++.
 */
#include "data/db/migrations.h"

namespace kalamo::data {

// New steps go at the end. Inserting, removing or reordering one shifts the numbers of those after
// it, and editing an old script does not reach databases already past it: one at version 8 runs
// only indexes 8, 9 and 10. A script runs inside an open transaction, so it cannot hold BEGIN,
// COMMIT or VACUUM. A new synced table needs updated_at and change_seq columns and an entry in
// kNumberedTables in change_counter.cpp; without that entry, numbers stored in it are not seen
// when the counter is read back.
const std::vector<std::string>& userMigrations() {
  // In step 10, ADD COLUMN with NOT NULL needs a non-null default, and DEFAULT 1 is also what
  // marks existing rows as number 1. sync_state starts at 1 too, so the first local write gets 2.
  // The starting stamp is the largest updated_at of the eight tables, with COALESCE guarding
  // against empty ones: notes up to 300 and marks up to 500 give 500. The update triggers watch
  // only updated_at and deleted_at, so their own write to change_seq does not fire them again, and
  // setting only uploaded_at on an attachment takes no number.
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
      // 10: what a device pushes is decided by a local change counter, not by the clock. Every
      // write of a synced table takes the next change number (change_seq) through the triggers
      // below, except while a merge of the server's changes runs (sync_state.quiet = 1): those
      // rows are on the server already. sync_state also keeps the newest stamp this device has
      // written or merged, the floor of its next stamp, and the change number at the last export
      // of a sync file (file_seq). Rows written before this step take
      // change number 1, so a session that has pushed nothing yet still sends them. Note bodies
      // replaced by a merge are kept in note_revisions (local, never synced).
      R"sql(
CREATE TABLE sync_state (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  change_seq INTEGER NOT NULL,
  newest_stamp INTEGER NOT NULL,
  quiet INTEGER NOT NULL DEFAULT 0,
  file_seq INTEGER NOT NULL DEFAULT 0
);
INSERT INTO sync_state (id, change_seq, newest_stamp) SELECT 1, 1, MAX(
  (SELECT COALESCE(MAX(updated_at), 0) FROM notes), (SELECT COALESCE(MAX(updated_at), 0) FROM marks),
  (SELECT COALESCE(MAX(updated_at), 0) FROM settings),
  (SELECT COALESCE(MAX(updated_at), 0) FROM text_marks),
  (SELECT COALESCE(MAX(updated_at), 0) FROM plan_starts),
  (SELECT COALESCE(MAX(updated_at), 0) FROM plan_reads),
  (SELECT COALESCE(MAX(updated_at), 0) FROM attachments),
  (SELECT COALESCE(MAX(updated_at), 0) FROM ink_strokes));
CREATE TABLE note_revisions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  note_id TEXT NOT NULL,
  body TEXT NOT NULL,
  updated_at INTEGER NOT NULL,
  replaced_at INTEGER NOT NULL,
  device TEXT
);
CREATE INDEX idx_note_revisions_note ON note_revisions (note_id);
ALTER TABLE notes ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_notes_change ON notes (change_seq);
CREATE TRIGGER notes_added AFTER INSERT ON notes WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE notes SET change_seq = (SELECT change_seq FROM sync_state) WHERE seq = NEW.seq;
END;
CREATE TRIGGER notes_changed AFTER UPDATE OF updated_at, deleted_at ON notes WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE notes SET change_seq = (SELECT change_seq FROM sync_state) WHERE seq = NEW.seq;
END;
ALTER TABLE marks ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_marks_change ON marks (change_seq);
CREATE TRIGGER marks_added AFTER INSERT ON marks WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE marks SET change_seq = (SELECT change_seq FROM sync_state) WHERE book = NEW.book AND chapter = NEW.chapter AND verse = NEW.verse AND style = NEW.style;
END;
CREATE TRIGGER marks_changed AFTER UPDATE OF updated_at, deleted_at ON marks WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE marks SET change_seq = (SELECT change_seq FROM sync_state) WHERE book = NEW.book AND chapter = NEW.chapter AND verse = NEW.verse AND style = NEW.style;
END;
ALTER TABLE settings ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_settings_change ON settings (change_seq);
CREATE TRIGGER settings_added AFTER INSERT ON settings WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE settings SET change_seq = (SELECT change_seq FROM sync_state) WHERE key = NEW.key;
END;
CREATE TRIGGER settings_changed AFTER UPDATE OF updated_at, deleted_at ON settings WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE settings SET change_seq = (SELECT change_seq FROM sync_state) WHERE key = NEW.key;
END;
ALTER TABLE text_marks ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_text_marks_change ON text_marks (change_seq);
CREATE TRIGGER text_marks_added AFTER INSERT ON text_marks WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE text_marks SET change_seq = (SELECT change_seq FROM sync_state) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER text_marks_changed AFTER UPDATE OF updated_at, deleted_at ON text_marks WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE text_marks SET change_seq = (SELECT change_seq FROM sync_state) WHERE rowid = NEW.rowid;
END;
ALTER TABLE plan_starts ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_plan_starts_change ON plan_starts (change_seq);
CREATE TRIGGER plan_starts_added AFTER INSERT ON plan_starts WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE plan_starts SET change_seq = (SELECT change_seq FROM sync_state) WHERE plan_id = NEW.plan_id;
END;
CREATE TRIGGER plan_starts_changed AFTER UPDATE OF updated_at, deleted_at ON plan_starts WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE plan_starts SET change_seq = (SELECT change_seq FROM sync_state) WHERE plan_id = NEW.plan_id;
END;
ALTER TABLE plan_reads ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_plan_reads_change ON plan_reads (change_seq);
CREATE TRIGGER plan_reads_added AFTER INSERT ON plan_reads WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE plan_reads SET change_seq = (SELECT change_seq FROM sync_state) WHERE plan_id = NEW.plan_id AND day = NEW.day;
END;
CREATE TRIGGER plan_reads_changed AFTER UPDATE OF updated_at, deleted_at ON plan_reads WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE plan_reads SET change_seq = (SELECT change_seq FROM sync_state) WHERE plan_id = NEW.plan_id AND day = NEW.day;
END;
ALTER TABLE attachments ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_attachments_change ON attachments (change_seq);
CREATE TRIGGER attachments_added AFTER INSERT ON attachments WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE attachments SET change_seq = (SELECT change_seq FROM sync_state) WHERE id = NEW.id;
END;
CREATE TRIGGER attachments_changed AFTER UPDATE OF updated_at, deleted_at ON attachments WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE attachments SET change_seq = (SELECT change_seq FROM sync_state) WHERE id = NEW.id;
END;
ALTER TABLE ink_strokes ADD COLUMN change_seq INTEGER NOT NULL DEFAULT 1;
CREATE INDEX idx_ink_strokes_change ON ink_strokes (change_seq);
CREATE TRIGGER ink_strokes_added AFTER INSERT ON ink_strokes WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE ink_strokes SET change_seq = (SELECT change_seq FROM sync_state) WHERE rowid = NEW.rowid;
END;
CREATE TRIGGER ink_strokes_changed AFTER UPDATE OF updated_at, deleted_at ON ink_strokes WHEN (SELECT quiet FROM sync_state) = 0
BEGIN
  UPDATE sync_state SET change_seq = change_seq + 1, newest_stamp = MAX(newest_stamp, NEW.updated_at);
  UPDATE ink_strokes SET change_seq = (SELECT change_seq FROM sync_state) WHERE rowid = NEW.rowid;
END;
)sql",
      // 11: the repositories number their writes themselves (change_counter.h), which costs a
      // fraction of what the triggers did; sync_state.quiet is no longer read (a merge of the
      // server's changes simply does not number its rows).
      R"sql(
DROP TRIGGER notes_added;
DROP TRIGGER notes_changed;
DROP TRIGGER marks_added;
DROP TRIGGER marks_changed;
DROP TRIGGER settings_added;
DROP TRIGGER settings_changed;
DROP TRIGGER text_marks_added;
DROP TRIGGER text_marks_changed;
DROP TRIGGER plan_starts_added;
DROP TRIGGER plan_starts_changed;
DROP TRIGGER plan_reads_added;
DROP TRIGGER plan_reads_changed;
DROP TRIGGER attachments_added;
DROP TRIGGER attachments_changed;
DROP TRIGGER ink_strokes_added;
DROP TRIGGER ink_strokes_changed;
)sql",
  };
  // The reference stays valid for the rest of the program, because the list is a static built
  // once, on the first call. Dropping the triggers in step 11 leaves sync_state and the change_seq
  // columns as they were, so numbering carries on without a gap: if the triggers had reached 40,
  // ChangeCounter reads 40 back and gives 41. From that step on, an insert that leaves change_seq
  // out gets the default 1 and does not count as a new local change. Partial indexes such as
  // idx_notes_passage serve only queries that also ask for deleted_at IS NULL.
  return scripts;
}

}  // namespace kalamo::data
