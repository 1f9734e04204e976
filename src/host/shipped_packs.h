#pragma once
// The packs that ship with the program (the folder resources/packs beside the executable) and
// the start-up copy of them into the data directory's packs folder.

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace kalamo::host {

// resources/packs beside the running executable; empty when the executable cannot be located.
std::optional<std::filesystem::path> shipped_packs_dir();

// The stems of the ".db" files in `shipped_dir` whose names are valid UTF-8 (no id check);
// empty when the folder is absent or cannot be listed.
std::set<std::string> shipped_pack_ids(const std::optional<std::filesystem::path>& shipped_dir);

// The start-up hook: copies the shipped packs into <data dir>/packs when that folder holds no
// pack yet or, in the default data directory, when the shipped PACKS_VERSION tag changed. It
// never fails; it writes at most one line to `report` (a copy made or a copy that failed).
void copy_shipped_packs(const std::optional<std::filesystem::path>& shipped_dir,
                        std::ostream& report);

}  // namespace kalamo::host
