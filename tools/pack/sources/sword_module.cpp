/*
 * Turns the `.conf` files of installed SWORD modules into SwordModule values. findSwordModules
 * lists each library's `mods.d` and passes the files to readSwordConf, which gathers the key lines
 * into a map, fills the named members from it and lets kindOf class the result. A file that throws
 * costs only its own entry, since its message goes to the caller's list. Library order matters:
 * the first module to claim a name, ignoring case, wins.
 */
#include "pack/sources/sword_module.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "pack/sources/source_error.h"
#include "pack/sources/text_file.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can give for UTF-8 bytes.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return std::string(s);
}

// The RTF-like escapes of About (\par, \pard, \qc, \u8212?) as plain text.
std::string plainAbout(std::string_view about) {
  // Some files double the backslashes ("\\par").
  std::string undoubled(about);
  // Resuming at at + 1 steps past the backslash that was kept, so a run of four becomes two
  // instead of collapsing to one.
  for (std::size_t at = undoubled.find("\\\\"); at != std::string::npos;
       at = undoubled.find("\\\\", at + 1))
    undoubled.erase(at, 1);
  const std::string_view s = undoubled;
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '\\') {
      out += s[i++];
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    const std::string_view word = s.substr(i + 1, j - i - 1);
    // The character after the backslash is copied literally; a lone backslash at the very end is
    // dropped.
    if (word.empty()) {  // "\\" or an escaped character
      if (j < s.size()) out += s[j];
      i = j + 1;
      continue;
    }
    if (word == "u") {  // \u8212? : a code point and its fallback character
      std::size_t k = j;
      while (k < s.size() && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
      if (k < s.size() && s[k] == '?') ++k;
      out += ' ';
      i = k;
      continue;
    }
    // Other control words, such as \qc, vanish. One following space is the word's delimiter and
    // goes with it, so "\qc Title" gives "Title".
    if (word == "par" || word == "pard") out += '\n';
    i = j;
    if (i < s.size() && s[i] == ' ') ++i;
  }
  // Empty lines are dropped here, so "\par\par" still yields a single line break between
  // paragraphs.
  std::string cleaned;
  for (const std::string& line : splitLines(out)) {
    const std::string t = collapseSpaces(line);
    if (t.empty()) continue;
    if (!cleaned.empty()) cleaned += '\n';
    cleaned += t;
  }
  return cleaned;
}

// Matches parts of the lower-cased driver name, so raw and compressed variants fall together:
// "zText" contains "text", "RawLD" contains "ld". RawFiles contains none of these parts and needs
// its own test.
SwordKind kindOf(const SwordModule& m) {
  const std::string driver = lower(m.driver);
  if (driver.find("text") != std::string::npos) return SwordKind::Bible;
  if (driver.find("com") != std::string::npos || driver == "rawfiles") return SwordKind::Commentary;
  if (driver.find("ld") != std::string::npos) {
    const auto feature = m.fields.find("Feature");
    const std::string f = feature == m.fields.end() ? "" : feature->second;
    if (f == "GreekDef" || f == "HebrewDef" || lower(m.name).find("strong") != std::string::npos)
      return SwordKind::Strongs;
    // A dictionary with no Feature, or one not named here, falls through to Topics.
    if (f == "DailyDevotion" || f == "Glossary") return SwordKind::Other;
    return SwordKind::Topics;
  }
  return SwordKind::Other;
}

}  // namespace

std::string swordKindName(SwordKind kind) {
  switch (kind) {
    case SwordKind::Bible:
      return "Bíblia";
    case SwordKind::Commentary:
      return "Comentário";
    case SwordKind::Topics:
      return "Tópicos";
    case SwordKind::Strongs:
      return "Dicionário de Strong";
    case SwordKind::Other:
      // Leaves the switch for the final return, which also serves a value outside the enumerators.
      break;
  }
  return "Outro";
}

