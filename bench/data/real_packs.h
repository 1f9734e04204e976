#pragma once
// Real packs for benchmarks: the open content built by the real kalamo-pack into a data folder.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kalamo::bench {

// The folder of the running benchmark program; main() sets it from argv[0].
inline std::filesystem::path& programDir() {
  static std::filesystem::path dir;
  return dir;
}

inline std::filesystem::path contentDir() {
  if (const char* dir = std::getenv("KALAMO_CONTENT_DIR"); dir && *dir) return dir;
  return KALAMO_CONTENT_DIR;
}

inline std::filesystem::path packTool() {
  if (const char* tool = std::getenv("KALAMO_PACK"); tool && *tool) return tool;
  return programDir() / ".." / ".." / "tools" / "pack" / "kalamo-pack";
}

// Builds each (sub-command, source) into <dataDir>/packs/<sub-command>.db. Returns what went
// wrong, or an empty text when every pack was built.
inline std::string buildRealPacks(
    const std::filesystem::path& dataDir,
    const std::vector<std::pair<std::string, std::filesystem::path>>& sources) {
  const std::filesystem::path tool = packTool();
  if (!std::filesystem::exists(tool))
    return "kalamo-pack não encontrado em " + tool.string() + " (defina KALAMO_PACK)";
  std::filesystem::create_directories(dataDir / "packs");
  for (const auto& [id, source] : sources) {
    if (!std::filesystem::exists(source)) return "conteúdo ausente: " + source.string();
    const std::string command = "'" + tool.string() + "' " + id + " --source '" + source.string() +
                                "' --out '" + (dataDir / "packs" / (id + ".db")).string() +
                                "' >/dev/null";
    if (std::system(command.c_str()) != 0) return "kalamo-pack " + id + " falhou";
  }
  return {};
}

}  // namespace kalamo::bench
