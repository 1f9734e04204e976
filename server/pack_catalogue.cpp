/*
 * Turns a folder of SQLite files into a JSON list of downloadable packs. A listing walks the
 * folder, takes over the cached description of a file whose size and time are unchanged, and opens
 * and hashes the others. Looking up one pack runs a listing first and then answers from the same
 * cache, so both agree on what is offered. The mutex is held for the whole scan, so a second
 * request waits and then finds the cache filled.
 */
#include "server/pack_catalogue.h"

#include <sodium.h>
#include <sqlite3.h>

#include <fstream>
#include <regex>
#include <set>
#include <vector>

namespace kalamo::server {

using nlohmann::json;

namespace {

const std::set<std::string> kResourceKinds = {"lexicon", "devotional", "hymnal",
                                              "book",    "commentary", "topics"};

std::string sha256File(const std::filesystem::path& path) {
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::ifstream in(path, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  while (in) {
    // The last read falls short and ends the loop, but gcount still tells how many bytes it got,
    // so the tail is hashed too: 70,000 bytes go in as 65,536 and then 4,464.
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(buffer.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&state, digest);
  char hex[crypto_hash_sha256_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// Read-only access to one pack file.
class PackFile {
 public:
  explicit PackFile(const std::filesystem::path& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
      ok_ = false;
  }
  // SQLite usually hands back a handle even when opening fails, so it is closed either way;
  // closing null does nothing.
  ~PackFile() { sqlite3_close(db_); }
  bool ok() const { return ok_; }

  // Rows of text cells; an error (not a database, no such table) gives none.
  std::optional<std::vector<std::vector<std::string>>> rows(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    std::vector<std::vector<std::string>> out;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        const auto* text = sqlite3_column_text(stmt, c);
        // An SQL NULL becomes empty text, which putText later leaves out of the entry.
        row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return std::nullopt;
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = true;
};

void putText(json& entry, const char* key, const std::string& value) {
  if (!value.empty()) entry[key] = value;
}

// A row in `translations` makes the file a Bible; otherwise `resource` must name a known kind.
// SQLite may open a file that is not a database without complaint, and then both queries fail and
// the result is none.
std::optional<json> describe(const std::string& id, const std::filesystem::path& path) {
  PackFile pack(path);
  if (!pack.ok()) return std::nullopt;
  json entry = {{"id", id}};
  if (auto t = pack.rows("SELECT name, abbreviation, lang FROM translations LIMIT 1");
      t && !t->empty()) {
    const auto& row = t->front();
    entry["kind"] = "bible";
    entry["name"] = row[0].empty() ? id : row[0];
    putText(entry, "abbreviation", row[1]);
    putText(entry, "lang", row[2]);
    const auto refs = pack.rows("SELECT 1 FROM xrefs LIMIT 1");
    entry["crossReferences"] = refs && !refs->empty();
  } else if (auto r = pack.rows("SELECT key, value FROM resource")) {
    std::map<std::string, std::string> meta;
    for (const auto& row : *r) meta[row[0]] = row[1];
    // Looking up an absent key adds it as empty text, so a resource without a kind stops here, and
    // one without a name takes its kind as name.
    if (!kResourceKinds.count(meta["kind"])) return std::nullopt;
    entry["kind"] = meta["kind"];
    entry["name"] = meta["name"].empty() ? meta["kind"] : meta["name"];
    putText(entry, "abbreviation", meta["abbreviation"]);
    putText(entry, "author", meta["author"]);
    putText(entry, "lang", meta["lang"]);
  } else {
    return std::nullopt;
  }
  entry["sizeBytes"] = std::filesystem::file_size(path);
  entry["sha256"] = sha256File(path);
  return entry;
}

}  // namespace

bool isPackId(const std::string& id) {
  static const std::regex pattern("[A-Za-z0-9_-]{1,64}");
  return std::regex_match(id, pattern);
}

json PackCatalogue::list() {
  json packs = json::array();
  std::error_code ec;
  if (dir_.empty() || !std::filesystem::is_directory(dir_, ec)) return {{"packs", packs}};
  std::lock_guard lock(mutex_);
  // Filled afresh on each scan, so files that have left the folder drop out of the cache.
  std::map<std::string, Entry> seen;
  for (const auto& item : std::filesystem::directory_iterator(dir_, ec)) {
    const auto& path = item.path();
    const std::string id = path.stem().string();
    if (path.extension() != ".db" || !item.is_regular_file(ec) || !isPackId(id)) continue;
    Entry now{item.file_size(ec), item.last_write_time(ec), std::nullopt};
    // An empty description is reused as well: a file already found not to be a pack is not opened
    // again until it changes.
    if (auto it = cache_.find(id);
        it != cache_.end() && it->second.size == now.size && it->second.modified == now.modified)
      now.description = it->second.description;
    else
      now.description = describe(id, path);
    seen.emplace(id, std::move(now));
  }
  cache_ = std::move(seen);
  for (const auto& [id, entry] : cache_)
    if (entry.description) packs.push_back(*entry.description);
  return {{"packs", packs}};
}

std::optional<std::filesystem::path> PackCatalogue::file(const std::string& id) {
  // The pattern admits neither slash nor dot, so the path built below stays directly inside the
  // folder.
  if (!isPackId(id) || dir_.empty()) return std::nullopt;
  // list() locks the same non-recursive mutex, so it must finish before the lock below is taken.
  list();
  std::lock_guard lock(mutex_);
  const auto it = cache_.find(id);
  if (it == cache_.end() || !it->second.description) return std::nullopt;
  return dir_ / (id + ".db");
}

}  // namespace kalamo::server
