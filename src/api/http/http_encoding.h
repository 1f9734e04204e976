#pragma once
// Compression of the page's files in browser mode: which encoding a request accepts, which files
// are worth compressing, and the compression itself (Brotli and gzip, each made once per file by
// the server and kept).

#include <string>
#include <string_view>

namespace kalamo::api {

enum class ContentEncoding { Identity, Gzip, Brotli };

// The encoding to send for a request's Accept-Encoding: Brotli when accepted, else gzip, else
// none. A coding with q=0 is refused; "*" stands for every coding not named.
ContentEncoding preferredEncoding(std::string_view acceptEncoding);

// The Content-Encoding token ("br", "gzip"); empty for Identity.
std::string_view encodingToken(ContentEncoding encoding);

// Text, scripts, styles, JSON, SVG and TrueType fonts; not images or WOFF2, which are
// compressed already.
bool worthCompressing(std::string_view mediaType);

// `data` in the encoding (Identity: unchanged). Throws std::runtime_error when the compressor
// fails.
std::string encodeContent(std::string_view data, ContentEncoding encoding);

}  // namespace kalamo::api
