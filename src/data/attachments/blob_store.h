#pragma once
// The bytes of attached files on this device, one file per attachment id in a folder of the
// data directory, outside the user database. Each file holds the media type on its first line
// and the bytes after it; a marker file beside it says that the server holds the bytes
// (`uploaded`). Files are written to a temporary file, flushed to disk and renamed over the old
// one, so a crash leaves the whole old file or the whole new one, never a torn one. The marker
// is removed before new bytes land and created only after them, so a crash can only leave a
// file looking not uploaded (it is then sent again), never the other way round.
//
// Ids outside the attachment id pattern are refused (writes) or absent (reads), so no id can
// name a path outside the folder. Every operation opens, reads or writes, and closes.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::data {

struct StoredBlob {
  std::string bytes;
  std::string mime;
};

class BlobStore {
 public:
  // The folder is created on the first write. An empty path is a store that holds nothing and
  // refuses writes (no data directory).
  explicit BlobStore(std::filesystem::path folder);

  bool has(std::string_view id) const;
  std::optional<std::string> get(std::string_view id) const;
  std::optional<StoredBlob> getBlob(std::string_view id) const;
  // Bytes obtained from the server: stored with `uploaded` true.
  void put(std::string_view id, std::string_view bytes, std::string_view mime);
  // Raises std::runtime_error with a Portuguese message when the bytes cannot be stored (an id
  // outside the pattern, a media type that is not one, no folder, a full disk).
  void putBlob(std::string_view id, std::string_view bytes, std::string_view mime,
               bool uploaded = false);
  bool isUploaded(std::string_view id) const;
  // Sets `uploaded` when the entry exists.
  void markUploaded(std::string_view id);
  void remove(std::string_view id);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::optional<std::filesystem::path> fileOf(std::string_view id) const;

  std::filesystem::path folder_;
};

// The folder of the store inside a data directory.
std::filesystem::path blobStoreFolder(const std::filesystem::path& dataDir);

}  // namespace kalamo::data
