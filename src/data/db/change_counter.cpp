/*
 * Hands out change numbers and tracks the newest stamp from memory, querying the tables only when
 * that copy may be out of date. next, newestStamp and recordMerged first pass through
 * refreshIfStale, which compares data_version and calls readBack; written skips that test and asks
 * the database directly. next stores nothing itself: its caller must put the number in the row
 * within the same transaction, since that is where a later read back finds it. seq_ and newest_
 * only ever grow, and mutex_ guards them together with version_.
 */
#include "data/db/change_counter.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "data/db/database_client.h"

namespace kalamo::data {

namespace {

// Every table with a change_seq column.
constexpr std::array<std::string_view, 8> kNumberedTables = {
    "notes",       "marks",      "settings",    "text_marks",
    "plan_starts", "plan_reads", "attachments", "ink_strokes"};

// Builds one SELECT whose outer MAX calls take many arguments. That form of MAX gives NULL if one
// argument is NULL, so COALESCE turns an empty table into 0 instead of spoiling the whole result.
// With sync_state at (5, 600) and notes topped by number 7 stamped 500, the other tables being
// empty, the result is seq 7 and newest 600.
std::string readBackSql() {
  std::string seq = "(SELECT change_seq FROM sync_state)";
  std::string newest = "(SELECT newest_stamp FROM sync_state)";
  for (std::string_view table : kNumberedTables) {
    const std::string t(table);
    seq += ", (SELECT COALESCE(MAX(change_seq), 0) FROM " + t + ")";
    // When a table's largest number is 1, the last condition leaves no rows and the table counts
    // as 0; its stamps are then covered by sync_state.newest_stamp.
    newest += ", (SELECT COALESCE(MAX(updated_at), 0) FROM " + t +
              " WHERE change_seq = (SELECT MAX(change_seq) FROM " + t + ") AND change_seq > 1)";
  }
  return "SELECT MAX(" + seq + ") AS seq, MAX(" + newest + ") AS newest";
}

}  // namespace

ChangeCounter::Read ChangeCounter::readBack() {
  static const std::string sql = readBackSql();
  const auto row = db_.get(sql);
  // The zeros of an empty Read are harmless to the callers that merge it with std::max: the values
  // in memory stay.
  if (!row) return {};
  return {row->at("seq").get<std::int64_t>(), row->at("newest").get<std::int64_t>()};
}

void ChangeCounter::refreshIfStale() {
  // The version is taken before the numbers. If another connection commits between the two reads,
  // the older version is what gets stored, so the next call sees a difference and reads again; in
  // the opposite order that commit would go unnoticed.
  const std::int64_t version = db_.dataVersion();
  if (version_ == version) return;
  const Read read = readBack();
  // Numbers this client handed out in a transaction that rolled back are never taken again.
  seq_ = std::max(seq_, read.seq);
  newest_ = std::max(newest_, read.newest);
  // Stored last, so a readBack that throws leaves the counter stale and the next call tries again.
  version_ = version;
}

std::int64_t ChangeCounter::next(std::int64_t stamp) {
  if (!db_.inTransaction())
    throw std::logic_error("Número de alteração pedido fora de uma transação");
  std::lock_guard lock(mutex_);
  refreshIfStale();
  // A stamp older than the newest leaves it alone: with newest_ 900 and seq_ 41, next(850) keeps
  // 900 and returns 42.
  newest_ = std::max(newest_, stamp);
  return ++seq_;
}

std::int64_t ChangeCounter::written() {
  std::lock_guard lock(mutex_);
  // Read without looking at data_version, which does not move for this connection's own writes.
  // The result is read.seq and not seq_, because seq_ may include numbers lost to a rollback: with
  // seq_ at 12 and 10 in the database, this returns 10 while the next number is still 13.
  const Read read = readBack();
  seq_ = std::max(seq_, read.seq);
  return read.seq;
}

std::int64_t ChangeCounter::newestStamp() {
  std::lock_guard lock(mutex_);
  refreshIfStale();
  return newest_;
}

void ChangeCounter::recordMerged(std::int64_t stamp) {
  std::lock_guard lock(mutex_);
  refreshIfStale();
  newest_ = std::max(newest_, stamp);
  // Saving seq_ matters when a merge replaces the row that held the largest number. If that row
  // held 20 and the tables now reach only 17, sync_state still answers 20 and no number is given
  // out twice. MAX in the statement keeps either column from moving backwards.
  db_.run(
      "UPDATE sync_state SET change_seq = MAX(change_seq, ?), newest_stamp = MAX(newest_stamp, ?)",
      {seq_, newest_});
}

}  // namespace kalamo::data
