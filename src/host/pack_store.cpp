/*
 * Finds, installs and removes pack files, working straight from the folders on disk with no list
 * kept in memory. Listing goes through scan_packs, which merges the two pack folders into one
 * sorted list, and then marks the ids the shipped folder also has. Installing and removing check
 * the id before building a path from it, and change only the packs folder.
 */
#include "host/pack_store.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "host/data_dir.h"
#include "host/databases.h"
#include "host/pack_id.h"
#include "host/shipped_packs.h"
#include "host/utf8.h"

namespace kalamo::host {
namespace fs = std::filesystem;

void to_json(nlohmann::json& j, const InstalledPack& pack) {
  j = {{"id", pack.id}, {"size_bytes", pack.size_bytes}, {"bundled", pack.bundled}};
}

fs::path packs_dir(const fs::path& data_dir) { return data_dir / "packs"; }
fs::path private_packs_dir(const fs::path& data_dir) { return data_dir / "packs-private"; }

std::vector<PackFile> scan_packs(const fs::path& data_dir) {
  std::vector<PackFile> found;
  std::set<std::string> seen;
  // The order matters: the first folder to supply an id wins, so a.db in both folders is listed
  // once, with its path in packs.
  for (const fs::path& folder : {packs_dir(data_dir), private_packs_dir(data_dir)}) {
    std::error_code ec;
    // The error_code forms keep a missing folder from throwing; a failed open or increment ends
    // this folder's scan and the loop moves on.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const fs::path& file = it->path();
      if (file.extension() != ".db") continue;
      std::string id = file.stem().string();
      if (!is_valid_pack_id(id) || seen.count(id)) continue;
      std::error_code size_ec;
      const std::uintmax_t size = it->file_size(size_ec);
      if (size_ec) continue;
      // Marked only once the size is read, so an unreadable file in packs does not hide a
      // same-named one in packs-private.
      seen.insert(id);
      found.push_back({std::move(id), file, static_cast<std::uint64_t>(size)});
    }
  }
  std::sort(found.begin(), found.end(),
            [](const PackFile& a, const PackFile& b) { return a.id < b.id; });
  return found;
}

std::string packs_stamp(const fs::path& data_dir) {
  std::string stamp;
  for (const fs::path& dir : {packs_dir(data_dir), private_packs_dir(data_dir)}) {
    std::error_code ec;
    const auto written = fs::last_write_time(dir, ec);
    // A folder whose time cannot be read counts as "-", so with neither present the stamp is
    // "-;-;".
    stamp += ec ? std::string("-") : std::to_string(written.time_since_epoch().count());
    stamp += ';';
  }
  return stamp;
}

std::vector<InstalledPack> list_packs(const std::optional<fs::path>& shipped_dir) {
  const std::set<std::string> shipped = shipped_pack_ids(shipped_dir);
  std::vector<InstalledPack> packs;
  for (PackFile& file : scan_packs(resolve_data_dir())) {
    const bool bundled = shipped.count(file.id) > 0;
    packs.push_back({std::move(file.id), file.size, bundled});
  }
  return packs;
}

void install_pack(const std::string& id) {
  check_pack_id(id);
  const fs::path packs = packs_dir(resolve_data_dir());
  const fs::path part = packs / (id + ".db.part");
  const fs::path installed = packs / (id + ".db");
  std::error_code ec;
  // Checked before the installed copy is touched, so a missing download leaves that copy in place.
  if (!fs::is_regular_file(part, ec)) throw HostError("O download não terminou. Tente de novo.");
  if (fs::exists(installed, ec)) {
    fs::remove(installed, ec);
    if (ec) throw HostError(ec.message());
  }
  fs::rename(part, installed, ec);
  if (ec) throw HostError(ec.message());
}

void remove_pack(const std::string& id, const std::optional<fs::path>& shipped_dir) {
  check_pack_id(id);
  if (shipped_pack_ids(shipped_dir).count(id))
    throw HostError("Esta versão vem com o app e fica sempre no aparelho.");
  const fs::path data_dir = resolve_data_dir();
  const fs::path installed = packs_dir(data_dir) / (id + ".db");
  std::error_code ec;
  if (fs::exists(installed, ec)) {
    fs::remove(installed, ec);
    if (ec) throw HostError(ec.message());
    return;
  }
  throw HostError("Este pacote foi copiado à mão para " +
                  display_path(private_packs_dir(data_dir)) + "; apague-o lá.");
}

}  // namespace kalamo::host
