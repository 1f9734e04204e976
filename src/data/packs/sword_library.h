#pragma once
// The SWORD modules on this computer as the program offers them for import: the modules of a
// library folder with kind, language and size, and the import of one of them as a pack through
// the pack builder's importer (mod2imp run as a program). An import builds in a folder of its
// own inside the packs folder and leaves there only <id>.db.part, which the study service then
// installs; a failure leaves nothing behind.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kalamo::data {

struct SwordModuleInfo {
  std::string name;  // the module's name, what an import asks for
  std::string description;
  std::string kind;  // bible, commentary, topics, strongs or other
  std::string kindName;
  std::string lang;
  std::string langName;
  std::uint64_t size = 0;  // bytes of its files on disk
  std::string packId;
  bool installed = false;  // a pack with that id is installed already
  // Why it cannot be imported (locked, a Strong's dictionary, another kind); empty when it can.
  std::string refusal;
};

struct SwordLibraryScan {
  std::vector<std::string> folders;  // the library folders read
  std::vector<SwordModuleInfo> modules;
  std::vector<std::string> problems;  // .conf files that could not be read, and why
};

// The modules of `folder` (a SWORD library: a folder with mods.d), or of the default folders
// (~/.sword and /usr/share/sword, and $SWORD_PATH, those that hold a library) when none is given. A
// folder that is not a library gets a Portuguese message (thrown).
SwordLibraryScan scanSwordLibrary(const std::optional<std::string>& folder,
                                  const std::filesystem::path& dataDir);

struct SwordImported {
  std::string packId;
  std::size_t entries = 0;
  std::vector<std::string> notes;  // what was skipped or adjusted
};

// Imports module `name` of the library into dataDir/packs/<id>.db.part. Throws with a
// Portuguese message (nothing written) when the module is missing, locked, of a kind that is not
// imported, already installed as a pack, or its export fails.
SwordImported importSwordModule(const std::optional<std::string>& folder, const std::string& name,
                                const std::filesystem::path& dataDir);

void to_json(nlohmann::json& j, const SwordModuleInfo& m);
void to_json(nlohmann::json& j, const SwordLibraryScan& s);
void to_json(nlohmann::json& j, const SwordImported& i);

}  // namespace kalamo::data
