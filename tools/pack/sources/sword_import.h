#pragma once
// `kalamo-pack sword MODULE`: an installed SWORD module made into one of our packs. The module
// is read through `mod2imp` (libsword-utils), run as a program: Bibles become Bible packs,
// commentaries commentary packs, topical dictionaries (Nave's) topics packs. Strong's
// dictionaries are skipped (the lexicon pack has them); enciphered modules and other kinds are
// refused. Every failure leaves no pack behind (the writers build beside the target and rename).

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pack/sources/bible_builds.h"
#include "pack/sources/sword_module.h"

namespace kalamo::pack {

// A module that is deliberately not imported (a Strong's dictionary); what() says why.
class SwordSkipped : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The IMP text mod2imp writes ("$$$Psalms 23:1" and the entry on the lines after it), taken in
// chunks as it arrives.
class ImpStream {
 public:
  using OnEntry = std::function<void(std::string_view key, std::string_view body)>;
  explicit ImpStream(OnEntry onEntry) : onEntry_(std::move(onEntry)) {}
  void feed(std::string_view chunk);
  // Ends the stream. False when it stopped in the middle of a line: the output was cut off.
  bool finish();
  // Lines mod2imp wrote to its error output (blocks of the module it could not read).
  std::size_t readErrors = 0;

 private:
  void line(std::string_view text);
  OnEntry onEntry_;
  std::string partial_;
  std::string key_;
  std::string body_;
  bool inEntry_ = false;
};

// Feeds the module's IMP text into the stream; returns an error message (empty when the export
// succeeded).
using ImpProducer = std::function<std::string(ImpStream&)>;

// mod2imp for a module of its library, run without a shell (SWORD_PATH names the library).
ImpProducer mod2impProducer(const SwordModule& module);

// The pack id for a module: its name in lower case, keeping letters, digits, "-" and "_".
std::string swordPackId(const std::string& moduleName);

// The SWORD modules Debian packages, with the pack ids `kalamo-pack defaults` gives them.
struct KnownSwordModule {
  std::string id;
  std::string name;
  std::string package;
};
const std::vector<KnownSwordModule>& debianSwordModules();

// The pack id the program imports a module as: a Debian module's default id (so that it is not
// installed twice under two ids), else swordPackId.
std::string importedPackId(const std::string& moduleName);

struct SwordImportOptions {
  std::optional<std::string> id;  // default swordPackId(name)
};

// Writes OUTDIR/<id>.db from the producer's text. Throws SwordSkipped, or SourceError /
// std::runtime_error with a Portuguese message.
BuildResult importSwordModule(const SwordModule& module, const std::filesystem::path& outDir,
                              const ImpProducer& produce, const SwordImportOptions& options = {});

// The module by name (case ignored) in the libraries; throws SourceError when it is not there.
SwordModule findSwordModule(const std::string& name,
                            const std::vector<std::filesystem::path>& libraries);

// `kalamo-pack sword MODULE [--sword-path DIR] [--id ID] --out DIR`.
BuildResult buildSword(const std::string& moduleName,
                       const std::vector<std::filesystem::path>& libraries,
                       const std::filesystem::path& outDir, const SwordImportOptions& options = {});

}  // namespace kalamo::pack
