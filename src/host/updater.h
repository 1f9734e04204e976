#pragma once
// Self-update of a per-user install: read the release feed, and when it names a newer version
// for this platform, download its bundle, verify the minisign signature with the configured
// public key before anything of it is used, unpack it beside the running version and make it
// current. The caller then starts the launcher and quits. Every failure is an UpdaterError.
//
// The feed is not signed, so it is trusted for nothing that matters: the bundle's version is the
// one its signed trusted comment names ("Kalamo <version>", minisign -t), which must be the
// feed's version and newer than the running one; the platform entry's optional `size` (bytes)
// must match what the server sends, and no bundle is read past it or past 1 GiB.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "host/user_install.h"

namespace kalamo::host {

struct UpdateInfo {
  std::string version;
  std::string notes;                // trimmed; empty when none
  std::optional<std::string> date;  // YYYY-MM-DD from the feed's pub_date, when it reads as one
};
nlohmann::json toJson(const UpdateInfo& info);

struct UpdateProgress {
  std::string phase;  // "baixando" or "instalando"
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> total;
};
nlohmann::json toJson(const UpdateProgress& progress);  // with `fraction`

struct UpdaterConfig {
  std::string feedUrl;    // https (or http to the loopback host)
  std::string publicKey;  // minisign public key, as minisign writes it or in Base64
  std::string runningVersion;
  std::optional<UserInstall> install;  // none: a system install, updated by the package manager
  std::string platform = "linux-x86_64";
  long checkTimeoutMs = 15000;
};

class Updater {
 public:
  explicit Updater(UpdaterConfig config) : config_(std::move(config)) {}

  // The newer release for this platform, or none. Keeps it for install().
  std::optional<UpdateInfo> check();

  // Installs the kept release (checking first when none is kept) and returns the launcher to
  // start. A system install refuses with the sentence the update panel shows.
  std::filesystem::path install(const std::function<void(const UpdateProgress&)>& report);

  const UpdaterConfig& config() const { return config_; }

 private:
  struct Release {
    UpdateInfo info;
    std::string url, signature;
    std::optional<std::uint64_t> size;  // the feed's `size` of the bundle, in bytes
  };
  UpdaterConfig config_;
  std::optional<Release> kept_;
};

// The sentence shown instead of "Atualizar agora" when the package manager owns the install.
inline constexpr const char* kSystemInstallText =
    "Este Kalamo foi instalado pelo sistema: as atualizações chegam pelo gerenciador de pacotes.";

}  // namespace kalamo::host
