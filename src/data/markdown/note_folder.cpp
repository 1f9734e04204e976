/*
 * Reads and writes a tree of files as either a folder on disk or a zip in memory, behind the same
 * calls. Both readers list everything in their constructor, passing each file to add() and ending
 * with finish(), which sorts the list and builds the lookups that find() uses; contents are
 * fetched later by read(). An entry that cannot be used is reported through problem() and left
 * out, while a source that cannot be opened or is too large raises NoteFolderError. On the writing
 * side, a zip's bytes exist only after ZipWriter::finish(). joinInside resolves a link found in
 * one file to a path within the tree.
 */
#include "data/markdown/note_folder.h"

#include <zip.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <fstream>
#include <sstream>
#include <system_error>

#include "text/normalize.h"
#include "text/utf16.h"

namespace kalamo::data {

namespace fs = std::filesystem;

namespace {

std::string tooMany() {
  return "A pasta tem mais de 50.000 arquivos; escolha uma pasta só com as notas.";
}

std::string inQuotes(std::string_view path) { return "“" + std::string(path) + "”"; }

// The file clock's epoch is not necessarily the Unix one, so the time goes through the system
// clock before it is counted in milliseconds. fileTimeOf is the way back.
std::int64_t msOf(fs::file_time_type t) {
  using namespace std::chrono;
  return duration_cast<milliseconds>(fs::file_time_type::clock::to_sys(t).time_since_epoch())
      .count();
}

fs::file_time_type fileTimeOf(std::int64_t ms) {
  using namespace std::chrono;
  return fs::file_time_type::clock::from_sys(sys_time<milliseconds>(milliseconds(ms)));
}

// A stored name made of safe segments: no empty, "." or ".." segment, not absolute.
std::optional<std::string> safeRelative(std::string name) {
  // Backslashes are turned first, so that the checks below also see the segments of a name like
  // "a\..\b".
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos)
    return std::nullopt;
  std::size_t start = 0;
  // The loop also runs at start == size, so "a/" yields an empty last segment and is refused.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view segment(name.data() + start, end - start);
    if (segment.empty() || segment == "." || segment == "..") return std::nullopt;
    start = end + 1;
  }
  return name;
}

