// parseSyncFile and the merge on any bytes, over a real migrated user database in a temporary
// data directory. A document is either refused with a SyncFileError and nothing is written, or
// merged whole: the note search index stays in step, and merging it again changes nothing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "data/db/migration_runner.h"
#include "data/sync/sync_repo.h"
#include "fuzz_check.h"
#include "support/temp_dir.h"

namespace {

using namespace kalamo;

struct Database {
  testing::TempDir dir;
  testing::ScopedEnv env{"KALAMO_DATA_DIR", dir.path().string()};
  host::Databases databases;
  std::unique_ptr<data::DatabaseClient> db = data::DatabaseClient::openUser(databases);
  Database() { data::runMigrations(*db); }

  std::int64_t count(const char* sql) { return db->get(sql)->begin()->get<std::int64_t>(); }
  std::int64_t rows() {
    return count(
        "SELECT (SELECT count(*) FROM notes) + (SELECT count(*) FROM notes_fts) + "
        "(SELECT count(*) FROM marks) + (SELECT count(*) FROM text_marks) + "
        "(SELECT count(*) FROM ink_strokes) + (SELECT count(*) FROM settings) + "
        "(SELECT count(*) FROM plan_starts) + (SELECT count(*) FROM plan_reads) + "
        "(SELECT count(*) FROM attachments)");
  }
  void clear() {
    db->exec(
        "DELETE FROM notes_fts; DELETE FROM notes; DELETE FROM marks; DELETE FROM text_marks; "
        "DELETE FROM ink_strokes; DELETE FROM settings; DELETE FROM plan_starts; "
        "DELETE FROM plan_reads; DELETE FROM attachments;");
  }
};

bool onlyKept(const data::MergeReport& r) {
  for (const data::MergeCounts* c :
       {&r.notes, &r.marks, &r.textMarks, &r.prefs, &r.plans, &r.planDays, &r.attachments, &r.inks})
    if (c->added || c->updated || c->deleted) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  static Database database;
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  data::SyncFile file;
  try {
    file = data::parseSyncFile(text);
  } catch (const data::SyncFileError&) {
    FUZZ_CHECK(database.rows() == 0);  // refused before anything was written
    return 0;
  }
  data::SyncRepo sync(*database.db, [] { return std::int64_t{1'750'000'000'000}; });
  sync.merge(file);  // a checked document always merges; an exception here is a finding
  FUZZ_CHECK(database.count("SELECT count(*) FROM notes_fts") ==
             database.count("SELECT count(*) FROM notes WHERE deleted_at IS NULL"));
  FUZZ_CHECK(onlyKept(sync.merge(file)));
  // What was merged exports as a document this program reads back.
  FUZZ_CHECK(data::recordCount(data::parseSyncFile(data::syncFileText(sync.exportAll()))) <=
             data::recordCount(file));
  database.clear();
  return 0;
}
