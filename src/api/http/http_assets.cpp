/*
 * Turns a request path into the name of a file to serve, and that name into a media type.
 * Resolution strips slashes, checks the path segment by segment, then tries the exact file, the
 * .html file and the page itself, in that order. File presence comes from the caller's `exists`,
 * so nothing here touches the disk.
 */
#include "api/http/http_assets.h"

#include <array>
#include <utility>

namespace kalamo::api {

namespace {

bool safeSegments(std::string_view rel) {
  std::size_t start = 0;
  // With <=, a trailing slash still yields an empty last segment and is refused: in "a/" start
  // becomes 2, equal to the size.
  while (start <= rel.size()) {
    std::size_t end = rel.find('/', start);
    if (end == std::string_view::npos) end = rel.size();
    std::string_view seg = rel.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    for (char c : seg)
      if (c == '\\' || c == '\0' || c == ':') return false;
    start = end + 1;
  }
  return true;
}

std::string_view extensionOf(std::string_view name) {
  std::size_t slash = name.rfind('/');
  std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
  std::size_t dot = last.rfind('.');
  // A leading dot starts no extension: ".x" and "a.b/c" give none, "x.min.js" gives js.
  return dot == std::string_view::npos || dot == 0 ? std::string_view() : last.substr(dot + 1);
}

}  // namespace

std::optional<std::string> resolveAsset(std::string_view path,
                                        const std::function<bool(const std::string&)>& exists) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return "index.html";
  // One slash goes: "notes/" becomes "notes", while "notes//" keeps an empty segment and is
  // refused.
  if (path.back() == '/') path.remove_suffix(1);
  if (!safeSegments(path)) return std::nullopt;
  std::string rel(path);
  if (exists(rel)) return rel;
  if (exists(rel + ".html")) return rel + ".html";
  if (extensionOf(rel).empty()) return "index.html";
  return std::nullopt;
}

std::string assetMediaType(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
      {"html", "text/html; charset=utf-8"},
      {"js", "text/javascript; charset=utf-8"},
      {"mjs", "text/javascript; charset=utf-8"},
      {"css", "text/css; charset=utf-8"},
      {"svg", "image/svg+xml"},
      {"ico", "image/x-icon"},
      {"png", "image/png"},
      {"woff2", "font/woff2"},
      {"ttf", "font/ttf"},
      {"txt", "text/plain; charset=utf-8"},
      {"json", "application/json"},
      {"map", "application/json"},
  }};
  std::string_view ext = extensionOf(name);
  for (const auto& [e, type] : kTypes)
    if (e == ext) return std::string(type);
  // Matching is case-sensitive, so "PNG" ends here.
  return "application/octet-stream";
}

}  // namespace kalamo::api