// True when a segment at any depth starts with a dot, as in "notes/.cache/x.md". A zip is a flat
// list of entries, so the whole path has to be tested, not just the last name.
bool hiddenSegment(std::string_view path) {
  std::size_t start = 0;
  while (start < path.size()) {
    if (path[start] == '.') return true;
    const std::size_t slash = path.find('/', start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return false;
}

std::string foldedPath(std::string_view path) { return text::normalizeText(path); }

// ---- A folder on disk

class DirectoryReader : public FolderReader {
 public:
  explicit DirectoryReader(const fs::path& root) {
    std::error_code ec;
    if (!fs::is_directory(root, ec))
      throw NoteFolderError("A pasta " + inQuotes(root.string()) + " não existe.");
    // The root is made canonical because link targets below are canonical too; if the root were
    // itself reached through a link, files inside it would seem to lie outside.
    root_ = fs::canonical(root, ec);
    if (ec)
      throw NoteFolderError("Não foi possível abrir a pasta " + inQuotes(root.string()) + ".");
    fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec),
        end;
    if (ec)
      throw NoteFolderError("Não foi possível abrir a pasta " + inQuotes(root.string()) + ".");
    std::size_t count = 0;
    for (; it != end; it.increment(ec)) {
      if (ec) {
        problem("A leitura da pasta parou num item que não deu para abrir; o resto ficou de fora.");
        break;
      }
      const fs::path& p = it->path();
      const std::string relative = p.lexically_relative(root_).generic_string();
      if (ec || relative.empty()) continue;
      if (p.filename().string().starts_with(".")) {
        // Only the entry's own name is tested here, so without stopping the descent the files in a
        // hidden directory would still be listed.
        if (it->is_directory(ec)) it.disable_recursion_pending();
        continue;
      }
      if (it->is_symlink(ec)) {
        // This follows a whole chain of links to its end. A link whose target does not resolve
        // sets ec and is left out as well.
        const fs::path target = fs::canonical(p, ec);
        const std::string inside = ec ? std::string() : target.lexically_relative(root_).string();
        if (ec || inside.empty() || inside.starts_with("..")) {
          problem(inQuotes(relative) + " é um atalho para fora da pasta e ficou de fora.");
          continue;
        }
        if (fs::is_directory(target, ec)) continue;  // its files are listed where they are
      }
      // The test follows links, so a link to a file inside the folder is listed under the link's
      // own path. Directories, sockets and the like are dropped.
      if (!it->is_regular_file(ec)) continue;
      if (++count > kMaxFolderFiles) throw NoteFolderError(tooMany());
      add({relative, static_cast<std::uint64_t>(it->file_size(ec)), msOf(it->last_write_time(ec))});
    }
    finish();
  }

  std::string read(const FolderFile& file) const override {
    std::ifstream in(root_ / fs::u8path(file.path), std::ios::binary);
    if (!in) throw std::runtime_error("não foi possível ler o arquivo");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }

 private:
  fs::path root_;
};

// ---- A zip in memory

struct ZipCloser {
  // zip_discard frees the archive without trying to write anything back, which suits one that is
  // only read.
  void operator()(zip_t* z) const { zip_discard(z); }
};

class ZipReader : public FolderReader {
 public:
  explicit ZipReader(std::string bytes) : bytes_(std::move(bytes)) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer. It reads straight from bytes_, which must stay
    // unchanged as long as the archive is open.
    zip_source_t* source = zip_source_buffer_create(bytes_.data(), bytes_.size(), 0, &error);
    if (source) archive_.reset(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive_) {
      // The archive takes over the source only when opening succeeds; after a failure the source
      // is still ours to free.
      if (source) zip_source_free(source);
      zip_error_fini(&error);
      throw NoteFolderError("O arquivo enviado não é um .zip que dê para abrir.");
    }
    zip_error_fini(&error);
    const zip_int64_t count = zip_get_num_entries(archive_.get(), 0);
    // A coarse limit before the loop: directory entries are in this count too, so twice the file
    // limit is allowed. The exact count of files is checked inside the loop.
    if (count > static_cast<zip_int64_t>(kMaxFolderFiles) * 2) throw NoteFolderError(tooMany());
    std::uint64_t total = 0;
    std::size_t files = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
      zip_stat_t st;
      if (zip_stat_index(archive_.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) continue;
      const std::string name = st.name;
      if (name.ends_with('/')) continue;
      const auto path = safeRelative(name);
      if (!path) {
        problem(inQuotes(name) + " tem um nome que sai da pasta e ficou de fora.");
        continue;
      }
      if (hiddenSegment(*path)) continue;
      if (++files > kMaxFolderFiles) throw NoteFolderError(tooMany());
      // The sum uses the uncompressed sizes from the zip's directory, so nothing has to be
      // unpacked while listing.
      total += st.size;
      if (total > kMaxZipBytes)
        throw NoteFolderError("O .zip passa de 1 GB descompactado; envie só as notas e os anexos.");
      // libzip gives seconds and FolderFile holds milliseconds. 0 stands for an unknown time, and
      // both writers leave the time unset for it.
      const std::int64_t modified =
          (st.valid & ZIP_STAT_MTIME) ? static_cast<std::int64_t>(st.mtime) * 1000 : 0;
      index_[*path] = i;
      add({*path, st.size, modified});
    }
    finish();
  }

  std::string read(const FolderFile& file) const override {
    const auto found = index_.find(file.path);
    if (found == index_.end()) throw std::runtime_error("não está no .zip");
    zip_file_t* f = zip_fopen_index(archive_.get(), found->second, 0);
    if (!f) throw std::runtime_error("não foi possível ler o arquivo no .zip");
    std::string out(file.size, '\0');
    // The buffer has the size listed for the entry, and a read that fails (-1) or comes up short
    // is treated as damage. An empty file skips the read and counts as 0 bytes.
    const zip_int64_t got = out.empty() ? 0 : zip_fread(f, out.data(), out.size());
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(out.size()))
      throw std::runtime_error("o arquivo está danificado no .zip");
    return out;
  }

 private:
  // Declared before archive_ so that it is destroyed after it, since the archive still points into
  // these bytes.
  std::string bytes_;
  std::unique_ptr<zip_t, ZipCloser> archive_;
  std::map<std::string, zip_uint64_t, std::less<>> index_;
};

}  // namespace

