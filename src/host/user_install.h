#pragma once
// The per-user install that updates itself: <root>/versions/<version>/ holds each unpacked
// bundle, <root>/current links to the one that runs, and <root>/kalamo-desktop is the stable
// launcher the menu entry starts. A new version is unpacked beside the running one and becomes
// current in one rename, so a failure at any step leaves the running version as it was.

#include <filesystem>
#include <optional>
#include <string>

namespace kalamo::host {

class UserInstall {
 public:
  explicit UserInstall(std::filesystem::path root) : root_(std::move(root)) {}

  // The install the running program belongs to (its executable is
  // <root>/versions/<version>/kalamo-desktop); none for a system install.
  static std::optional<UserInstall> ofRunningProgram();

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path launcher() const { return root_ / "kalamo-desktop"; }
  std::filesystem::path versionDir(const std::string& version) const;

  // Unpacks a bundle (a zip of the program's folder) into versions/<version>, through a
  // temporary folder renamed at the end. Throws std::runtime_error for an unreadable archive or
  // an entry that would land outside the folder (absolute, "..", a link).
  void unpack(const std::filesystem::path& bundle, const std::string& version) const;

  // Copies an unpacked bundle folder (the one a first install runs from) into
  // versions/<version>, through a temporary folder renamed at the end.
  void adopt(const std::filesystem::path& folder, const std::string& version) const;

  // Makes versions/<version> current in one rename, writing the launcher when it is missing.
  void switchTo(const std::string& version) const;

 private:
  std::filesystem::path root_;
};

}  // namespace kalamo::host
