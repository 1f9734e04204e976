#include "data/sync/sync_repo.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <type_traits>
#include <utility>

#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/sync/collections.h"
#include "data/sync/sync_stamps.h"

namespace kalamo::data {

using nlohmann::json;

namespace {

constexpr std::int64_t kSeenKeptMs = 259'200'000;  // three days

// ---- Reading rows -------------------------------------------------------------------------------

std::int64_t integer(const json& row, const char* column) {
  return row.at(column).get<std::int64_t>();
}

std::string text(const json& row, const char* column) { return row.at(column).get<std::string>(); }

std::optional<std::int64_t> optInteger(const json& row, const char* column) {
  const json& v = row.at(column);
  return v.is_null() ? std::nullopt : std::optional(v.get<std::int64_t>());
}

std::optional<std::string> optText(const json& row, const char* column) {
  const json& v = row.at(column);
  return v.is_null() ? std::nullopt : std::optional(v.get<std::string>());
}

SyncStamp stampOf(const json& row) {
  return {integer(row, "updated_at"), optInteger(row, "deleted_at")};
}

// ---- Rows as records (a row read with SELECT *) ------------------------------------------------

SyncNote recordOf(const json& row, SyncNote*) {
  return {text(row, "id"),
          integer(row, "book"),
          integer(row, "chapter"),
          integer(row, "verse_start"),
          integer(row, "verse_end"),
          text(row, "body"),
          text(row, "kind"),
          optText(row, "event_date"),
          optText(row, "source"),
          integer(row, "created_at"),
          stampOf(row)};
}
SyncMark recordOf(const json& row, SyncMark*) {
  return {integer(row, "book"), integer(row, "chapter"), integer(row, "verse"),
          text(row, "style"),   text(row, "color"),      stampOf(row)};
}
SyncTextMark recordOf(const json& row, SyncTextMark*) {
  return {text(row, "id"),         integer(row, "book"),        integer(row, "chapter"),
          integer(row, "verse"),   text(row, "translation_id"), integer(row, "start_pos"),
          integer(row, "end_pos"), text(row, "quote"),          text(row, "style"),
          text(row, "color"),      optText(row, "line_style"),  stampOf(row)};
}
SyncInk recordOf(const json& row, SyncInk*) {
  return {
      text(row, "id"),   integer(row, "book"), integer(row, "chapter"),       integer(row, "verse"),
      text(row, "kind"), text(row, "color"),   row.at("width").get<double>(), text(row, "data"),
      stampOf(row)};
}
SyncPref recordOf(const json& row, SyncPref*) {
  return {text(row, "key"), text(row, "value"), stampOf(row)};
}
SyncPlan recordOf(const json& row, SyncPlan*) {
  return {text(row, "plan_id"), text(row, "started_on"), stampOf(row)};
}
SyncPlanDay recordOf(const json& row, SyncPlanDay*) {
  return {text(row, "plan_id"), integer(row, "day"), text(row, "read_on"), stampOf(row)};
}
SyncAttachment recordOf(const json& row, SyncAttachment*) {
  return {text(row, "id"),     text(row, "kind"),          text(row, "mime"),
          text(row, "name"),   integer(row, "size"),       optInteger(row, "duration_ms"),
          text(row, "sha256"), integer(row, "created_at"), stampOf(row)};
}

template <class Record>
Record rowAs(const json& row) {
  return recordOf(row, static_cast<Record*>(nullptr));
}

// "YYYY-MM-DD" of the UTC calendar day holding `ms`.
std::string utcIsoDate(std::int64_t ms) {
  using namespace std::chrono;
  const year_month_day day{floor<days>(sys_time<milliseconds>(milliseconds(ms)))};
  return isoDate(static_cast<int>(day.year()), static_cast<int>(static_cast<unsigned>(day.month())),
                 static_cast<int>(static_cast<unsigned>(day.day())));
}

// A preference that travels: an allowed key, and for "seen:" keys a day no earlier than
// `oldestSeenDay`.
bool travels(const std::string& key, const std::string& oldestSeenDay) {
  if (!SettingsRepo::isAllowedPrefKey(key)) return false;
  return !key.starts_with("seen:") || key.substr(5) >= oldestSeenDay;
}

// ---- Merging one list ---------------------------------------------------------------------------

// "UPDATE {table} SET change_seq = ? WHERE {a} = ? AND {b} = ?" over the collection's identity.
std::string numberingSql(const Collection& c) {
  std::string where;
  std::string_view rest = c.identity;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(", ");
    if (!where.empty()) where += " AND ";
    where += std::string(rest.substr(0, comma)) + " = ?";
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 2);
  }
  return "UPDATE " + std::string(c.table) + " SET change_seq = ? WHERE " + where;
}

