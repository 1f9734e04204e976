#pragma once
// The desktop program's self-update settings: the release feed and the minisign public key fixed
// at build time (KALAMO_UPDATE_FEED, KALAMO_UPDATE_PUBKEY; the environment variables of the same
// names override them, for a local feed), the running version, and the per-user install the
// program runs from (none when the package manager installed it).

#include <filesystem>
#include <functional>
#include <ostream>

#include "api/methods/updater_methods.h"

namespace kalamo::app {

api::Updates desktopUpdates(std::function<void(const std::filesystem::path&)> restart);

// `kalamo-desktop --install-for-user`, run from an unpacked bundle: copies the program's folder
// into <data dir>/app as the current version, writes the launcher and the menu entry, and
// reports on `out`. Returns the process exit code.
int installForUser(std::ostream& out);

}  // namespace kalamo::app
