#pragma once
// The packs offered for download: every "<id>.db" file of one folder whose id fits the pack-id
// pattern and that is a Bible or a resource pack, described from the file itself (kind, name,
// abbreviation, author, language, cross references) with its size and SHA-256. Descriptions are
// kept until the file's size or modification time changes.

#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalamo::server {

// 1–64 ASCII letters, digits, "-" or "_".
bool isPackId(const std::string& id);

class PackCatalogue {
 public:
  explicit PackCatalogue(std::filesystem::path dir) : dir_(std::move(dir)) {}

  // {"packs": [...]} sorted by id; an empty list without a folder.
  nlohmann::json list();
  // The file of an offered pack, or none (unknown id, id outside the pattern, no folder).
  std::optional<std::filesystem::path> file(const std::string& id);

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    std::optional<nlohmann::json> description;  // none: not a usable pack
  };

  std::filesystem::path dir_;
  std::mutex mutex_;
  std::map<std::string, Entry> cache_;
};

}  // namespace kalamo::server
