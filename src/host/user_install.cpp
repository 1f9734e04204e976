/*
 * Puts a program version into its own folder under the install root and makes it the one that
 * runs. unpack and adopt both go through stage, which fills a temporary folder, checks that the
 * program is in it and renames it to its final name; they differ in the filler they pass. switchTo
 * comes after one of them, because it refuses a version whose folder has no kalamo-desktop.
 */
#include "host/user_install.h"

#include <sys/stat.h>
#include <zip.h>

#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

namespace kalamo::host {

namespace fs = std::filesystem;

namespace {

// readlink -f resolves links to the script itself, so the install folder is found even when the
// launcher is started through a symlink. exec replaces the shell, and "$@" keeps each argument
// intact.
constexpr const char* kLauncher =
    "#!/bin/sh\n"
    "# Starts the current version of this Kalamo install (it changes when Kalamo updates).\n"
    "here=$(dirname \"$(readlink -f \"$0\")\")\n"
    "exec \"$here/current/kalamo-desktop\" \"$@\"\n";

// The version becomes a folder name, so separators and the two dot names are refused.
// "1.0.0-beta.2" passes, while "../1.0" fails at the slash.
bool validVersion(const std::string& v) {
  if (v.empty() || v.size() > 64 || v == "." || v == "..") return false;
  for (const char c : v)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == '_'))
      return false;
  return true;
}

std::string randomSuffix() {
  std::random_device random;
  return std::to_string(random());
}

// An archive entry's path, refused when it would land outside the folder.
fs::path safeEntry(const std::string& name) {
  const fs::path p(name);
  // A backslash is an ordinary character in a Linux file name, so the ".." check below would see
  // "..\x" as one harmless part; such names are refused here.
  if (name.empty() || p.is_absolute() || name.find('\\') != std::string::npos)
    throw std::runtime_error("the update archive has an entry outside its folder: " + name);
  for (const auto& part : p)
    if (part == "..")
      throw std::runtime_error("the update archive has an entry outside its folder: " + name);
  return p.lexically_normal();
}

struct ZipCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

void extract(const fs::path& bundle, const fs::path& into) {
  int error = 0;
  std::unique_ptr<zip_t, ZipCloser> archive(zip_open(bundle.c_str(), ZIP_RDONLY, &error));
  if (!archive) throw std::runtime_error("the update archive cannot be read");
  const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    if (zip_stat_index(archive.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
      throw std::runtime_error("the update archive cannot be read");
    const std::string name = st.name;
    const fs::path target = into / safeEntry(name);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes);
    // Unix archives keep the file mode in the upper 16 bits: 0x81ED0000 shifted right gives octal
    // 100755. Entries from another system are treated as plain 0644 files.
    const mode_t mode = system == ZIP_OPSYS_UNIX ? (attributes >> 16) : 0644;
    // A link could redirect the write of a later entry out of the folder, which a check of names
    // cannot detect.
    if (S_ISLNK(mode))
      throw std::runtime_error("the update archive has a link, which is not unpacked: " + name);
    if (!name.empty() && name.back() == '/') {
      fs::create_directories(target);
      continue;
    }
    // An archive need not list a folder before the files in it.
    fs::create_directories(target.parent_path());
    std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(archive.get(), i, 0));
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!in || !out) throw std::runtime_error("cannot unpack " + name);
    std::vector<char> buffer(1 << 16);
    for (;;) {
      const zip_int64_t n = zip_fread(in.get(), buffer.data(), buffer.size());
      if (n < 0) throw std::runtime_error("the update archive is damaged at " + name);
      if (n == 0) break;
      out.write(buffer.data(), n);
    }
    // Closing flushes the last buffered bytes, so a full disk may show up only now; hence the
    // second check.
    out.close();
    if (!out) throw std::runtime_error("cannot unpack " + name);
    // The archive decides just whether the file is executable: any execute bit gives 0755, none
    // gives 0644.
    fs::permissions(target, (mode & 0111) ? fs::perms::owner_all | fs::perms::group_read |
                                                fs::perms::group_exec | fs::perms::others_read |
                                                fs::perms::others_exec
                                          : fs::perms::owner_read | fs::perms::owner_write |
                                                fs::perms::group_read | fs::perms::others_read);
  }
}

// Fills a temporary folder beside versions/<version> with `fill` and renames it into place; a
// failure leaves nothing behind.
template <class Fill>
void stage(const fs::path& root, const fs::path& final, const std::string& version, Fill fill) {
  const fs::path partial = root / "versions" / (".unpacking-" + version + "-" + randomSuffix());
  fs::create_directories(partial);
  try {
    fill(partial);
    if (!fs::exists(partial / "kalamo-desktop"))
      throw std::runtime_error("the update archive has no kalamo-desktop");
    std::error_code ec;
    // A rename cannot replace a folder that has content, so the old one has to go first.
    fs::remove_all(final, ec);  // a leftover of an earlier attempt, never the running version
    fs::rename(partial, final);
  } catch (...) {
    // The error_code overload keeps a failed cleanup from replacing the exception being rethrown.
    std::error_code ec;
    fs::remove_all(partial, ec);
    throw;
  }
}

}  // namespace

std::optional<UserInstall> UserInstall::ofRunningProgram() {
  std::error_code ec;
  // The kernel reports the real path, so a start through the current link still yields
  // <root>/versions/<version>/kalamo-desktop, and two parents up is the versions folder.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::nullopt;
  const fs::path versions = exe.parent_path().parent_path();
  if (versions.filename() != "versions") return std::nullopt;
  const UserInstall install(versions.parent_path());
  if (!fs::exists(install.launcher(), ec)) return std::nullopt;
  return install;
}

fs::path UserInstall::versionDir(const std::string& version) const {
  if (!validVersion(version)) throw std::runtime_error("invalid version text: " + version);
  return root_ / "versions" / version;
}

void UserInstall::unpack(const fs::path& bundle, const std::string& version) const {
  stage(root_, versionDir(version), version, [&](const fs::path& into) { extract(bundle, into); });
}

void UserInstall::adopt(const fs::path& folder, const std::string& version) const {
  stage(root_, versionDir(version), version, [&](const fs::path& into) {
    fs::copy(folder, into, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  });
}

void UserInstall::switchTo(const std::string& version) const {
  const fs::path target = versionDir(version);
  if (!fs::exists(target / "kalamo-desktop"))
    throw std::runtime_error("version " + version + " is not unpacked");
  const fs::path next = root_ / (".current-" + randomSuffix());
  // The link target is relative, so it stays valid when the whole root is moved.
  fs::create_directory_symlink(fs::path("versions") / version, next);
  try {
    fs::rename(next, root_ / "current");
  } catch (...) {
    std::error_code ec;
    fs::remove(next, ec);
    throw;
  }
  if (!fs::exists(launcher())) {
    const fs::path temp = root_ / (".launcher-" + randomSuffix());
    // The temporary stream is closed at the end of this statement, so the script is written out
    // before it is renamed into place.
    std::ofstream(temp) << kLauncher;
    fs::permissions(temp, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::rename(temp, launcher());
  }
}

}  // namespace kalamo::host
