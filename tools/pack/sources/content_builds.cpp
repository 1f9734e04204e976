/*
 * Runs a fixed table of pack builds over the content folder, then merges the cross references into
 * the finished Portuguese Bible, then imports the SWORD modules installed on the machine. The
 * steps share only the output folder and the summary. Each build runs in its own try block, so a
 * standard exception becomes a message for onProblem and a count, and the loop goes on. The merge
 * has to follow the table because it works on livre.db, which the first step writes.
 */
#include "pack/sources/content_builds.h"

#include <optional>

#include "pack/sources/lexicon_build.h"
#include "pack/sources/resource_builds.h"
#include "pack/sources/sword_import.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

DefaultsSummary buildDefaults(const fs::path& content, const fs::path& out,
                              const std::function<void(const BuildResult&)>& onBuilt,
                              const std::function<void(const std::string&)>& onProblem) {
  // Each step builds into the output folder and returns what it wrote.
  using Build = std::function<std::vector<BuildResult>(const fs::path& source)>;
  // Wraps a builder that writes a single pack: one("kjv", buildKjv) gives a step that writes
  // OUT/kjv.db. The id and the builder are captured by value because they are parameters that end
  // when this call returns; `out` belongs to buildDefaults and outlives the steps.
  auto one = [&out](std::string id, auto builder) -> Build {
    return [&out, id, builder](const fs::path& source) {
      return std::vector<BuildResult>{builder(source, out / (id + ".db"))};
    };
  };
  struct Step {
    std::string id;
    fs::path source;
    Build build;
  };
  const fs::path bibles = content / "bibles";
  const std::vector<Step> steps = {
      {"livre", bibles / "pt-biblia-livre/tr", one("livre", buildLivre)},
      {"web", bibles / "en-web/engWEB2015eb.imp", one("web", buildWeb)},
      {"kjv", bibles / "en-kjv-pce/KJVPCE.imp", one("kjv", buildKjv)},
      {"almeida", bibles / "pt-almeida1911/data/canonical/ALM1911", one("almeida", buildAlmeida)},
      {"tischendorf", bibles / "grc-tischendorf8/unicode", one("tischendorf", buildTischendorf)},
      {"codex", bibles / "hbo-wlc-morphhb/wlc", one("codex", buildCodex)},
      {"spurgeon", content / "devotionals/spurgeon-morning-evening/spurgeon-morning-evening.json",
       one("spurgeon", buildSpurgeon)},
      {"dailylight", content / "devotionals/daily-light/Daily_Light.psv",
       one("dailylight", buildDailyLight)},
      {"christinsong", content / "hymnals/christ-in-song-1908/hymns",
       one("christinsong", buildChristInSong)},
      {"creeds", content / "books/creeds/creeds",
       [&out](const fs::path& source) { return buildCreeds(source, out); }},
      {"spurgeon-sermons-1", content / "books/spurgeon-sermons-vol1/sermons",
       one("spurgeon-sermons-1", buildSermons)},
      // Reads lexicon/ and the WLC tagging under bibles/.
      {"lexicon", content / "lexicon",
       [&content, &out](const fs::path&) {
         return std::vector<BuildResult>{buildLexicon(content, out / "lexicon.db")};
       }},
  };
  DefaultsSummary summary;
  fs::create_directories(out);
  for (const Step& step : steps) {
    if (!fs::exists(step.source)) {
      ++summary.skipped;
      onProblem(step.id + ": fonte ausente (" + step.source.string() + "), pacote não gerado");
      continue;
    }
    try {
      for (const BuildResult& result : step.build(step.source)) {
        onBuilt(result);
        ++summary.built;
      }
    } catch (const std::exception& e) {
      ++summary.failures;
      onProblem(step.id + ": " + e.what());
    }
  }
  // The cross references go into the Portuguese pack that ships with the program.
  const fs::path xrefs = content / "crossrefs/openbible/cross_references.txt";
  // Only the presence of livre.db is tested, so one left by an earlier run is used as well. When
  // the reference file is absent, nothing is counted or reported.
  if (fs::exists(xrefs) && fs::exists(out / "livre.db")) {
    try {
      onBuilt(addCrossReferences(xrefs, out / "livre.db"));
      ++summary.built;
    } catch (const std::exception& e) {
      ++summary.failures;
      onProblem(std::string("xrefs: ") + e.what());
    }
  }
  // The SWORD modules Debian packages, when installed: a module that is missing or cannot be
  // read is skipped with its reason (these packs are optional).
  const std::vector<fs::path> libraries = defaultSwordLibraries();
  for (const KnownSwordModule& m : debianSwordModules()) {
    // Declared outside the try so that the handler can tell two failures apart: still empty means
    // the lookup threw, and the message names the package to install; filled means the import
    // failed, where that hint would mislead.
    std::optional<SwordModule> module;
    try {
      module = findSwordModule(m.name, libraries);
      onBuilt(importSwordModule(*module, out, mod2impProducer(*module), {m.id}));
      ++summary.built;
    } catch (const std::exception& e) {
      ++summary.skipped;
      onProblem(m.id + ": " + e.what() +
                (module ? "" : " (instale o pacote Debian " + m.package + ")"));
    }
  }
  return summary;
}

}  // namespace kalamo::pack
