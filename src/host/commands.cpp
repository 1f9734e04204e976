/*
 * Turns a command name and a JSON argument object into a call on the databases, the pack functions
 * or the data directory. run_command finds the name in one constant table and calls the function
 * stored there; that function reads its arguments through the small checkers at the top, which
 * throw HostError, and passes the values on. The name list is built from the same table at compile
 * time, so the two cannot differ.
 */
#include "host/commands.h"

#include <array>
#include <limits>
#include <string>

#include "host/data_dir.h"
#include "host/pack_download.h"
#include "host/pack_store.h"
#include "host/shipped_packs.h"
#include "host/utf8.h"

namespace kalamo::host::commands {
namespace {

// The result refers into `args` and is valid only while the caller's JSON lives. Null arguments
// fall through to the missing-argument error, while a list or a string gets the not-an-object one.
// A member that is present but null is returned, leaving its type to the caller's check.
const json& argument(const json& args, const char* name) {
  if (args.is_object()) {
    if (auto it = args.find(name); it != args.end()) return *it;
  } else if (!args.is_null()) {
    throw HostError("Os argumentos do comando devem ser um objeto JSON.");
  }
  throw HostError(std::string("Falta o argumento \"") + name + "\".");
}

const std::string& string_arg(const json& args, const char* name) {
  const json& value = argument(args, name);
  if (!value.is_string())
    throw HostError(std::string("O argumento \"") + name + "\" deve ser um texto.");
  return value.get_ref<const std::string&>();
}

Handle handle_arg(const json& args) {
  const json& value = argument(args, "handle");
  if (value.is_number_unsigned() || value.is_number_integer()) {
    const auto n = value.get<std::int64_t>();
    // A negative number must be refused before the unsigned read, where -1 would become
    // 18446744073709551615. An unsigned value above INT64_MAX can look negative in `n`, so it
    // skips the sign test and is left to the upper bound. A float such as 3.0 never gets here.
    if (value.is_number_unsigned() || n >= 0) {
      const auto u = value.get<std::uint64_t>();
      if (u <= std::numeric_limits<Handle>::max()) return static_cast<Handle>(u);
    }
  }
  throw HostError("O argumento \"handle\" deve ser um número inteiro de 0 a 4294967295.");
}

const json& params_arg(const json& args) {
  const json& value = argument(args, "params");
  if (!value.is_array()) throw HostError("O argumento \"params\" deve ser uma lista.");
  return value;
}

void no_args(const json& args) {
  if (!args.is_object() && !args.is_null())
    throw HostError("Os argumentos do comando devem ser um objeto JSON.");
}

}  // namespace

json data_dir_path(Databases&, const json& args) {
  no_args(args);
  return host::data_dir_path();
}

json open_user(Databases& dbs, const json& args) {
  no_args(args);
  return dbs.open_user();
}

json open_pack(Databases& dbs, const json& args) { return dbs.open_pack(string_arg(args, "id")); }

json db_exec(Databases& dbs, const json& args) {
  // Read into a local first, so when both arguments are wrong the message names the handle.
  const Handle handle = handle_arg(args);
  dbs.exec(handle, string_arg(args, "sql"));
  return nullptr;
}

json db_run(Databases& dbs, const json& args) {
  const Handle handle = handle_arg(args);
  const std::string& sql = string_arg(args, "sql");
  return {{"changes", dbs.run(handle, sql, params_arg(args))}};
}

json db_all(Databases& dbs, const json& args) {
  const Handle handle = handle_arg(args);
  const std::string& sql = string_arg(args, "sql");
  return dbs.all(handle, sql, params_arg(args));
}

json db_close(Databases& dbs, const json& args) {
  dbs.close(handle_arg(args));
  return nullptr;
}

json list_packs(Databases&, const json& args) {
  no_args(args);
  return host::list_packs(shipped_packs_dir());
}

json download_pack(Databases&, const json& args) {
  const std::string& id = string_arg(args, "id");
  const std::string& url = string_arg(args, "url");
  // The checksum is read before the call begins, so a missing one fails before any download
  // starts.
  host::download_pack(id, url, string_arg(args, "sha256"));
  return nullptr;
}

json install_pack(Databases&, const json& args) {
  host::install_pack(string_arg(args, "id"));
  return nullptr;
}

json remove_pack(Databases&, const json& args) {
  host::remove_pack(string_arg(args, "id"), shipped_packs_dir());
  return nullptr;
}

}  // namespace kalamo::host::commands

namespace kalamo::host {
namespace {

struct Command {
  std::string_view name;
  nlohmann::json (*run)(Databases&, const nlohmann::json&);
};

// The size is written out: a twelfth entry does not compile until it is raised, but a size larger
// than the list would leave an empty name with a null function for run_command to call.
constexpr std::array<Command, 11> kCommands{{
    {"data_dir_path", commands::data_dir_path},
    {"open_user", commands::open_user},
    {"open_pack", commands::open_pack},
    {"db_exec", commands::db_exec},
    {"db_run", commands::db_run},
    {"db_all", commands::db_all},
    {"db_close", commands::db_close},
    {"list_packs", commands::list_packs},
    {"download_pack", commands::download_pack},
    {"install_pack", commands::install_pack},
    {"remove_pack", commands::remove_pack},
}};

constexpr std::array<std::string_view, kCommands.size()> kNames = [] {
  std::array<std::string_view, kCommands.size()> names{};
  for (std::size_t i = 0; i < kCommands.size(); ++i) names[i] = kCommands[i].name;
  return names;
}();

}  // namespace

// The span views a constant that lasts for the whole program, so callers may keep it.
std::span<const std::string_view> command_names() { return kNames; }

nlohmann::json run_command(Databases& dbs, std::string_view name, const nlohmann::json& args) {
  for (const Command& command : kCommands)
    if (command.name == name) return command.run(dbs, args);
  // The name is the caller's text, so invalid UTF-8 is replaced before it enters the message.
  throw HostError("Comando desconhecido: " + to_valid_utf8(name));
}

}  // namespace kalamo::host
