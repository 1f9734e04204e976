#pragma once
// Shared set-up for the host tests: a fresh data directory named by KALAMO_DATA_DIR, and small
// helpers to write SQLite files and plain files into it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace kalamo::testing {

// Writes a SQLite database at `file` built by `sql`.
inline void make_database(const std::filesystem::path& file, const std::string& sql) {
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  if (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string message = sqlite3_errmsg(db);
    sqlite3_close(db);
    throw std::runtime_error(message);
  }
  sqlite3_close(db);
}

inline void write_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A test whose data directory is a fresh temporary folder (the folder "data" inside it, not yet
// created, so tests can see what the commands create).
class DataDirTest : public ::testing::Test {
 protected:
  DataDirTest() : data_(tmp_ / "data"), env_("KALAMO_DATA_DIR", data_.string()) {}

  const std::filesystem::path& data() const { return data_; }
  std::filesystem::path packs() const { return data_ / "packs"; }
  std::filesystem::path private_packs() const { return data_ / "packs-private"; }

  TempDir tmp_;

 private:
  std::filesystem::path data_;
  ScopedEnv env_;
};

}  // namespace kalamo::testing