// ---- FolderReader

const FolderFile* FolderReader::find(std::string_view path) const {
  // The exact spelling goes first, so two files whose names differ only in what normalizeText
  // removes can each be found. The pointer leads into files_ and is good only while the reader
  // lives.
  if (const auto it = byPath_.find(path); it != byPath_.end()) return &files_[it->second];
  if (const auto it = byFolded_.find(foldedPath(path)); it != byFolded_.end())
    return &files_[it->second];
  return nullptr;
}

void FolderReader::add(FolderFile file) {
  if (!text::isWellFormedUtf8(file.path)) {
    // Every report line is UTF-8: the name is shown with U+FFFD for its bad bytes.
    problem(inQuotes(text::utf8Of(text::utf16Of(file.path))) +
            " tem um nome que não está em UTF-8 e ficou de fora.");
    return;
  }
  // While files are being added, byPath_ serves to notice a repeated path; the positions it holds
  // are replaced in finish().
  if (byPath_.contains(file.path)) {
    problem(inQuotes(file.path) + " aparece duas vezes; ficou só o primeiro.");
    return;
  }
  byPath_.emplace(file.path, files_.size());
  files_.push_back(std::move(file));
}

void FolderReader::finish() {
  // Directory order is unspecified, so sorting gives the same list on each run. It also moves the
  // files, which is why both maps are rebuilt afterwards.
  std::sort(files_.begin(), files_.end(),
            [](const FolderFile& a, const FolderFile& b) { return a.path < b.path; });
  byPath_.clear();
  byFolded_.clear();
  for (std::size_t i = 0; i < files_.size(); ++i) {
    byPath_.emplace(files_[i].path, i);
    // emplace does not replace an existing key, so among paths that fold to the same text the
    // first in sort order answers an inexact lookup.
    byFolded_.emplace(foldedPath(files_[i].path), i);
  }
}

std::unique_ptr<FolderReader> readFolder(const fs::path& root) {
  return std::make_unique<DirectoryReader>(root);
}

std::unique_ptr<FolderReader> readZip(std::string bytes) {
  return std::make_unique<ZipReader>(std::move(bytes));
}

// ---- DirectoryWriter

DirectoryWriter::DirectoryWriter(const fs::path& parent, const std::string& name) {
  std::error_code ec;
  if (!fs::is_directory(parent, ec))
    throw NoteFolderError("A pasta " + inQuotes(parent.string()) + " não existe.");
  for (int n = 1;; ++n) {
    const std::string candidate = n == 1 ? name : name + " (" + std::to_string(n) + ")";
    root_ = parent / fs::u8path(candidate);
    // create_directory returns false without an error when the directory is already there, and the
    // loop then tries "name (2)", "name (3)" and so on. An existing folder is thus never written
    // into.
    if (fs::create_directory(root_, ec)) return;
    if (ec || n > 9999)
      throw NoteFolderError("Não foi possível criar uma pasta em " + inQuotes(parent.string()) +
                            ".");
  }
}

void DirectoryWriter::write(const std::string& path, std::string_view bytes,
                            std::int64_t modifiedMs) {
  const fs::path file = root_ / fs::u8path(path);
  std::error_code ec;
  // An error here is not checked by itself: if the parent directory is missing, opening the file
  // fails and the test of out below reports it.
  fs::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the last bytes, so the stream is tested only afterwards; a full disk may show
  // up no earlier. The time is set after closing as well, because a later write would change it.
  out.close();
  if (!out) throw NoteFolderError("Não foi possível gravar " + inQuotes(path) + ".");
  if (modifiedMs > 0) fs::last_write_time(file, fileTimeOf(modifiedMs), ec);
}

// ---- ZipWriter

struct ZipWriter::State {
  zip_source_t* buffer = nullptr;
  zip_t* archive = nullptr;
  // libzip keeps pointers into these strings until zip_close. A deque does not move its elements
  // when one is appended; a vector could, and short strings hold their characters inside the
  // object.
  std::deque<std::string> contents;  // alive until the archive is written
  std::string prefix;
};