Params prepend(std::int64_t first, const Params& rest) {
  json values = rest.toIpc();
  values.insert(values.begin(), first);
  return Params(std::move(values));
}

// Merges `records` one by one: reads the local row with `select` (bound with key(r)), writes the
// record with `upsert` (bound with values(r)) when there is none or it is older, and calls
// written(r, local row) after each write. Records stamped too far ahead of `now` are refused.
// A record from a file takes the next change number, as any local write; one from the server
// keeps the row's number (a new row takes 1, below every number a push has sent).
//
// Two devices may stamp one record alike (their stamps are hybrid, not unique). From a file the
// local copy wins such a tie; from the server, whose copy every other device holds, the server's
// copy wins when it differs, so that the devices cannot stay apart.
template <class Record, class Key, class Values, class RecordOf, class Written>
MergeCounts mergeList(const Collection& c, DatabaseClient& db, const std::vector<Record>& records,
                      const char* select, const char* upsert, Key key, Values values,
                      RecordOf recordOf, Written written, bool fromServer, std::int64_t now,
                      std::int64_t& newest) {
  MergeCounts counts;
  const std::string numbering = fromServer ? std::string() : numberingSql(c);
  for (const Record& r : records) {
    if (stampTooFarAhead(r.stamp.updatedAt, now)) {
      ++counts.refused;
      continue;
    }
    newest = std::max(newest, r.stamp.updatedAt);
    const auto local = db.get(select, key(r));
    if (local) {
      const std::int64_t localStamp = integer(*local, "updated_at");
      const bool tieTaken = fromServer && r.stamp.updatedAt == localStamp &&
                            values(recordOf(*local)).toIpc() != values(r).toIpc();
      if (r.stamp.updatedAt < localStamp || (r.stamp.updatedAt == localStamp && !tieTaken)) {
        ++counts.kept;
        continue;
      }
    }
    db.runCached(upsert, values(r));
    if (!fromServer) db.runCached(numbering, prepend(db.changes().next(r.stamp.updatedAt), key(r)));
    written(r, local);
    const bool wasLive = local && (*local)["deleted_at"].is_null();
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

constexpr auto kNothingMore = [](const auto&, const std::optional<json>&) {};

}  // namespace

SyncRepo::SyncRepo(DatabaseClient& db, Clock clock) : db_(db), clock_(std::move(clock)) {}

SyncFile SyncRepo::exportAll() { return exportWhere(0); }

LocalChanges SyncRepo::exportChanges(std::int64_t after) {
  const std::int64_t upTo = db_.changes().written();
  return {exportWhere(after), upTo};
}

SyncFile SyncRepo::exportWhere(std::int64_t after) {
  SyncFile file;
  const Params since{after};
  const std::int64_t now = clock_();
  file.exportedAt = now;

  const std::string oldestSeenDay = utcIsoDate(now - kSeenKeptMs);
  forEachList(file, [&](const Collection& c, auto& list) {
    using Record = typename std::decay_t<decltype(list)>::value_type;
    const std::string sql = "SELECT * FROM " + std::string(c.table) +
                            " WHERE change_seq > ? ORDER BY " + std::string(c.identity);
    for (const json& row : db_.all(sql, since)) {
      if constexpr (std::is_same_v<Record, SyncPref>)
        if (!travels(text(row, "key"), oldestSeenDay)) continue;
      list.push_back(rowAs<Record>(row));
    }
  });
  return file;
}

MergeReport SyncRepo::merge(const SyncFile& file, const MergeOptions& options) {
  NotesRepo notes(db_);
  const std::int64_t now = clock_();
  return db_.transaction([&] {
    std::int64_t newest = 0;
    std::int64_t conflicts = 0;
    MergeReport report;
    // A replaced body that differs is kept; when the note was live and changed after what the
    // other side had seen, it was this device's own edit: a conflict.
    const auto keepReplaced = [&](const SyncNote& r, const std::optional<json>& local) {
      if (!local || text(*local, "body") == r.body) return;
      notes.keepRevision(
          r.id, {text(*local, "body"), integer(*local, "updated_at"), now, options.device});
      if ((*local)["deleted_at"].is_null() &&
          (!options.confirmedUpTo || integer(*local, "change_seq") > *options.confirmedUpTo))
        ++conflicts;
    };
    report.notes = mergeList(
        kCollections[0], db_, file.notes, "SELECT * FROM notes WHERE id = ?",
        "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, kind, event_date, "
        "source, created_at, updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (id) DO UPDATE SET book = excluded.book, chapter = excluded.chapter, "
        "verse_start = excluded.verse_start, verse_end = excluded.verse_end, body = excluded.body, "
        "kind = excluded.kind, event_date = excluded.event_date, source = excluded.source, "
        "created_at = excluded.created_at, updated_at = excluded.updated_at, "
        "deleted_at = excluded.deleted_at",
        [](const SyncNote& r) { return Params{r.id}; },
        [](const SyncNote& r) {
          return Params{
              r.id,   r.book,      r.chapter, r.verseStart, r.verseEnd,        r.body,
              r.kind, r.eventDate, r.source,  r.createdAt,  r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncNote>,
        [&](const SyncNote& r, const std::optional<json>& local) {
          keepReplaced(r, local);
          if (local) notes.unindex(r.id);
          if (!r.stamp.deletedAt) notes.addToIndex(r.id, r.body, r.source);
        },
        options.fromServer, now, newest);
    report.notes.conflicts = conflicts;

    report.marks = mergeList(
        kCollections[1], db_, file.marks,
        "SELECT * FROM marks WHERE book = ? AND chapter = ? AND verse = ? "
        "AND style = ?",
        "INSERT INTO marks (book, chapter, verse, style, color, updated_at, deleted_at) VALUES "
        "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (book, chapter, verse, style) DO UPDATE SET "
        "color = excluded.color, updated_at = excluded.updated_at, deleted_at = "
        "excluded.deleted_at",
        [](const SyncMark& r) {
          return Params{r.book, r.chapter, r.verse, r.style};
        },
        [](const SyncMark& r) {
          return Params{r.book,  r.chapter,         r.verse,          r.style,
                        r.color, r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncMark>, kNothingMore, options.fromServer, now, newest);

    report.textMarks = mergeList(
        kCollections[2], db_, file.textMarks, "SELECT * FROM text_marks WHERE id = ?",
        "INSERT INTO text_marks (id, book, chapter, verse, translation_id, start_pos, end_pos, "
        "quote, style, color, line_style, updated_at, deleted_at) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
        "book = excluded.book, chapter = excluded.chapter, verse = excluded.verse, "
        "translation_id = excluded.translation_id, start_pos = excluded.start_pos, "
        "end_pos = excluded.end_pos, quote = excluded.quote, style = excluded.style, "
        "color = excluded.color, line_style = excluded.line_style, "
        "updated_at = excluded.updated_at, deleted_at = excluded.deleted_at",
        [](const SyncTextMark& r) { return Params{r.id}; },
        [](const SyncTextMark& r) {
          return Params{
              r.id,    r.book,  r.chapter, r.verse,     r.translationId,   r.start,          r.end,
              r.quote, r.style, r.color,   r.lineStyle, r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncTextMark>, kNothingMore, options.fromServer, now, newest);

    // Preferences that do not travel are left out before counting.
    std::vector<SyncPref> prefs;
    for (const SyncPref& p : file.prefs)
      if (SettingsRepo::isAllowedPrefKey(p.key)) prefs.push_back(p);
    report.prefs = mergeList(
        kCollections[3], db_, prefs, "SELECT * FROM settings WHERE key = ?",
        "INSERT INTO settings (key, value, updated_at, deleted_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT (key) DO UPDATE SET value = excluded.value, "
        "updated_at = excluded.updated_at, deleted_at = excluded.deleted_at",
        [](const SyncPref& r) { return Params{r.key}; },
        [](const SyncPref& r) {
          return Params{r.key, r.stamp.deletedAt ? std::string() : r.value, r.stamp.updatedAt,
                        r.stamp.deletedAt};
        },
        rowAs<SyncPref>, kNothingMore, options.fromServer, now, newest);

    report.plans = mergeList(
        kCollections[4], db_, file.plans, "SELECT * FROM plan_starts WHERE plan_id = ?",
        "INSERT INTO plan_starts (plan_id, started_on, updated_at, deleted_at) VALUES "
        "(?, ?, ?, ?) ON CONFLICT (plan_id) DO UPDATE SET started_on = excluded.started_on, "
        "updated_at = excluded.updated_at, deleted_at = excluded.deleted_at",
        [](const SyncPlan& r) { return Params{r.planId}; },
        [](const SyncPlan& r) {
          return Params{r.planId, r.startedOn, r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncPlan>, kNothingMore, options.fromServer, now, newest);

    report.planDays = mergeList(
        kCollections[5], db_, file.planDays,
        "SELECT * FROM plan_reads WHERE plan_id = ? AND day = ?",
        "INSERT INTO plan_reads (plan_id, day, read_on, updated_at, deleted_at) VALUES "
        "(?, ?, ?, ?, ?) ON CONFLICT (plan_id, day) DO UPDATE SET read_on = excluded.read_on, "
        "updated_at = excluded.updated_at, deleted_at = excluded.deleted_at",
        [](const SyncPlanDay& r) {
          return Params{r.planId, r.day};
        },
        [](const SyncPlanDay& r) {
          return Params{r.planId, r.day, r.readOn, r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncPlanDay>, kNothingMore, options.fromServer, now, newest);

    // uploaded_at is this device's own state: a new row starts without it, an overwrite keeps it.
    report.attachments = mergeList(
        kCollections[6], db_, file.attachments, "SELECT * FROM attachments WHERE id = ?",
        "INSERT INTO attachments (id, kind, mime, name, size, duration_ms, sha256, created_at, "
        "updated_at, deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE "
        "SET kind = excluded.kind, mime = excluded.mime, name = excluded.name, "
        "size = excluded.size, duration_ms = excluded.duration_ms, sha256 = excluded.sha256, "
        "created_at = excluded.created_at, updated_at = excluded.updated_at, "
        "deleted_at = excluded.deleted_at",
        [](const SyncAttachment& r) { return Params{r.id}; },
        [](const SyncAttachment& r) {
          return Params{r.id,
                        r.kind,
                        r.mime,
                        r.name,
                        r.size,
                        r.durationMs,
                        r.sha256,
                        r.createdAt,
                        r.stamp.updatedAt,
                        r.stamp.deletedAt};
        },
        rowAs<SyncAttachment>, kNothingMore, options.fromServer, now, newest);

    report.inks = mergeList(
        kCollections[7], db_, file.inks, "SELECT * FROM ink_strokes WHERE id = ?",
        "INSERT INTO ink_strokes (id, book, chapter, verse, kind, color, width, data, updated_at, "
        "deleted_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (id) DO UPDATE SET "
        "book = excluded.book, chapter = excluded.chapter, verse = excluded.verse, "
        "kind = excluded.kind, color = excluded.color, width = excluded.width, "
        "data = excluded.data, updated_at = excluded.updated_at, deleted_at = excluded.deleted_at",
        [](const SyncInk& r) { return Params{r.id}; },
        [](const SyncInk& r) {
          return Params{r.id,    r.book,  r.chapter, r.verse,           r.kind,
                        r.color, r.width, r.data,    r.stamp.updatedAt, r.stamp.deletedAt};
        },
        rowAs<SyncInk>, kNothingMore, options.fromServer, now, newest);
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
