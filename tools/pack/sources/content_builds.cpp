#include "pack/sources/content_builds.h"

namespace kalamo::pack {

namespace fs = std::filesystem;

DefaultsSummary buildDefaults(const fs::path& content, const fs::path& out,
                              const std::function<void(const BuildResult&)>& onBuilt,
                              const std::function<void(const std::string&)>& onProblem) {
  struct Step {
    std::string id;
    fs::path source;
    std::function<BuildResult(const fs::path&, const fs::path&)> build;
  };
  const fs::path bibles = content / "bibles";
  const std::vector<Step> steps = {
      {"livre", bibles / "pt-biblia-livre/tr", buildLivre},
      {"web", bibles / "en-web/engWEB2015eb.imp", buildWeb},
      {"kjv", bibles / "en-kjv-pce/KJVPCE.imp", buildKjv},
      {"almeida", bibles / "pt-almeida1911/data/canonical/ALM1911", buildAlmeida},
      {"tischendorf", bibles / "grc-tischendorf8/unicode", buildTischendorf},
      {"codex", bibles / "hbo-wlc-morphhb/wlc", buildCodex},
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
      onBuilt(step.build(step.source, out / (step.id + ".db")));
      ++summary.built;
    } catch (const std::exception& e) {
      ++summary.failures;
      onProblem(step.id + ": " + e.what());
    }
  }
  // The cross references go into the Portuguese pack that ships with the program.
  const fs::path xrefs = content / "crossrefs/openbible/cross_references.txt";
  if (fs::exists(xrefs) && fs::exists(out / "livre.db")) {
    try {
      onBuilt(addCrossReferences(xrefs, out / "livre.db"));
      ++summary.built;
    } catch (const std::exception& e) {
      ++summary.failures;
      onProblem(std::string("xrefs: ") + e.what());
    }
  }
  return summary;
}

}  // namespace kalamo::pack
