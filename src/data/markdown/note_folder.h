#pragma once
// The folder a Markdown export is written to and an import is read from: a real folder on disk,
// or the same tree inside a .zip held in memory (browser mode downloads and uploads one). Paths
// inside are relative, "/"-separated UTF-8 ("45 Romanos/Índice.md").
//
// Reading never leaves the folder: names with "..", absolute names and (on disk) links that
// resolve outside are not listed, each with a line in problems(); hidden folders (".obsidian",
// ".git", ".trash") are skipped. A folder or zip with more than kMaxFolderFiles files is refused
// whole, before anything is read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::data {

inline constexpr std::size_t kMaxFolderFiles = 50'000;
inline constexpr std::uint64_t kMaxZipBytes = 1ULL << 30;  // uncompressed, all entries

// A folder or archive that cannot be read at all; what() is the Portuguese message.
class NoteFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FolderFile {
  std::string path;
  std::uint64_t size = 0;
  std::int64_t modifiedMs = 0;
};

class FolderReader {
 public:
  virtual ~FolderReader() = default;

  // Listed files, by path.
  const std::vector<FolderFile>& files() const { return files_; }
  // The listed file with that path; else one whose path differs only in case or accents.
  const FolderFile* find(std::string_view path) const;
  // What was left out while listing, one Portuguese line each.
  const std::vector<std::string>& problems() const { return problems_; }
  // The file's bytes; raises std::runtime_error when it cannot be read.
  virtual std::string read(const FolderFile& file) const = 0;

 protected:
  void add(FolderFile file);  // a second file with the same path is a problem line
  void problem(std::string line) { problems_.push_back(std::move(line)); }
  void finish();  // sorts the listing

 private:
  std::vector<FolderFile> files_;
  std::map<std::string, std::size_t, std::less<>> byPath_;
  std::map<std::string, std::size_t, std::less<>> byFolded_;
  std::vector<std::string> problems_;
};

// Raises NoteFolderError when the folder does not exist or holds too many files.
std::unique_ptr<FolderReader> readFolder(const std::filesystem::path& root);
// Raises NoteFolderError when the bytes are not a zip, or it holds too many files or bytes.
std::unique_ptr<FolderReader> readZip(std::string bytes);

class FolderWriter {
 public:
  virtual ~FolderWriter() = default;
  // Writes a new file (parent folders made as needed) with that modification time.
  virtual void write(const std::string& path, std::string_view bytes, std::int64_t modifiedMs) = 0;
};

// Writes into a new folder `name` inside `parent`, numbered " (2)", " (3)" ... when a folder or
// file of that name is already there; nothing already on disk is overwritten.
class DirectoryWriter : public FolderWriter {
 public:
  DirectoryWriter(const std::filesystem::path& parent, const std::string& name);
  void write(const std::string& path, std::string_view bytes, std::int64_t modifiedMs) override;
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// Collects the files into a zip in memory, each under `folder` + "/" when a folder is given (so
// that unpacking makes one folder); media already compressed are stored as they are.
class ZipWriter : public FolderWriter {
 public:
  explicit ZipWriter(std::string folder = {});
  ~ZipWriter() override;
  void write(const std::string& path, std::string_view bytes, std::int64_t modifiedMs) override;
  // The archive's bytes; the writer takes no more files after it.
  std::string finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// The path made by joining `relative` (a link target, "/" or "\" separated) to the folder of
// `from`, with "." and ".." resolved; none when it would leave the folder or is absolute.
std::optional<std::string> joinInside(std::string_view from, std::string_view relative);

}  // namespace kalamo::data
