#pragma once
// A pack database under construction. Everything is written into a temporary file beside the
// target inside one transaction; commit() moves the finished file into place with a rename, so a
// reader never sees a half-written pack and a failed build leaves the previous pack untouched.
// Destroying an uncommitted PackDatabase deletes the temporary file.

#include <filesystem>
#include <string>

#include "pack/writer/statement.h"

struct sqlite3;

namespace kalamo::pack {

class PackDatabase {
 public:
  // Starts an empty pack that will replace `target`.
  explicit PackDatabase(std::filesystem::path target);
  // Starts from a copy of the existing pack `target` (to add or replace tables in it).
  static PackDatabase amend(std::filesystem::path target);
  ~PackDatabase();
  PackDatabase(const PackDatabase&) = delete;
  PackDatabase& operator=(const PackDatabase&) = delete;
  PackDatabase(PackDatabase&& other) noexcept;
  PackDatabase& operator=(PackDatabase&&) = delete;

  void exec(const std::string& sql);
  Statement prepare(const std::string& sql);
  sqlite3* handle() const { return db_; }
  const std::filesystem::path& target() const { return target_; }

  // Ends the transaction, closes the file, flushes it to disk and renames it over the target.
  void commit();

 private:
  PackDatabase(std::filesystem::path target, bool copyExisting);
  void close() noexcept;

  std::filesystem::path target_;
  std::filesystem::path temp_;
  sqlite3* db_ = nullptr;
  bool committed_ = false;
};

}  // namespace kalamo::pack
