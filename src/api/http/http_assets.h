#pragma once
// How a request path maps to one of the page's files, shared by the desktop scheme handler and
// browser mode: path P is answered with the file P, else P.html, else index.html when P's last
// segment has no extension (every in-app route loads the page); a missing file with an
// extension is not found. Paths that try to leave the asset folder are not found either.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::api {

// `path` is the decoded URL path ("/assets/x.js"); `exists` tells whether a relative asset name
// ("assets/x.js") is present. Returns the relative name to serve, or none for "not found".
std::optional<std::string> resolveAsset(std::string_view path,
                                        const std::function<bool(const std::string&)>& exists);

// The media type for an asset name, by extension.
std::string assetMediaType(std::string_view name);

}  // namespace kalamo::api
