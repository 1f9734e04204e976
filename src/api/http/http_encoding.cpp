/*
 * Picks a content encoding from a request's Accept-Encoding header and compresses a whole body in
 * memory. preferredEncoding() splits the header and asks refusedWeight() whether each coding is
 * turned down. Its result drives both encodeContent(), for the bytes, and encodingToken(), for the
 * response header. The functions share no state.
 */
#include "api/http/http_encoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <optional>
#include <stdexcept>

namespace kalamo::api {

namespace {

// Brotli at this quality compresses the page's 900 KB script in a few tens of milliseconds to
// within a few per cent of the best quality's size, which takes a second.
constexpr int kBrotliQuality = 5;

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Folds ASCII letters by hand, so the locale has no say: "GZIP" equals "gzip".
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "q=0", "q=0.0", "q=0.000": refused; any other weight (or none) accepts.
bool refusedWeight(std::string_view params) {
  while (!params.empty()) {
    const std::size_t semi = params.find(';');
    const std::string_view param = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view() : params.substr(semi + 1);
    // Parameters other than q are passed over, and the first q found decides.
    if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
    const std::string_view value = trim(param.substr(2));
    // "0.5" starts with 0 but its 5 makes it accepted, "0.00" is refused, and an empty value
    // counts as accepted.
    if (value.empty() || value[0] != '0') return false;
    for (std::size_t i = 1; i < value.size(); ++i)
      if (value[i] != '.' && value[i] != '0') return false;
    return true;
  }
  return false;
}

}  // namespace

ContentEncoding preferredEncoding(std::string_view acceptEncoding) {
  // Unset means the header did not name the coding, which differs from refused: "*" may only fill
  // in for unset ones. With "br;q=0, *", br is false and gzip takes the true of "*", so the answer
  // is gzip.
  std::optional<bool> br, gzip, any;
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    const std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding =
        comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
    const std::size_t semi = item.find(';');
    const std::string_view coding = trim(item.substr(0, semi));
    const bool accepted = semi == std::string_view::npos || !refusedWeight(item.substr(semi + 1));
    if (sameLetters(coding, "br"))
      br = accepted;
    else if (sameLetters(coding, "gzip") || sameLetters(coding, "x-gzip"))
      gzip = accepted;
    else if (coding == "*")
      any = accepted;
  }
  // The order is the server's own preference and weights are not compared: "br;q=0.1, gzip" still
  // gives Brotli.
  if (br.value_or(any.value_or(false))) return ContentEncoding::Brotli;
  if (gzip.value_or(any.value_or(false))) return ContentEncoding::Gzip;
  return ContentEncoding::Identity;
}

std::string_view encodingToken(ContentEncoding encoding) {
  switch (encoding) {
    case ContentEncoding::Brotli:
      return "br";
    case ContentEncoding::Gzip:
      return "gzip";
    case ContentEncoding::Identity:
      break;
  }
  return {};
}

// Matches by prefix, so a type followed by a charset parameter still counts.
bool worthCompressing(std::string_view mediaType) {
  return mediaType.starts_with("text/") || mediaType.starts_with("application/json") ||
         mediaType.starts_with("image/svg+xml") || mediaType.starts_with("font/ttf");
}

std::string encodeContent(std::string_view data, ContentEncoding encoding) {
  if (encoding == ContentEncoding::Identity) return std::string(data);
  if (encoding == ContentEncoding::Brotli) {
    std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
    // Goes in as the room available and comes back as the bytes written. The size bound is 0 when
    // it cannot be represented, hence the check for an empty buffer.
    std::size_t size = out.size();
    if (out.empty() ||
        !BrotliEncoderCompress(kBrotliQuality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                               data.size(), reinterpret_cast<const uint8_t*>(data.data()), &size,
                               reinterpret_cast<uint8_t*>(out.data())))
      throw std::runtime_error("Falha ao comprimir (Brotli).");
    out.resize(size);
    return out;
  }
  z_stream z{};
  // 15 + 16: a gzip wrapper around the deflate stream.
  if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("Falha ao comprimir (gzip).");
  // With room for the worst case, a single deflate() call with Z_FINISH can complete the stream.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  const int status = deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  // Frees zlib's state before the status check, so the throw below does not leak it.
  deflateEnd(&z);
  if (status != Z_STREAM_END) throw std::runtime_error("Falha ao comprimir (gzip).");
  return out;
}

}  // namespace kalamo::api
