/*
 * Lists the SWORD modules found in library folders and turns one of them into a pack file ready to
 * be installed. The scan and the import share their helpers: librariesFor picks and checks the
 * folders, refusalOf decides whether a module may be imported, and packInstalled looks for its
 * pack id. A module listed with a refusal is therefore turned down on import with the same reason.
 * The import builds inside a Staging folder and moves the result out by rename.
 */
#include "data/packs/sword_library.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "data/packs/version_descriptor.h"
#include "host/data_dir.h"
#include "host/pack_store.h"
#include "pack/sources/sword_import.h"
#include "pack/sources/sword_module.h"

namespace kalamo::data {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Other breaks out to the final return, which also covers a value outside the enum, so there is a
// code for any input.
const char* kindCode(pack::SwordKind kind) {
  switch (kind) {
    case pack::SwordKind::Bible:
      return "bible";
    case pack::SwordKind::Commentary:
      return "commentary";
    case pack::SwordKind::Topics:
      return "topics";
    case pack::SwordKind::Strongs:
      return "strongs";
    case pack::SwordKind::Other:
      break;
  }
  return "other";
}

// The order of the tests picks the message: a locked Strong's dictionary is reported as locked. An
// empty result means the module may be imported, and importSwordModule relies on that.
std::string refusalOf(const pack::SwordModule& m) {
  if (m.locked) return "Módulo bloqueado (cifrado): só os módulos abertos podem ser importados.";
  if (m.kind == pack::SwordKind::Strongs)
    return "Dicionário de Strong: o léxico do Kalamo já traz essas definições.";
  if (m.kind == pack::SwordKind::Other)
    return "Este tipo de módulo (" + m.driver +
           ") não é importado: só Bíblias, comentários e índices de tópicos.";
  return {};
}

// The bytes of the module's files: its data folder, or the files its data path starts.
std::uint64_t moduleSize(const pack::SwordModule& m) {
  // A size of zero or less counts as not given, and the files are then measured.
  if (m.installSize > 0) return static_cast<std::uint64_t>(m.installSize);
  const auto it = m.fields.find("DataPath");
  if (it == m.fields.end()) return 0;
  const fs::path data = (m.library / it->second).lexically_normal();
  std::error_code ec;
  std::uint64_t total = 0;
  // DataPath may name a folder or only the start of some file names. For a path ending in dict/foo
  // that is no folder, the walk covers dict and counts foo.dat and foo.idx, but not bar.dat or
  // anything in a subfolder.
  const bool folder = fs::is_directory(data, ec);
  const fs::path dir = folder ? data : data.parent_path();
  const std::string prefix = folder ? std::string() : data.filename().string();
  // With the error_code forms a missing or unreadable folder does not throw: the walk ends and the
  // total so far is returned.
  for (auto i = fs::recursive_directory_iterator(dir, ec); !ec && i != fs::end(i);
       i.increment(ec)) {
    if (!i->is_regular_file(ec)) continue;
    if (!folder && (i.depth() > 0 || i->path().filename().string().rfind(prefix, 0) != 0)) continue;
    total += i->file_size(ec);
  }
  return total;
}

std::vector<fs::path> librariesFor(const std::optional<std::string>& folder) {
  // The default folders skip the checks below, which apply to a folder the caller named.
  if (!folder) return pack::defaultSwordLibraries();
  const fs::path library = fs::u8path(*folder);
  std::error_code ec;
  if (!fs::is_directory(library, ec))
    throw std::runtime_error("A pasta " + *folder + " não existe.");
  if (!fs::is_directory(library / "mods.d", ec))
    throw std::runtime_error("A pasta " + *folder +
                             " não é uma biblioteca SWORD: falta a pasta mods.d com os .conf dos "
                             "módulos.");
  return {library};
}

bool packInstalled(const fs::path& dataDir, const std::string& id) {
  for (const host::PackFile& p : host::scan_packs(dataDir))
    if (p.id == id) return true;
  return false;
}

// A folder of the import's own inside the packs folder, removed with whatever it holds.
class Staging {
 public:
  // The counter keeps two imports of this process apart even when the clock gives both the same
  // stamp. create_directories also makes the packs folder if it is not there yet.
  explicit Staging(const fs::path& packs) {
    static std::atomic<unsigned> counter{0};
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = packs / (".sword-" + std::to_string(stamp) + "-" + std::to_string(++counter));
    fs::create_directories(path_);
  }
  ~Staging() {
    // This may run while an import's exception is unwinding, when a second throw would end the
    // program, so a failed removal is ignored.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  Staging(const Staging&) = delete;
  Staging& operator=(const Staging&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

}  // namespace

SwordLibraryScan scanSwordLibrary(const std::optional<std::string>& folder,
                                  const fs::path& dataDir) {
  const std::vector<fs::path> libraries = librariesFor(folder);
  SwordLibraryScan scan;
  for (const fs::path& l : libraries) scan.folders.push_back(host::display_path(l));
  // Refused modules stay in the list and carry their reason.
  for (const pack::SwordModule& m : pack::findSwordModules(libraries, scan.problems)) {
    SwordModuleInfo info;
    info.name = m.name;
    info.description = m.description.empty() ? m.name : m.description;
    info.kind = kindCode(m.kind);
    info.kindName = pack::swordKindName(m.kind);
    info.lang = m.lang;
    info.langName = languageName(m.lang);
    info.size = moduleSize(m);
    info.packId = pack::importedPackId(m.name);
    info.installed = !info.packId.empty() && packInstalled(dataDir, info.packId);
    info.refusal = refusalOf(m);
    scan.modules.push_back(std::move(info));
  }
  return scan;
}

namespace {

// The importer's message without the module name it starts with (the program names the module).
std::runtime_error withoutName(const std::exception& e, const std::string& name) {
  // For module KJV, "KJV: falha ao exportar" loses 3 + 2 characters and becomes "Falha ao
  // exportar." The three leads are tried in turn, since a message may start with the module name
  // or with either pack id.
  std::string message = e.what();
  for (const std::string& lead : {name, pack::swordPackId(name), pack::importedPackId(name)})
    if (message.rfind(lead + ": ", 0) == 0) message.erase(0, lead.size() + 2);
  if (!message.empty() && message.back() != '.') message += '.';
  if (!message.empty())
    message[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(message[0])));
  return std::runtime_error(message);
}

}  // namespace

SwordImported importSwordModule(const std::optional<std::string>& folder, const std::string& name,
                                const fs::path& dataDir) {
  // The search, the refusals and the build all run inside the try, so their errors leave through
  // withoutName.
  try {
    const pack::SwordModule m = pack::findSwordModule(name, librariesFor(folder));
    if (const std::string refusal = refusalOf(m); !refusal.empty())
      throw std::runtime_error(refusal);
    const std::string id = pack::importedPackId(m.name);
    if (id.empty() || packInstalled(dataDir, id))
      throw std::runtime_error("Já existe um pacote “" + id +
                               "” instalado. Remova-o no painel de pacotes para importar de novo.");
    const fs::path packs = host::packs_dir(dataDir);
    // Declared before the build, so that leaving by return or by exception removes the folder and
    // any partial files.
    Staging staging(packs);
    const pack::BuildResult built =
        pack::importSwordModule(m, staging.path(), pack::mod2impProducer(m), {id});
    std::error_code ec;
    // The file moves within the packs folder, so the .part name appears with the pack already
    // built. This has to happen before staging goes out of scope and deletes what it holds.
    fs::rename(built.file, packs / (id + ".db.part"), ec);
    if (ec) throw std::runtime_error("O pacote não pôde ser gravado: " + ec.message());
    return {id, built.rows, built.notes};
  } catch (const std::exception& e) {
    throw withoutName(e, name);
  }
}

void to_json(json& j, const SwordModuleInfo& m) {
  j = json{{"name", m.name},           {"description", m.description},
           {"kind", m.kind},           {"kindName", m.kindName},
           {"lang", m.lang},           {"langName", m.langName},
           {"size", m.size},           {"packId", m.packId},
           {"installed", m.installed}, {"refusal", m.refusal}};
}

void to_json(json& j, const SwordLibraryScan& s) {
  j = json{{"folders", s.folders}, {"modules", s.modules}, {"problems", s.problems}};
}

void to_json(json& j, const SwordImported& i) {
  j = json{{"packId", i.packId}, {"entries", i.entries}, {"notes", i.notes}};
}

}  // namespace kalamo::data
