#pragma once
// The sync file against the user database: export of every table of user data (tombstones
// included) and the merge of a checked sync file into it. The merge rule is last writer wins:
// an incoming record replaces the local one with the same identity only when its `updatedAt` is
// greater; on a tie the local copy stays (except against the server's differing copy, see
// sync_repo.cpp). Tombstones travel like any other record, so a newer deletion deletes and a
// newer live record revives.

#include <cstdint>
#include <optional>
#include <string>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"

namespace kalamo::data {

// How a merge treats what it writes.
struct MergeOptions {
  // The server's answers: the rows written take no change number, as the server holds them
  // already. A sync file's records are local changes like any other and travel on.
  bool fromServer = false;
  // Local changes numbered up to this reached the other side before this merge; a replaced note
  // changed after it was this device's own unseen edit and counts as a conflict. None: every
  // replaced live note whose body differs counts.
  std::optional<std::int64_t> confirmedUpTo;
  // This device's name, stored with the revisions kept.
  std::optional<std::string> device;
};

// The records changed after one change number, and the counter they were read at.
struct LocalChanges {
  SyncFile file;
  std::int64_t upTo = 0;
};

// What writeAll wrote: the change counter read before the rows, and the live notes and verse
// and word marks it holds (for summarizeExport).
struct WrittenExport {
  std::int64_t upTo = 0;
  std::int64_t liveNotes = 0;
  std::int64_t liveMarks = 0;
};

class SyncRepo {
 public:
  // `clock` is the wall clock: export time and the 24-hour refusal of the merge.
  explicit SyncRepo(DatabaseClient& db, Clock clock = systemClock());

  // The whole user database as a sync file, each list in its identity order, `exportedAt` = now.
  // Of the preferences only the syncable keys travel, and of the "seen:" keys only those dated no
  // earlier than the UTC calendar day three days before now. Reads without a transaction.
  SyncFile exportAll();

  // The same for the rows whose change number is above `after` (0: every row), with the change
  // counter read before them: a later write takes a number above `upTo`.
  LocalChanges exportChanges(std::int64_t after);

  // exportChanges(0) written straight into `out` as the sync file's text, each row read into
  // its record and written before the next is read: the same bytes as
  // syncFileText(exportChanges(0).file) without the document in memory twice.
  WrittenExport writeAll(std::string& out);

  // Merges the records in one transaction (an error anywhere rolls all of it back), list by list
  // (notes, marks, text marks, preferences, plans, plan days, attachments, ink) and in document
  // order within a list. Records stamped more than 24 hours after the clock are refused
  // (counted, not written). Keeps the note search index in step, keeps a replaced note body
  // that differs as a revision, skips preferences that do not travel (uncounted), stores a
  // preference tombstone with an empty value and never touches an attachment's upload marker.
  // The newest stamp merged moves the stamp clock's floor (sync_stamps.h).
  MergeReport merge(const SyncFile& file, const MergeOptions& options = {});

  // The change number at the last export of a sync file (0: never), which a later import of a
  // file takes as what the other side had seen; and recording it.
  std::int64_t fileExportedUpTo();
  void noteFileExport(std::int64_t upTo);

 private:
  SyncFile exportWhere(std::int64_t after);
  std::int64_t changeCounter();

  DatabaseClient& db_;
  Clock clock_;
};

}  // namespace kalamo::data
