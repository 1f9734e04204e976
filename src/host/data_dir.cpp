/*
 * Works out the data directory from the environment at each call, caching nothing, so a changed
 * variable takes effect at once. The override comes first, then the platform folder, and a
 * HostError ends the search when neither gives a path.
 */
#include "host/data_dir.h"

#include <cstdlib>
#include <vector>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include "host/databases.h"
#include "host/utf8.h"

namespace kalamo::host {
namespace {

const char* non_empty_env(const char* name) {
  const char* value = std::getenv(name);
  return value && *value ? value : nullptr;
}

#ifndef _WIN32
std::filesystem::path home_dir() {
  if (const char* home = non_empty_env("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A return of 0 with `found` null means the user has no entry, so both are tested. `pw_dir`
  // points into `buffer` and is copied into the returned path before the buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return found->pw_dir;
  return {};
}
#endif

}  // namespace

std::filesystem::path default_data_dir() {
#ifdef _WIN32
  if (const wchar_t* appdata = _wgetenv(L"APPDATA"); appdata && *appdata)
    return std::filesystem::path(appdata) / kAppIdentifier;
#else
  if (const char* xdg = non_empty_env("XDG_DATA_HOME")) {
    std::filesystem::path base(xdg);
    // A relative value would depend on the working folder, so it is passed over for the home
    // folder.
    if (base.is_absolute()) return base / kAppIdentifier;
  }
  if (std::filesystem::path home = home_dir(); !home.empty())
    return home / ".local" / "share" / kAppIdentifier;
#endif
  throw HostError("Não foi possível encontrar a pasta de dados do aplicativo neste computador.");
}

std::filesystem::path resolve_data_dir() {
  // An empty value counts as unset: it would otherwise put the data in the working folder.
  if (const char* dir = non_empty_env(kDataDirVariable)) return dir;
  return default_data_dir();
}

bool is_default_data_dir(const std::filesystem::path& dir) {
  // Component by component, where "." parts and a trailing separator do not count.
  auto parts = [](const std::filesystem::path& p) {
    std::vector<std::filesystem::path> kept;
    for (const auto& part : p)
      if (!part.empty() && part != ".") kept.push_back(part);
    return kept;
  };
  try {
    // `/a/./b/` and `/a/b` both reduce to `/`, `a`, `b` and match; `..` and symbolic links are
    // compared as written.
    return parts(dir) == parts(default_data_dir());
  } catch (const HostError&) {
    return false;
  }
}

std::string data_dir_path() { return display_path(resolve_data_dir()); }

std::string display_path(const std::filesystem::path& path) {
#ifdef _WIN32
  const std::u8string text = path.u8string();
  return to_valid_utf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
#else
  // Path names here are plain bytes that need not be UTF-8, hence the conversion.
  return to_valid_utf8(path.native());
#endif
}

}  // namespace kalamo::host
