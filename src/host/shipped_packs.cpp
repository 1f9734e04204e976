/*
 * Copies the packs shipped beside the executable into the data directory, and lists their ids.
 * copy_shipped_packs first decides whether a copy is needed, from whether the target already holds
 * a ".db" file and, in the default data directory, from the version tags on both sides. It then
 * runs copy_packs and, given a tag, write_tag, whose HostErrors become one report line. The tag
 * file is the only memory between runs of which shipped set was copied.
 */
#include "host/shipped_packs.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "host/data_dir.h"
#include "host/databases.h"
#include "host/pack_store.h"
#include "host/utf8.h"

namespace kalamo::host {
namespace fs = std::filesystem;
namespace {

constexpr const char* kVersionFile = "PACKS_VERSION";

bool has_db_extension(const fs::path& file) { return file.extension() == ".db"; }

// The trimmed text of a PACKS_VERSION file; empty when missing, unreadable or blank.
std::string read_tag(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A tag that is not valid UTF-8 counts as absent, like a missing file.
  if (in.bad() || !is_valid_utf8(text)) return {};
  const char* space = " \t\n\r\f\v";
  const auto first = text.find_first_not_of(space);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

bool is_stocked(const fs::path& packs) {
  std::error_code ec;
  // A folder that is missing or cannot be listed sets ec, which ends the loop and counts as not
  // stocked.
  for (fs::directory_iterator it(packs, ec), end; !ec && it != end; it.increment(ec))
    if (has_db_extension(it->path())) return true;
  return false;
}

// Copies every ".db" file of the shipped folder, in listing order, into `packs`; returns how
// many were copied. A shipped folder that cannot be listed copies nothing.
std::size_t copy_packs(const fs::path& shipped_dir, const fs::path& packs) {
  std::error_code ec;
  fs::directory_iterator it(shipped_dir, ec);
  if (ec) return 0;
  // Made only once the shipped folder has been opened, so a missing source does not create an
  // empty packs folder.
  fs::create_directories(packs, ec);
  if (ec) throw HostError(ec.message());
  std::size_t copied = 0;
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    if (!has_db_extension(file)) continue;
    // Packs of the same name are replaced; other files already in the target stay.
    fs::copy_file(file, packs / file.filename(), fs::copy_options::overwrite_existing, ec);
    if (ec) throw HostError(ec.message());
    ++copied;
  }
  // A failed increment turns the iterator into the end one, so the loop ends as if complete and
  // the error shows only here.
  if (ec) throw HostError(ec.message());
  return copied;
}

void write_tag(const fs::path& file, const std::string& tag) {
  const std::string text = tag + "\n";
  std::FILE* out = std::fopen(file.c_str(), "wb");
  bool ok = out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Saved before fclose, which can change errno.
  const int error = errno;
  // out is closed even when the write failed, since ok is tested last.
  if (out && std::fclose(out) != 0 && ok) ok = false;
  if (!ok) throw HostError(std::error_code(error ? error : EIO, std::generic_category()).message());
}

}  // namespace

std::optional<fs::path> shipped_packs_dir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path() / "resources" / "packs";
}

std::set<std::string> shipped_pack_ids(const std::optional<fs::path>& shipped_dir) {
  std::set<std::string> ids;
  if (!shipped_dir) return ids;
  std::error_code ec;
  for (fs::directory_iterator it(*shipped_dir, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& file = it->path();
    if (!has_db_extension(file)) continue;
    std::string stem = file.stem().string();
    if (is_valid_utf8(stem)) ids.insert(std::move(stem));
  }
  return ids;
}

void copy_shipped_packs(const std::optional<fs::path>& shipped_dir, std::ostream& report) {
  fs::path data_dir;
  try {
    data_dir = resolve_data_dir();
  } catch (const HostError&) {
    return;
  }
  if (!shipped_dir) return;
  const fs::path packs = packs_dir(data_dir);
  const bool stocked = is_stocked(packs);

  std::string tag;
  if (is_default_data_dir(data_dir)) {
    tag = read_tag(*shipped_dir / kVersionFile);
    // With shipped tag "2" and stored tag "1", or none stored, the copy goes ahead over the
    // stocked folder; equal tags skip it.
    if (!tag.empty() && stocked && read_tag(packs / kVersionFile) == tag) return;
    // Without a shipped tag there is nothing to compare, so packs already present are left alone.
    if (tag.empty() && stocked) return;
  } else if (stocked) {
    return;
  }

  try {
    const std::size_t copied = copy_packs(*shipped_dir, packs);
    if (copied == 0) return;
    // Written after the packs, so a copy that fails midway leaves the stored tag unchanged and the
    // next start tries again. For a data directory other than the default, tag is still empty and
    // no tag file is written.
    if (!tag.empty()) write_tag(packs / kVersionFile, tag);
    report << "Kalamo: " << copied << " pacote(s) de Bíblia copiados para " << display_path(packs)
           << '\n';
  } catch (const HostError& e) {
    report << "Kalamo: não foi possível copiar os pacotes: " << e.what() << '\n';
  }
}

}  // namespace kalamo::host
