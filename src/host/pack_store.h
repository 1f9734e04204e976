#pragma once
// Pack files in the data directory: installed packs are <id>.db in "packs" (where downloads
// wait as <id>.db.part until installed); "packs-private" holds packs the user copied by hand and
// is only ever read. Failures throw HostError with the text the user sees.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::host {

struct PackFile {
  std::string id;
  std::filesystem::path path;
  std::uint64_t size = 0;
};

// One element of the list_packs result.
struct InstalledPack {
  std::string id;
  std::uint64_t size_bytes = 0;
  bool bundled = false;
};
void to_json(nlohmann::json& j, const InstalledPack& pack);

std::filesystem::path packs_dir(const std::filesystem::path& data_dir);
std::filesystem::path private_packs_dir(const std::filesystem::path& data_dir);

// Every "<valid id>.db" in packs, then packs-private (a pack in packs hides a same-named one in
// packs-private), sorted by id in byte order. Unlistable folders and entries are skipped.
std::vector<PackFile> scan_packs(const std::filesystem::path& data_dir);

// A value that changes whenever a file is added to, removed from or renamed in packs or
// packs-private (their last write times), so that an open set of packs can tell it is stale.
std::string packs_stamp(const std::filesystem::path& data_dir);

// The packs in the data directory, `bundled` when the shipped folder has the same id.
std::vector<InstalledPack> list_packs(const std::optional<std::filesystem::path>& shipped_dir);

// Moves a finished download (<id>.db.part) into place as <id>.db, replacing an installed copy.
void install_pack(const std::string& id);

// Deletes packs/<id>.db. Shipped packs and packs in packs-private are refused.
void remove_pack(const std::string& id, const std::optional<std::filesystem::path>& shipped_dir);

}  // namespace kalamo::host
