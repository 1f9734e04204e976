/*
 * Fetches an address with a GET and gives the body to a sink piece by piece. Both public functions
 * go through get, which checks the address, runs the transfer and throws on an HTTP error status,
 * a deadline or a curl failure; a sink that returns false makes it return false instead. The
 * callers turn such a stop into a LengthError, except when writing to disk was the cause.
 */
#include "host/http_fetch.h"

#include <curl/curl.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "host/curl_download.h"
#include "host/pack_download.h"

namespace kalamo::host {

namespace {

// One GET; `sink` takes each piece of a 2xx body and returns false to stop, which makes get
// return false.
bool get(const std::string& url, const TransferLimits& limits,
         const std::function<bool(CURL*, const char*, std::size_t)>& sink) {
  if (!is_allowed_download_url(url))
    throw std::runtime_error("refused address (https only, or http to the loopback host): " + url);
  char error[CURL_ERROR_SIZE] = {};
  DownloadHandle curl(newDownload(url, error));
  if (!curl) throw std::runtime_error("cannot start the HTTP client");
  struct Context {
    CURL* curl;
    const std::function<bool(CURL*, const char*, std::size_t)>* sink;
    bool refused = false;
  } context{curl.get(), &sink};
  CURL* c = curl.get();
  TransferWatch watch;
  watch.attach(c, limits);
  // The unary plus makes the captureless lambda a plain function pointer, which the variadic
  // curl_easy_setopt needs.
  curl_easy_setopt(
      c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* self) -> size_t {
        auto* ctx = static_cast<Context*>(self);
        long status = 0;
        curl_easy_getinfo(ctx->curl, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 300) return size;  // an error page: read away, reported below
        if (!(*ctx->sink)(ctx->curl, data, size)) {
          ctx->refused = true;
          return CURL_WRITEFUNC_ERROR;
        }
        return size;
      });
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &context);
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Checked first, so an error page that breaks off or times out is still reported by its status.
  if (status >= 300)
    throw std::runtime_error("HTTP status " + std::to_string(status) + " for " + url);
  // A refusal also shows up in rc as a write error, so it has to be told apart before rc is read.
  if (context.refused) return false;
  if (watch.cut(rc) != TransferWatch::Cut::None)
    throw std::runtime_error("the server timed out: " + url);
  if (rc != CURLE_OK) throw std::runtime_error(error[0] ? error : curl_easy_strerror(rc));
  return true;
}

[[noreturn]] void wrongLength(const std::string& url, std::uint64_t maxBytes, bool exact) {
  throw LengthError("the answer is " + std::string(exact ? "not " : "longer than ") +
                    std::to_string(maxBytes) + " bytes long: " + url);
}

}  // namespace

std::string fetchText(const std::string& url, const TransferLimits& limits, std::size_t maxBytes) {
  std::string body;
  const bool whole = get(url, limits, [&](CURL*, const char* data, std::size_t size) {
    // With 10 bytes allowed and 8 held, a piece of 2 fits and a piece of 3 is refused whole.
    if (body.size() + size > maxBytes) return false;
    body.append(data, size);
    return true;
  });
  if (!whole) wrongLength(url, maxBytes, false);
  return body;
}

void fetchToFile(const std::string& url, const std::filesystem::path& file,
                 const FetchProgress& progress, std::uint64_t maxBytes, bool exact,
                 const TransferLimits& limits) {
  // Opening empties the file before the address is even checked, and nothing here removes it after
  // a failure.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> out(std::fopen(file.c_str(), "wb"), &std::fclose);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  bool first = true;
  bool writeFailed = false;
  std::uint64_t written = 0;
  const bool whole = get(url, limits, [&](CURL* c, const char* data, std::size_t size) {
    // The headers have arrived by the first piece, so the length can be asked for. An empty body
    // never gets here, and `started` is then not called.
    if (first) {
      first = false;
      curl_off_t length = -1;
      curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
      const auto announced = static_cast<std::uint64_t>(length);
      // A length of -1 means unknown and is let through. With maxBytes 100, an announced 80 passes
      // normally but is refused with `exact`.
      if (length >= 0 && (exact ? announced != maxBytes : announced > maxBytes)) return false;
      if (progress.started)
        progress.started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
    }
    // Counts what really arrives, since the length may not have been announced.
    if (written + size > maxBytes) return false;
    written += size;
    if (std::fwrite(data, 1, size, out.get()) != size) {
      writeFailed = true;
      return false;
    }
    if (progress.piece) progress.piece(size);
    return true;
  });
  // stdio buffers, so a full disk may show only at this flush. This test precedes the length test
  // because a failed write also leaves `whole` false.
  if (writeFailed || std::fflush(out.get()) != 0)
    throw std::runtime_error("cannot write " + file.string());
  if (!whole || (exact && written != maxBytes)) wrongLength(url, maxBytes, exact);
}

}  // namespace kalamo::host
