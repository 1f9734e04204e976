/*
 * Keeps each attachment as a file, writing through POSIX calls and reading through streams.
 * Methods that take an id get their path from fileOf, which yields none for a refused id or a
 * store without a folder; reads then report absence, removing and marking do nothing, and putBlob
 * throws. The object holds only the folder path, so what is stored and what is uploaded is read
 * from disk on each call.
 */
#include "data/attachments/blob_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "data/attachment_id.h"

namespace kalamo::data {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMimeMaxBytes = 255;
constexpr const char* kUploadedSuffix = ".uploaded";

bool isMediaType(std::string_view mime) {
  if (mime.empty() || mime.size() > kMimeMaxBytes || mime.find('/') == std::string_view::npos)
    return false;
  // Control characters must be refused because the type is written as a line of its own: a newline
  // inside it would push the rest into the content. Bytes from 0x80 up fail whether char is signed
  // (negative, so below 0x20) or unsigned.
  for (char c : mime)
    if (c <= 0x20 || c >= 0x7f) return false;
  return true;
}

[[noreturn]] void cannotStore() {
  throw std::runtime_error("Não foi possível guardar o anexo neste aparelho.");
}

// Writes all of `data` to `fd`; false on any failure.
bool writeAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    // A signal may interrupt the call before anything is written, so it is tried again. A write
    // may also take only part of the data; the loop then goes on with the remainder.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes a rename or a new file in `folder` survive a crash.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Replaces `file` by `header` + `body` through a flushed temporary file and a rename.
void writeAtomically(const fs::path& file, std::string_view header, std::string_view body) {
  // The temporary file sits in the same folder because a rename cannot cross file systems. mkstemp
  // fills in the X's in place, so the string must be writable.
  std::string tmp = (file.parent_path() / ("." + file.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) cannotStore();
  // Flushing before the rename matters: otherwise a crash could leave the final name pointing at
  // content that never reached the disk.
  const bool written = writeAll(fd, header) && writeAll(fd, body) && ::fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even after a failed
  // write; the rename runs only if everything before it succeeded.
  if (::close(fd) != 0 || !written || ::rename(tmp.c_str(), file.c_str()) != 0) {
    ::unlink(tmp.c_str());
    cannotStore();
  }
  syncFolder(file.parent_path());
}

fs::path markerOf(const fs::path& file) {
  fs::path marker = file;
  marker += kUploadedSuffix;
  return marker;
}

}  // namespace

fs::path blobStoreFolder(const fs::path& dataDir) { return dataDir / "kalamo-attachments"; }

BlobStore::BlobStore(fs::path folder) : folder_(std::move(folder)) {}

std::optional<fs::path> BlobStore::fileOf(std::string_view id) const {
  if (folder_.empty() || !isAttachmentId(id)) return std::nullopt;
  return folder_ / std::string(id);
}

bool BlobStore::has(std::string_view id) const {
  const auto file = fileOf(id);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec);
}

std::optional<StoredBlob> BlobStore::getBlob(std::string_view id) const {
  const auto file = fileOf(id);
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  if (!in) return std::nullopt;
  StoredBlob blob;
  // getline consumes the newline, so what remains in the stream is exactly the content, including
  // any newlines of its own.
  if (!std::getline(in, blob.mime) || !isMediaType(blob.mime)) return std::nullopt;
  blob.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return blob;
}

std::optional<std::string> BlobStore::get(std::string_view id) const {
  auto blob = getBlob(id);
  if (!blob) return std::nullopt;
  return std::move(blob->bytes);
}

void BlobStore::put(std::string_view id, std::string_view bytes, std::string_view mime) {
  putBlob(id, bytes, mime, true);
}

void BlobStore::putBlob(std::string_view id, std::string_view bytes, std::string_view mime,
                        bool uploaded) {
  // Checked apart from the id, since fileOf returns nothing in both cases and the messages differ.
  if (folder_.empty())
    throw std::runtime_error("Não foi possível abrir o armazenamento de anexos.");
  const auto file = fileOf(id);
  if (!file || !isMediaType(mime)) cannotStore();
  std::error_code ec;
  fs::create_directories(folder_, ec);
  if (ec) throw std::runtime_error("Não foi possível abrir o armazenamento de anexos.");
  // A missing marker is not an error here; ec is set only when an existing one could not be
  // removed, and then the write stops, as the old marker would vouch for the new bytes.
  fs::remove(markerOf(*file), ec);
  if (ec) cannotStore();
  writeAtomically(*file, std::string(mime) + "\n", bytes);
  if (uploaded) markUploaded(id);
}

bool BlobStore::isUploaded(std::string_view id) const {
  const auto file = fileOf(id);
  std::error_code ec;
  return file && fs::is_regular_file(*file, ec) && fs::exists(markerOf(*file), ec);
}

void BlobStore::markUploaded(std::string_view id) {
  const auto file = fileOf(id);
  std::error_code ec;
  if (!file || !fs::is_regular_file(*file, ec)) return;
  const fs::path marker = markerOf(*file);
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  // Failing to create the marker is not reported: the entry just keeps counting as not uploaded.
  if (fd < 0) return;
  ::close(fd);
  syncFolder(folder_);
}

void BlobStore::remove(std::string_view id) {
  const auto file = fileOf(id);
  if (!file) return;
  std::error_code ec;
  fs::remove(markerOf(*file), ec);
  fs::remove(*file, ec);
}

}  // namespace kalamo::data
