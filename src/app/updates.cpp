/*
 * Builds the updater's configuration for the running desktop program and carries out the per-user
 * installation from an unpacked folder. Both rest on host::UserInstall: the configuration takes
 * the install the program runs from, while the installation copies the running folder into one
 * under the data directory and then writes a menu entry that starts its launcher.
 */
#include "app/updates.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "host/data_dir.h"

namespace kalamo::app {

namespace {

// A variable set to the empty string counts as unset, so the built-in value still applies.
std::string setting(const char* name, const char* built) {
  const char* value = std::getenv(name);
  return value && *value ? value : built;
}

}  // namespace

api::Updates desktopUpdates(std::function<void(const std::filesystem::path&)> restart) {
  host::UpdaterConfig config;
  config.feedUrl = setting("KALAMO_UPDATE_FEED", KALAMO_UPDATE_FEED);
  config.publicKey = setting("KALAMO_UPDATE_PUBKEY", KALAMO_UPDATE_PUBKEY);
  config.runningVersion = KALAMO_VERSION;
  config.install = host::UserInstall::ofRunningProgram();
  return {std::move(config), std::move(restart)};
}

int installForUser(std::ostream& out) {
  namespace fs = std::filesystem;
  try {
    const host::UserInstall install(host::resolve_data_dir() / "app");
    // The link names the running executable, so the right folder is found whatever the working
    // directory is.
    const fs::path folder = fs::read_symlink("/proc/self/exe").parent_path();
    install.adopt(folder, KALAMO_VERSION);
    // Comes after adopt, so an exception while adopting leaves both the switch and the menu entry
    // undone.
    install.switchTo(KALAMO_VERSION);

    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // With XDG_DATA_HOME unset or empty and HOME=/home/u this is /home/u/.local/share; without
    // HOME it is relative to the working directory.
    const fs::path share =
        xdg && *xdg ? fs::path(xdg) : fs::path(home ? home : ".") / ".local/share";
    fs::create_directories(share / "applications");
    const fs::path entry = share / "applications" / "app.kalamo.Kalamo.desktop";
    // Written beside the final file and then renamed over it, so a menu reading the folder does
    // not see a half-written entry. The stream is a temporary, closed at the end of its statement
    // and so before the rename.
    const fs::path temp = entry.string() + ".new";
    std::ofstream(temp) << "[Desktop Entry]\nType=Application\nName=Kalamo\n"
                           "GenericName=Bible Study Desk\n"
                           "GenericName[pt_BR]=Mesa de Estudo Bíblico\n"
                           "Exec=\""
                        << install.launcher().string()
                        << "\"\nIcon=app.kalamo.Kalamo\nTerminal=false\n"
                           "Categories=Education;Literature;\n";
    fs::rename(temp, entry);
    out << "Kalamo " << KALAMO_VERSION << " instalado em " << install.root().string()
        << ". Abra pelo menu de aplicativos ou com " << install.launcher().string() << ".\n";
    return 0;
  } catch (const std::exception& e) {
    out << "Não foi possível instalar o Kalamo para este usuário: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kalamo::app