SwordModule readSwordConf(const fs::path& conf, const fs::path& library) {
  const std::string file = conf.filename().string();
  SwordModule m;
  m.conf = conf;
  m.library = library;
  // Points into m.fields; std::map never moves its elements, so the pointer stays valid while more
  // keys are added.
  std::string* last = nullptr;  // the value a continuation line ("\" at the end) extends
  std::size_t n = 0;
  for (const std::string& raw : splitLines(readTextFile(conf))) {
    ++n;
    // Tested before all else, so a continued line that starts with "[" or "#" is still taken as
    // text of the value.
    if (last) {
      const bool more = !raw.empty() && raw.back() == '\\';
      *last += " " + trim(more ? raw.substr(0, raw.size() - 1) : raw);
      if (!more) last = nullptr;
      continue;
    }
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      if (!m.name.empty()) break;  // a second module in one file: ours ends here
      if (line.back() != ']' || line.size() < 3)
        throw SourceError(file, n, "cabeçalho [Nome] ilegível");
      m.name = trim(line.substr(1, line.size() - 2));
      continue;
    }
    // Splits at the first "=", so the value may itself contain more of them.
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos || eq == 0)
      throw SourceError(file, n, "linha sem \"Chave=valor\": " + line.substr(0, 60));
    if (m.name.empty()) throw SourceError(file, n, "falta o cabeçalho [Nome] do módulo");
    const std::string key = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    const bool more = !value.empty() && value.back() == '\\';
    if (more) value.pop_back();
    const auto [it, added] = m.fields.emplace(key, value);
    if (added && more) last = &it->second;
  }
  if (m.name.empty()) throw SourceError(file, "falta o cabeçalho [Nome] do módulo");
  // Gives an empty string for an absent key, so absent and empty values are treated alike below.
  const auto field = [&](const char* key) {
    const auto it = m.fields.find(key);
    return it == m.fields.end() ? std::string() : it->second;
  };
  m.driver = field("ModDrv");
  if (m.driver.empty()) throw SourceError(file, "falta ModDrv (o tipo do módulo)");
  if (field("DataPath").empty()) throw SourceError(file, "falta DataPath (onde estão os dados)");
  m.description = field("Description").empty() ? m.name : field("Description");
  m.lang = field("Lang").empty() ? "en" : field("Lang");
  m.version = field("Version");
  m.license = field("DistributionLicense");
  m.copyright = field("Copyright");
  m.about = plainAbout(field("About"));
  m.textSource = field("TextSource");
  m.versification = field("Versification");
  // stoll throws on empty, non-numeric or overflowing text; the size is then 0 and the module is
  // still accepted.
  try {
    m.installSize = std::stoll(field("InstallSize"));
  } catch (const std::exception&) {
    m.installSize = 0;
  }
  // The key's presence is enough: "CipherKey=" with no value also marks the module as locked.
  m.locked = m.fields.count("CipherKey") > 0;
  // Must follow the assignments above, because kindOf reads the name, the driver and the fields.
  m.kind = kindOf(m);
  return m;
}

// The order of the candidates is a priority: findSwordModules keeps the first library's copy of a
// module.
std::vector<fs::path> defaultSwordLibraries() {
  std::vector<fs::path> candidates;
  if (const char* env = std::getenv("SWORD_PATH"); env && *env) candidates.emplace_back(env);
  if (const char* home = std::getenv("HOME"); home && *home)
    candidates.push_back(fs::path(home) / ".sword");
  candidates.emplace_back("/usr/share/sword");
  std::vector<fs::path> out;
  std::set<fs::path> seen;
  for (const fs::path& p : candidates) {
    std::error_code ec;
    if (!fs::is_directory(p / "mods.d", ec)) continue;
    // Comparing resolved paths catches one folder reached through a symbolic link or another
    // spelling; the path as first given is what gets returned.
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (seen.insert(ec ? p : canonical).second) out.push_back(p);
  }
  return out;
}

std::vector<SwordModule> findSwordModules(const std::vector<fs::path>& libraries,
                                          std::vector<std::string>& problems) {
  std::vector<SwordModule> modules;
  std::set<std::string> names;
  for (const fs::path& library : libraries) {
    std::error_code ec;
    std::vector<fs::path> confs;
    // With the error code, a `mods.d` that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(library / "mods.d", ec))
      if (entry.path().extension() == ".conf" && entry.path().filename() != "globals.conf")
        confs.push_back(entry.path());
    // Directory order is unspecified; sorting makes the result, and the winner among equal names
    // in one library, repeatable.
    std::sort(confs.begin(), confs.end());
    for (const fs::path& conf : confs) {
      try {
        SwordModule m = readSwordConf(conf, library);
        if (names.insert(lower(m.name)).second) modules.push_back(std::move(m));
      } catch (const std::exception& e) {
        problems.push_back(e.what());
      }
    }
  }
  return modules;
}

}  // namespace kalamo::pack
