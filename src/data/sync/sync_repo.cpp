#include "data/sync/sync_repo.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/sync/collections.h"
#include "data/sync/sync_stamps.h"
#include "data/sync/sync_writer.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr std::int64_t kSeenKeptMs = 259'200'000;  // three days
// A merge of more records than this runs with a page cache of kLargeMergeCacheKiB.
constexpr std::size_t kLargeMergeRecords = 2'000;
constexpr int kLargeMergeCacheKiB = 256 * 1024;

// ---- Rows as records ---------------------------------------------------------------------------
// Each record type's columns, in the order recordOf reads them and paramsOf binds them; the stamp
// comes last. keyOf binds the collection's identity.

std::int64_t integer(const json& row, const char* column) {
  // Throws when the column was not selected or holds NULL, so nullable columns must go through the
  // opt readers below.
  return row.at(column).get<std::int64_t>();
}

SyncStamp stampAt(const host::Row& row, int column) {
  return {row.integer(column), row.optInteger(column + 1)};
}

const char* columnsOf(SyncNote*) {
  return "id, book, chapter, verse_start, verse_end, body, kind, event_date, source, created_at, "
         "updated_at, deleted_at";
}
SyncNote recordOf(const host::Row& row, SyncNote*) {
  return {row.text(0), row.integer(1), row.integer(2), row.integer(3), row.integer(4),  row.text(5),
          row.text(6), row.optText(7), row.optText(8), row.integer(9), stampAt(row, 10)};
}
std::vector<Param> paramsOf(const SyncNote& r) {
  return {r.id,   r.book,      r.chapter, r.verseStart, r.verseEnd,        r.body,
          r.kind, r.eventDate, r.source,  r.createdAt,  r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncNote& r) { return {r.id}; }

const char* columnsOf(SyncMark*) {
  return "book, chapter, verse, style, color, updated_at, deleted_at";
}
SyncMark recordOf(const host::Row& row, SyncMark*) {
  return {row.integer(0), row.integer(1), row.integer(2),
          row.text(3),    row.text(4),    stampAt(row, 5)};
}
std::vector<Param> paramsOf(const SyncMark& r) {
  return {r.book, r.chapter, r.verse, r.style, r.color, r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncMark& r) { return {r.book, r.chapter, r.verse, r.style}; }

const char* columnsOf(SyncTextMark*) {
  return "id, book, chapter, verse, translation_id, start_pos, end_pos, quote, style, color, "
         "line_style, updated_at, deleted_at";
}
SyncTextMark recordOf(const host::Row& row, SyncTextMark*) {
  return {row.text(0), row.integer(1), row.integer(2),  row.integer(3),
          row.text(4), row.integer(5), row.integer(6),  row.text(7),
          row.text(8), row.text(9),    row.optText(10), stampAt(row, 11)};
}
std::vector<Param> paramsOf(const SyncTextMark& r) {
  return {r.id,    r.book,  r.chapter, r.verse,     r.translationId,   r.start,          r.end,
          r.quote, r.style, r.color,   r.lineStyle, r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncTextMark& r) { return {r.id}; }

const char* columnsOf(SyncInk*) {
  return "id, book, chapter, verse, kind, color, width, data, updated_at, deleted_at";
}
SyncInk recordOf(const host::Row& row, SyncInk*) {
  return {row.text(0), row.integer(1), row.integer(2), row.integer(3), row.text(4),
          row.text(5), row.real(6),    row.text(7),    stampAt(row, 8)};
}
std::vector<Param> paramsOf(const SyncInk& r) {
  return {r.id,    r.book,  r.chapter, r.verse,           r.kind,
          r.color, r.width, r.data,    r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncInk& r) { return {r.id}; }

const char* columnsOf(SyncPref*) { return "key, value, updated_at, deleted_at"; }
SyncPref recordOf(const host::Row& row, SyncPref*) {
  return {row.text(0), row.text(1), stampAt(row, 2)};
}
// A preference written as a tombstone keeps the empty text.
std::vector<Param> paramsOf(const SyncPref& r) {
  return {r.key, r.stamp.deletedAt ? std::string() : r.value, r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncPref& r) { return {r.key}; }

const char* columnsOf(SyncPlan*) { return "plan_id, started_on, updated_at, deleted_at"; }
SyncPlan recordOf(const host::Row& row, SyncPlan*) {
  return {row.text(0), row.text(1), stampAt(row, 2)};
}
std::vector<Param> paramsOf(const SyncPlan& r) {
  return {r.planId, r.startedOn, r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncPlan& r) { return {r.planId}; }

const char* columnsOf(SyncPlanDay*) { return "plan_id, day, read_on, updated_at, deleted_at"; }
SyncPlanDay recordOf(const host::Row& row, SyncPlanDay*) {
  return {row.text(0), row.integer(1), row.text(2), stampAt(row, 3)};
}
std::vector<Param> paramsOf(const SyncPlanDay& r) {
  return {r.planId, r.day, r.readOn, r.stamp.updatedAt, r.stamp.deletedAt};
}
Params keyOf(const SyncPlanDay& r) { return {r.planId, r.day}; }

const char* columnsOf(SyncAttachment*) {
  return "id, kind, mime, name, size, duration_ms, sha256, created_at, updated_at, deleted_at";
}
SyncAttachment recordOf(const host::Row& row, SyncAttachment*) {
  return {row.text(0),       row.text(1), row.text(2),    row.text(3),    row.integer(4),
          row.optInteger(5), row.text(6), row.integer(7), stampAt(row, 8)};
}
std::vector<Param> paramsOf(const SyncAttachment& r) {
  return {r.id,
          r.kind,
          r.mime,
          r.name,
          r.size,
          r.durationMs,
          r.sha256,
          r.createdAt,
          r.stamp.updatedAt,
          r.stamp.deletedAt};
}
Params keyOf(const SyncAttachment& r) { return {r.id}; }

template <class Record>
Record rowAs(const host::Row& row) {
  return recordOf(row, static_cast<Record*>(nullptr));
}

template <class Record>
std::string columnsOf() {
  return columnsOf(static_cast<Record*>(nullptr));
}

// A local row met by the merge: the record and its change number.
template <class Record>
struct Local {
  Record record;
  std::int64_t changeSeq = 0;
};

// The row `select` (over columnsOf<Record>() and change_seq) finds for `key`, if any.
template <class Record>
std::optional<Local<Record>> readLocal(DatabaseClient& db, const std::string& select,
                                       const Params& key) {
  std::optional<Local<Record>> local;
  db.each(select, key, [&local](const host::Row& row) {
    local = Local<Record>{rowAs<Record>(row), row.integer(row.columns() - 1)};
  });
  return local;
}

// Calls fn(record) for the rows of collection `c` changed after `after`, in identity order.
template <class Record, class Fn>
void eachChanged(DatabaseClient& db, const Collection& c, std::int64_t after, Fn&& fn) {
  const std::string sql = "SELECT " + columnsOf<Record>() + " FROM " + std::string(c.table) +
                          " WHERE change_seq > ? ORDER BY " + std::string(c.identity);
  db.each(sql, {after}, [&fn](const host::Row& row) { fn(rowAs<Record>(row)); });
}

// "YYYY-MM-DD" of the UTC calendar day holding `ms`.
std::string utcIsoDate(std::int64_t ms) {
  using namespace std::chrono;
  // floor rounds toward the earlier day even for negative times, so one millisecond before the
  // epoch belongs to the day before it; a truncating cast would give the epoch day.
  const year_month_day day{floor<days>(sys_time<milliseconds>(milliseconds(ms)))};
  // The month and day types convert explicitly to unsigned only, hence the two casts.
  return isoDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

// A preference that travels: an allowed key, and for "seen:" keys a day no earlier than
// `oldestSeenDay`.
bool travels(const std::string& key, const std::string& oldestSeenDay) {
  if (!SettingsRepo::isAllowedPrefKey(key)) return false;
  // The day starts after the five characters of "seen:". ISO dates sort as text in calendar order,
  // so a plain string comparison is enough; the oldest day itself still travels, the day before it
  // does not.
  return !key.starts_with("seen:") || key.substr(5) >= oldestSeenDay;
}

// ---- Merging one list ---------------------------------------------------------------------------

// The column names of a list "a, b, c".
std::vector<std::string> columnList(std::string_view list) {
  std::vector<std::string> names;
  while (!list.empty()) {
    const std::size_t comma = list.find(", ");
    names.emplace_back(list.substr(0, comma));
    list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 2);
  }
  return names;
}

// "{a} = ? AND {b} = ?" over the collection's identity columns.
std::string identityWhere(const Collection& c) {
  std::string where;
  for (const std::string& column : columnList(c.identity))
    where += (where.empty() ? "" : " AND ") + column + " = ?";
  return where;
}

// The write of one record over its row, inserted or overwritten in every column the record
// carries (a column it does not carry, such as an attachment's upload marker, stays as it is);
// `numbered`: the row also takes the change number bound after the record's values.
std::string upsertSql(const Collection& c, const std::string& columns, bool numbered) {
  std::vector<std::string> written = columnList(columns);
  if (numbered) written.emplace_back("change_seq");
  const std::vector<std::string> identity = columnList(c.identity);
  std::string names, marks, set;
  for (const std::string& column : written) {
    names += (names.empty() ? "" : ", ") + column;
    marks += marks.empty() ? "?" : ", ?";
    if (std::find(identity.begin(), identity.end(), column) == identity.end())
      set += (set.empty() ? "" : ", ") + column + " = excluded." + column;
  }
  return "INSERT INTO " + std::string(c.table) + " (" + names + ") VALUES (" + marks +
         ") ON CONFLICT (" + std::string(c.identity) + ") DO UPDATE SET " + set;
}

// Merges `records` one by one: reads the local row by the collection's identity, writes the
// record when there is none or it is older, and calls written(r, local row) after each write.
// Records stamped too far ahead of `now` are refused.
// A record from a file takes the next change number, as any local write; one from the server
// keeps the row's number (a new row takes 1, below every number a push has sent).
//
// Two devices may stamp one record alike (their stamps are hybrid, not unique). From a file the
// local copy wins such a tie; from the server, whose copy every other device holds, the server's
// copy wins when it differs, so that the devices cannot stay apart.
template <class Record, class Written>
MergeCounts mergeList(const Collection& c, DatabaseClient& db, const std::vector<Record>& records,
                      Written written, bool fromServer, std::int64_t now, std::int64_t& newest) {
  const std::string columns = columnsOf<Record>();
  const std::string select = "SELECT " + columns + ", change_seq FROM " + std::string(c.table) +
                             " WHERE " + identityWhere(c);
  const std::string upsert = upsertSql(c, columns, !fromServer);
  MergeCounts counts;
  for (const Record& r : records) {
    if (stampTooFarAhead(r.stamp.updatedAt, now)) {
      ++counts.refused;
      continue;
    }
    newest = std::max(newest, r.stamp.updatedAt);
    const std::optional<Local<Record>> local = readLocal<Record>(db, select, keyOf(r));
    std::vector<Param> values = paramsOf(r);
    if (local) {
      const std::int64_t localStamp = local->record.stamp.updatedAt;
      const bool tieTaken = fromServer && r.stamp.updatedAt == localStamp &&
                            Params(paramsOf(local->record)).toIpc() != Params(values).toIpc();
      if (r.stamp.updatedAt < localStamp || (r.stamp.updatedAt == localStamp && !tieTaken)) {
        ++counts.kept;
        continue;
      }
    }
    if (!fromServer) values.emplace_back(db.changes().next(r.stamp.updatedAt));
    db.runCached(upsert, Params(std::move(values)));
    written(r, local);
    const bool wasLive = local && !local->record.stamp.deletedAt;
    if (r.stamp.deletedAt && !wasLive) continue;  // gone here already, or never here
    if (!local) {
      ++counts.added;
    } else {
      ++counts.updated;
      if (r.stamp.deletedAt) ++counts.deleted;
    }
  }
  return counts;
}

constexpr auto kNothingMore = [](const auto&, const auto&) {};

// The note search index rows a merge changes, written once its notes are in: the index row of
// every live note written (noteIndexText of its body and source), none for a tombstone. A
// statement that SQLite runs under a statement savepoint makes the full-text table write out
// what it holds in memory, so index rows written one by one between the note writes cost a
// flush each; written together at the end they go out at once.
class IndexChanges {
 public:
  explicit IndexChanges(DatabaseClient& db) : db_(db) {}

  // `r` was just written; `indexedBefore`: its note was live here before, with an index row.
  void note(const SyncNote& r, bool indexedBefore) {
    std::int64_t seq = 0;
    db_.each("SELECT seq FROM notes WHERE id = ?", {r.id},
             [&seq](const host::Row& row) { seq = row.integer(0); });
    auto [it, first] = rows_.try_emplace(seq);
    if (first) {
      order_.push_back(seq);
      it->second.indexedBefore = indexedBefore;
    }
    it->second.text =
        r.stamp.deletedAt ? std::nullopt : std::optional(noteIndexText(r.body, r.source));
  }

  void write() {
    for (std::int64_t seq : order_)
      if (rows_[seq].indexedBefore) db_.runCached("DELETE FROM notes_fts WHERE rowid = ?", {seq});
    for (std::int64_t seq : order_)
      if (const auto& text = rows_[seq].text)
        db_.runCached("INSERT INTO notes_fts (rowid, body) VALUES (?, ?)", {seq, *text});
  }

 private:
  struct Row {
    bool indexedBefore = false;
    std::optional<std::string> text;
  };
  DatabaseClient& db_;
  std::vector<std::int64_t> order_;
  std::unordered_map<std::int64_t, Row> rows_;
};

}  // namespace

SyncRepo::SyncRepo(DatabaseClient& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

SyncFile SyncRepo::exportAll() { return exportWhere(0); }

LocalChanges SyncRepo::exportChanges(std::int64_t after) {
  const std::int64_t upTo = changeCounter();
  return {exportWhere(after), upTo};
}

std::int64_t SyncRepo::changeCounter() { return db_.changes().written(); }

SyncFile SyncRepo::exportWhere(std::int64_t after) {
  SyncFile file;
  const std::int64_t now = clock_();
  file.exportedAt = now;
  const std::string oldestSeenDay = utcIsoDate(now - kSeenKeptMs);
  forEachList(file, [&](const Collection& c, auto& list) {
    using Record = typename std::decay_t<decltype(list)>::value_type;
    eachChanged<Record>(db_, c, after, [&](Record&& r) {
      if constexpr (std::is_same_v<Record, SyncPref>)
        if (!travels(r.key, oldestSeenDay)) return;
      list.push_back(std::move(r));
    });
  });
  return file;
}

WrittenExport SyncRepo::writeAll(std::string& out) {
  WrittenExport written;
  written.upTo = changeCounter();
  const std::int64_t now = clock_();
  const std::string oldestSeenDay = utcIsoDate(now - kSeenKeptMs);
  SyncFileWriter writer(out, now);
  SyncFile types;  // its empty lists name the record type of each collection
  for (const Collection* listed : inDocumentOrder()) {
    forEachList(types, [&](const Collection& c, auto& list) {
      using Record = typename std::decay_t<decltype(list)>::value_type;
      if (&c != listed) return;
      writer.beginList(c.name);
      eachChanged<Record>(db_, c, 0, [&](Record&& r) {
        if constexpr (std::is_same_v<Record, SyncPref>)
          if (!travels(r.key, oldestSeenDay)) return;
        const bool live = !r.stamp.deletedAt;
        if constexpr (std::is_same_v<Record, SyncNote>) written.liveNotes += live;
        if constexpr (std::is_same_v<Record, SyncMark> || std::is_same_v<Record, SyncTextMark>)
          written.liveMarks += live;
        writer.add(r);
      });
      writer.endList();
    });
  }
  writer.finish();
  return written;
}

MergeReport SyncRepo::merge(const SyncFile& file, const MergeOptions& options) {
  NotesRepo notes(db_);
  const std::int64_t now = clock_();
  // A merge of many records touches far more pages than SQLite keeps by default (2 MB); once
  // its page cache is full it writes pages out to the log and writes them again as later
  // records change them, so that a large file's merge spends most of its time writing. The
  // cache grows for the merge alone and gives its memory back after.
  const bool large = recordCount(file) > kLargeMergeRecords;
  if (large) db_.exec("PRAGMA cache_size = -" + std::to_string(kLargeMergeCacheKiB));
  struct RestoreCache {
    DatabaseClient& db;
    bool large;
    ~RestoreCache() {
      if (!large) return;
      try {
        db.exec("PRAGMA cache_size = -2000");
      } catch (...) {
        // The default cache only matters for memory; a failure here changes no data.
      }
    }
  } restore{db_, large};
  return db_.transaction([&] {
    std::int64_t newest = 0;
    std::int64_t conflicts = 0;
    MergeReport report;
    IndexChanges index(db_);
    // A replaced body that differs is kept; when the note was live and changed after what the
    // other side had seen, it was this device's own edit: a conflict.
    const auto keepReplaced = [&](const SyncNote& r, const std::optional<Local<SyncNote>>& local) {
      if (!local || local->record.body == r.body) return;
      notes.keepRevision(r.id,
                         {local->record.body, local->record.stamp.updatedAt, now, options.device});
      if (!local->record.stamp.deletedAt &&
          (!options.confirmedUpTo || local->changeSeq > *options.confirmedUpTo))
        ++conflicts;
    };
    report.notes = mergeList(
        kCollections[0], db_, file.notes,
        [&](const SyncNote& r, const std::optional<Local<SyncNote>>& local) {
          keepReplaced(r, local);
          index.note(r, local && !local->record.stamp.deletedAt);
        },
        options.fromServer, now, newest);
    report.notes.conflicts = conflicts;
    index.write();

    report.marks =
        mergeList(kCollections[1], db_, file.marks, kNothingMore, options.fromServer, now, newest);
    report.textMarks = mergeList(kCollections[2], db_, file.textMarks, kNothingMore,
                                 options.fromServer, now, newest);
    // Preferences that do not travel are left out before counting.
    std::vector<SyncPref> prefs;
    for (const SyncPref& p : file.prefs)
      if (SettingsRepo::isAllowedPrefKey(p.key)) prefs.push_back(p);
    report.prefs =
        mergeList(kCollections[3], db_, prefs, kNothingMore, options.fromServer, now, newest);
    report.plans =
        mergeList(kCollections[4], db_, file.plans, kNothingMore, options.fromServer, now, newest);
    report.planDays = mergeList(kCollections[5], db_, file.planDays, kNothingMore,
                                options.fromServer, now, newest);
    // uploaded_at is this device's own state: a new row starts without it, an overwrite keeps it.
    report.attachments = mergeList(kCollections[6], db_, file.attachments, kNothingMore,
                                   options.fromServer, now, newest);
    report.inks =
        mergeList(kCollections[7], db_, file.inks, kNothingMore, options.fromServer, now, newest);
    db_.changes().recordMerged(newest);
    return report;
  });
}

std::int64_t SyncRepo::fileExportedUpTo() {
  return integer(*db_.get("SELECT file_seq FROM sync_state"), "file_seq");
}

void SyncRepo::noteFileExport(std::int64_t upTo) {
  db_.run("UPDATE sync_state SET file_seq = MAX(file_seq, ?)", {upTo});
}

}  // namespace kalamo::data