ZipWriter::ZipWriter(std::string folder) : state_(std::make_unique<State>()) {
  if (!folder.empty()) state_->prefix = std::move(folder) + "/";
  zip_error_t error;
  zip_error_init(&error);
  state_->buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (state_->buffer) {
    // The archive will own one reference to the buffer. This second one keeps the buffer alive
    // after zip_close, so that finish() can read the result from it.
    zip_source_keep(state_->buffer);
    state_->archive = zip_open_from_source(state_->buffer, ZIP_TRUNCATE, &error);
  }
  zip_error_fini(&error);
  if (!state_->archive) throw NoteFolderError("Não foi possível preparar o .zip.");
}

ZipWriter::~ZipWriter() {
  // The archive is non-null here when finish() was not called or zip_close failed. It is discarded
  // before state_ goes, while the contents it points to still exist.
  if (state_->archive) zip_discard(state_->archive);
  if (state_->buffer) zip_source_free(state_->buffer);
}

void ZipWriter::write(const std::string& path, std::string_view bytes, std::int64_t modifiedMs) {
  if (!state_->archive) throw NoteFolderError("O .zip já foi fechado.");
  const std::string& kept = state_->contents.emplace_back(bytes);
  zip_source_t* source = zip_source_buffer(state_->archive, kept.data(), kept.size(), 0);
  const zip_int64_t index = source ? zip_file_add(state_->archive, (state_->prefix + path).c_str(),
                                                  source, ZIP_FL_ENC_UTF_8)
                                   : -1;
  if (index < 0) {
    // zip_file_add takes the source over only on success, so a refused one is freed here.
    if (source) zip_source_free(source);
    throw NoteFolderError("Não foi possível pôr " + inQuotes(path) + " no .zip.");
  }
  // Markdown shrinks well. Other files, often images that are compressed already, are stored as
  // they are.
  const bool text = path.ends_with(".md");
  zip_set_file_compression(state_->archive, static_cast<zip_uint64_t>(index),
                           text ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
  if (modifiedMs > 0)
    zip_file_set_mtime(state_->archive, static_cast<zip_uint64_t>(index),
                       static_cast<time_t>(modifiedMs / 1000), 0);
}

std::string ZipWriter::finish() {
  // Only now are the added files read and the zip written into the buffer. A successful zip_close
  // also frees the archive, so the pointer is cleared, and a later write() or second finish() then
  // throws.
  if (!state_->archive || zip_close(state_->archive) != 0)
    throw NoteFolderError("Não foi possível fechar o .zip.");
  state_->archive = nullptr;
  std::string out;
  zip_source_t* src = state_->buffer;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_source_stat(src, &st) != 0 || zip_source_open(src) != 0)
    throw NoteFolderError("Não foi possível ler o .zip feito.");
  out.resize(st.size);
  const zip_int64_t got = out.empty() ? 0 : zip_source_read(src, out.data(), out.size());
  zip_source_close(src);
  if (got != static_cast<zip_int64_t>(out.size()))
    throw NoteFolderError("Não foi possível ler o .zip feito.");
  // The zip now has its own copy of the bytes, so the inputs can go.
  state_->contents.clear();
  return out;
}

// ---- Paths inside the folder

std::optional<std::string> joinInside(std::string_view from, std::string_view relative) {
  std::string target(relative);
  std::replace(target.begin(), target.end(), '\\', '/');
  // Absolute paths, drive letters ("C:") and schemes ("file:") all name places outside.
  if (target.empty() || target.front() == '/' || target.find(':') != std::string::npos)
    return std::nullopt;
  std::vector<std::string> parts;
  const std::size_t slash = from.rfind('/');
  std::string joined =
      (slash == std::string_view::npos ? std::string() : std::string(from.substr(0, slash + 1))) +
      target;
  std::size_t start = 0;
  while (start <= joined.size()) {
    const std::size_t end = std::min(joined.find('/', start), joined.size());
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      // Climbing above the root gives no path at once, even if later segments would lead back in.
      // With from "a.md", "../notes/b.md" is refused.
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
    } else if (!segment.empty() && segment != ".") {
      parts.push_back(segment);
    }
    start = end + 1;
  }
  // A link such as ".." from "a/b.md" ends at the root itself, which is not a file in the folder.
  if (parts.empty()) return std::nullopt;
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

}  // namespace kalamo::data
