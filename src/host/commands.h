#pragma once
// The eleven host commands. Each takes the JSON object of its named arguments and returns its
// JSON result; a failure throws HostError whose what() is the plain text shown to the user.
// Arguments are checked first: a missing or wrongly typed one fails with a Portuguese message
// naming it. Other arguments are ignored; null counts as an empty object.

#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include "host/databases.h"

namespace kalamo::host::commands {

using nlohmann::json;

json data_dir_path(Databases& dbs, const json& args);  // {} -> string
json open_user(Databases& dbs, const json& args);      // {} -> handle
json open_pack(Databases& dbs, const json& args);      // {id} -> handle
json db_exec(Databases& dbs, const json& args);        // {handle, sql} -> null
json db_run(Databases& dbs, const json& args);         // {handle, sql, params} -> {changes}
json db_all(Databases& dbs, const json& args);         // {handle, sql, params} -> [row]
json db_close(Databases& dbs, const json& args);       // {handle} -> null
json list_packs(Databases& dbs, const json& args);     // {} -> [{id, size_bytes, bundled}]
json download_pack(Databases& dbs, const json& args);  // {id, url, sha256} -> null
json install_pack(Databases& dbs, const json& args);   // {id} -> null
json remove_pack(Databases& dbs, const json& args);    // {id} -> null

}  // namespace kalamo::host::commands

namespace kalamo::host {

// The names of the eleven commands, in the order above.
std::span<const std::string_view> command_names();

// Runs the command `name`; an unknown name fails with "Comando desconhecido: {name}".
nlohmann::json run_command(Databases& dbs, std::string_view name, const nlohmann::json& args);

}  // namespace kalamo::host
