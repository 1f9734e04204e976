/*
 * Builds a SQLite file under a temporary name and swaps it over the target only at commit. The
 * constructor sets up that file and opens one transaction, callers write through exec() and
 * prepare(), and commit() closes, flushes and renames. Statements from prepare() must be destroyed
 * before commit(), and committed_ tells the destructor whether cleanup is still due.
 */
#include "pack/writer/pack_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <stdexcept>
#include <utility>

namespace kalamo::pack {

namespace fs = std::filesystem;

namespace {

// Staying in the target's directory keeps the rename within one filesystem; for /out/a.db and
// process 42 this gives /out/a.db.tmp-42.
fs::path tempPathFor(const fs::path& target) {
  return target.parent_path() / (target.filename().string() + ".tmp-" + std::to_string(::getpid()));
}

void flushToDisk(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PackDatabase::PackDatabase(fs::path target) : PackDatabase(std::move(target), false) {}

PackDatabase PackDatabase::amend(fs::path target) { return PackDatabase(std::move(target), true); }

PackDatabase::PackDatabase(fs::path target, bool copyExisting)
    : target_(std::move(target)), temp_(tempPathFor(target_)) {
  std::error_code ec;
  if (!target_.parent_path().empty()) fs::create_directories(target_.parent_path(), ec);
  // A leftover file of the same name would make copy_file fail, or would bring its old tables into
  // a fresh build.
  fs::remove(temp_, ec);
  if (copyExisting) {
    if (!fs::is_regular_file(target_))
      throw std::runtime_error("Pacote não encontrado: " + target_.string());
    fs::copy_file(target_, temp_, ec);
    if (ec)
      throw std::runtime_error("Não foi possível copiar o pacote " + target_.string() + ": " +
                               ec.message());
  }
  if (sqlite3_open_v2(temp_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite can return a handle even when opening fails; its message is copied before close()
    // releases it.
    const std::string message = db_ ? sqlite3_errmsg(db_) : "sem memória";
    close();
    throw std::runtime_error("Não foi possível criar o pacote " + temp_.string() + ": " + message);
  }
  // The file is private until the rename, so durability comes from one fsync at the end.
  exec("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA locking_mode = EXCLUSIVE;");
  exec("BEGIN");
}

// The source is marked committed, so its destructor leaves alone the temporary file that now
// belongs to this object.
PackDatabase::PackDatabase(PackDatabase&& other) noexcept
    : target_(std::move(other.target_)),
      temp_(std::move(other.temp_)),
      db_(std::exchange(other.db_, nullptr)),
      committed_(std::exchange(other.committed_, true)) {}

PackDatabase::~PackDatabase() {
  if (committed_) return;
  close();
  std::error_code ec;
  fs::remove(temp_, ec);
}

void PackDatabase::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : sqlite3_errmsg(db_);
    sqlite3_free(error);
    throw std::runtime_error("Erro do SQLite ao gravar o pacote (" + sql + "): " + message);
  }
}

Statement PackDatabase::prepare(const std::string& sql) { return Statement(db_, sql); }

void PackDatabase::commit() {
  exec("COMMIT");
  // A statement still open would keep the file locked after the rename.
  if (sqlite3_close(db_) != SQLITE_OK)
    throw std::runtime_error("Pacote com comandos ainda abertos: " + target_.string());
  db_ = nullptr;
  flushToDisk(temp_);
  std::error_code ec;
  fs::rename(temp_, target_, ec);
  if (ec)
    throw std::runtime_error("Não foi possível gravar o pacote " + target_.string() + ": " +
                             ec.message());
  committed_ = true;
  // The rename changes the directory, which needs its own sync.
  if (!target_.parent_path().empty()) flushToDisk(target_.parent_path());
}

// Unlike sqlite3_close in commit(), the v2 call accepts statements still open and defers the
// release until they are finalized.
void PackDatabase::close() noexcept {
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

}  // namespace kalamo::pack
