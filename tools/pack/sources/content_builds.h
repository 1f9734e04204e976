#pragma once
// `kalamo-pack defaults`: every pack that the content folder's sources allow, each into
// OUT/<id>.db, then the SWORD modules tdavid, mhcc, scofield, naves and rv1909 when installed. A
// source that is missing is skipped; a source that fails to build is reported and the other
// packs are still built (a SWORD module that cannot be read is reported and skipped).

#include <filesystem>
#include <functional>
#include <string>

#include "pack/sources/bible_builds.h"

namespace kalamo::pack {

struct DefaultsSummary {
  std::size_t built = 0;
  std::size_t skipped = 0;
  std::size_t failures = 0;
};

DefaultsSummary buildDefaults(const std::filesystem::path& content,
                              const std::filesystem::path& out,
                              const std::function<void(const BuildResult&)>& onBuilt,
                              const std::function<void(const std::string&)>& onProblem);

}  // namespace kalamo::pack
