#pragma once
// The sync file against the user database: export of every table of user data (tombstones
// included) and the merge of a checked sync file into it. The merge rule is last writer wins:
// an incoming record replaces the local one with the same identity only when its `updatedAt` is
// greater; on a tie the local copy stays. Tombstones travel like any other record, so a newer
// deletion deletes and a newer live record revives.

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/sync/merge_report.h"
#include "data/sync/sync_file.h"

namespace kalamo::data {

class SyncRepo {
 public:
  explicit SyncRepo(DatabaseClient& db, Clock clock = systemClock());

  // The whole user database as a sync file, each list in its identity order, `exportedAt` = now.
  // Of the preferences only the syncable keys travel, and of the "seen:" keys only those dated no
  // earlier than the UTC calendar day three days before now. Reads without a transaction.
  SyncFile exportAll();

  // Merges the records in one transaction (an error anywhere rolls all of it back), list by list
  // (notes, marks, text marks, preferences, plans, plan days, attachments, ink) and in document
  // order within a list. Keeps the note search index in step, skips preferences that do not
  // travel (uncounted), stores a preference tombstone with an empty value and never touches an
  // attachment's upload marker.
  MergeReport merge(const SyncFile& file);

 private:
  DatabaseClient& db_;
  Clock clock_;
};

}  // namespace kalamo::data
