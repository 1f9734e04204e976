#include "app/startup.h"

#include <cstdlib>

namespace kalamo::app {

std::optional<std::filesystem::path> dataDirectory() {
  if (const char* d = std::getenv("KALAMO_DATA_DIR")) return std::filesystem::path(d);
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x)
    return std::filesystem::path(x) / "app.kalamo.desktop";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::filesystem::path(h) / ".local/share/app.kalamo.desktop";
  return std::nullopt;
}

void runStartupHook(std::ostream&) {}

}  // namespace kalamo::app
