#pragma once
// The change numbers of the user database. Every local write of a synced table stores the next
// number in its row's change_seq, so what a device has not sent yet is whatever stands above the
// number it last sent, whatever its clock said. The counter also holds the newest stamp
// (updated_at) the database has written or merged: the floor of the next stamp (sync_stamps.h).
//
// Both live in memory, one counter per client, shared by every repository over it. They are read
// from the database at first use and again whenever another connection (another process, or a
// second client in this one) has committed, which SQLite's data_version tells. A number is taken
// inside the write's own transaction: user-database transactions hold the write lock from BEGIN,
// so no other connection can take the same number before this one commits.
//
// Reading them back: the largest change_seq of any synced table (or sync_state.change_seq, the
// floor kept from before), and the largest of sync_state.newest_stamp and each table's updated_at
// at its largest change number. A local write's stamp is newer than every earlier local stamp,
// so a table's latest write holds its newest one; rows with number 1 (written before numbers
// existed, or merged from the server) and merges record their stamps in newest_stamp instead.

#include <cstdint>
#include <mutex>
#include <optional>

namespace kalamo::data {

class DatabaseClient;

class ChangeCounter {
 public:
  explicit ChangeCounter(DatabaseClient& db) : db_(db) {}

  // The next change number, for a write of a row stamped `stamp`; the newest stamp moves to it.
  // Must be called inside a transaction of the client (std::logic_error otherwise).
  std::int64_t next(std::int64_t stamp);

  // The largest number any committed or in-progress write of this client holds, read from the
  // database: a later write by anyone takes a larger one.
  std::int64_t written();

  // The newest stamp written or merged.
  std::int64_t newestStamp();

  // A merge wrote rows stamped up to `stamp` without numbering each as a local write: records
  // the newest stamp (and the counter's own, whose rows may have been overwritten) in sync_state.
  // Inside the merge's transaction.
  void recordMerged(std::int64_t stamp);

 private:
  struct Read {
    std::int64_t seq = 0;
    std::int64_t newest = 0;
  };
  Read readBack();
  void refreshIfStale();  // with mutex_ held

  DatabaseClient& db_;
  std::mutex mutex_;
  std::optional<std::int64_t> version_;  // data_version at the last read; none: never read
  std::int64_t seq_ = 0;
  std::int64_t newest_ = 0;
};

}  // namespace kalamo::data
