#pragma once
// An installed SWORD module as its `.conf` describes it, and the SWORD libraries on a machine
// (each a folder holding `mods.d/*.conf` and the module files).

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kalamo::pack {

enum class SwordKind {
  Bible,       // a text module (RawText, zText, ...)
  Commentary,  // RawCom, zCom, HREFCom, RawFiles, ...
  Topics,      // a dictionary that indexes topics (Nave's)
  Strongs,     // a Strong's dictionary: our lexicon pack already has it
  Other        // general books, daily devotions, glossaries: not imported
};

struct SwordModule {
  std::string name;  // the [Name] of the .conf, as mod2imp wants it
  std::filesystem::path library;
  std::filesystem::path conf;
  SwordKind kind = SwordKind::Other;
  std::string driver;  // ModDrv
  std::string description;
  std::string lang;  // `en` when absent
  std::string version;
  std::string license;  // DistributionLicense
  std::string copyright;
  std::string about;  // plain text, paragraphs separated by line breaks
  std::string textSource;
  std::string versification;  // empty: KJV
  std::int64_t installSize = 0;
  bool locked = false;                        // enciphered (CipherKey)
  std::map<std::string, std::string> fields;  // every key with its first value
};

// Reads a module's .conf. Throws SourceError naming the file when it cannot be read or lacks the
// [Name] line, ModDrv or DataPath.
SwordModule readSwordConf(const std::filesystem::path& conf, const std::filesystem::path& library);

// The libraries a SWORD program reads: $SWORD_PATH, ~/.sword, /usr/share/sword (those that
// exist, without repeats).
std::vector<std::filesystem::path> defaultSwordLibraries();

// The modules of the libraries, by name (a name in two libraries: the first library's). A .conf
// that cannot be read is left out and its reason added to `problems`.
std::vector<SwordModule> findSwordModules(const std::vector<std::filesystem::path>& libraries,
                                          std::vector<std::string>& problems);

// Portuguese name of a kind: "Bíblia", "Comentário", "Tópicos", "Dicionário de Strong", "Outro".
std::string swordKindName(SwordKind kind);

}  // namespace kalamo::pack
