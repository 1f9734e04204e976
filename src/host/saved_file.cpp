/*
 * Writes bytes to a new file, cleaning the requested name first and numbering it when it is taken.
 * saveNewFile makes the folder, passes the name through plainFileName once, then tries numbered
 * forms of it until an exclusive open succeeds. A folder that cannot be used, a failed open and a
 * failed write all end in cannotSave, which throws a message naming the folder.
 */
#include "host/saved_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace kalamo::host {

namespace {

// In bytes, and applied before numbered adds its suffix, so a numbered name can be slightly
// longer.
constexpr std::size_t kLongestName = 180;

bool refused(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' ||
         c == '"' || c == '<' || c == '>' || c == '|';
}

// The byte length of the longest prefix of at most `bytes` bytes that does not cut a UTF-8
// sequence.
std::size_t utf8Cut(std::string_view s, std::size_t bytes) {
  // Past this line s[bytes] is the first byte left out. While it is a continuation byte (10xxxxxx)
  // the cut would split a character, so it moves back: "é" is C3 A9, and a limit of 1 gives 0.
  if (bytes >= s.size()) return s.size();
  while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) --bytes;
  return bytes;
}

std::string trimmedName(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size() && (s[b] == ' ' || s[b] == '.')) ++b;
  std::size_t e = s.size();
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '.')) --e;
  return std::string(s.substr(b, e - b));
}

std::string numbered(const std::string& name, int n) {
  if (n == 1) return name;
  const std::size_t dot = name.rfind('.');
  const std::string suffix = " (" + std::to_string(n) + ")";
  // The number goes before the last dot: "a.tar.gz" with 2 becomes "a.tar (2).gz".
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

[[noreturn]] void cannotSave(const std::filesystem::path& folder) {
  throw std::runtime_error("Não foi possível salvar o arquivo em " + folder.string() + ".");
}

}  // namespace

std::string plainFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // refused also covers both separators, so this test must come first for "a/b" to become "a-b"
    // and not "ab".
    if (u == '/' || u == '\\') {
      out.push_back('-');
    } else if (!refused(u)) {
      out.push_back(c);
    }
  }
  // Trimming follows the filter because dropping characters can expose a leading dot: "?.a"
  // becomes ".a", then "a".
  out = trimmedName(out);
  if (out.size() > kLongestName) {
    const std::size_t dot = out.rfind('.');
    // An extension counts only up to 16 bytes, dot included; a longer tail is treated as part of
    // the stem and may be cut.
    const std::string ext =
        dot != std::string::npos && out.size() - dot <= 16 ? out.substr(dot) : std::string();
    const std::string stem = out.substr(0, out.size() - ext.size());
    // The cut can leave a space or dot at the end of the stem, so the stem is trimmed again before
    // the extension returns.
    out = trimmedName(stem.substr(0, utf8Cut(stem, kLongestName - ext.size()))) + ext;
  }
  return out.empty() ? "arquivo" : out;
}

std::filesystem::path downloadsFolder() {
  if (const char* xdg = std::getenv("XDG_DOWNLOAD_DIR"); xdg && *xdg)
    return std::filesystem::path(xdg);
#ifdef _WIN32
  const char* home = std::getenv("USERPROFILE");
#else
  const char* home = std::getenv("HOME");
#endif
  return std::filesystem::path(home && *home ? home : ".") / "Downloads";
}

std::filesystem::path saveNewFile(const std::filesystem::path& folder, std::string_view name,
                                  std::string_view bytes) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The result of create_directories is not checked; what matters is that the folder exists now.
  if (!std::filesystem::is_directory(folder, ec)) cannotSave(folder);
  const std::string plain = plainFileName(name);
  for (int n = 1; n < 10000; ++n) {
    const std::filesystem::path path = folder / std::filesystem::u8path(numbered(plain, n));
    // "x": created here or not at all, so a file that appeared meanwhile is never replaced.
    std::FILE* file = std::fopen(path.string().c_str(), "wbx");
    if (!file) {
      // Only a taken name is worth another number; other errors stop the search at once.
      if (errno == EEXIST) continue;
      cannotSave(folder);
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes out buffered data, so it can fail after a complete fwrite. It is called first
    // in the test so that the file is closed even when the write fell short, before the partial
    // file is removed.
    if (std::fclose(file) != 0 || !written) {
      std::filesystem::remove(path, ec);
      cannotSave(folder);
    }
    return path;
  }
  cannotSave(folder);
}

}  // namespace kalamo::host
