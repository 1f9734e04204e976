#pragma once
// What every download of ours asks of libcurl: http and https only, redirects followed only to
// HTTPS (so plain HTTP never leaves the loopback host), no signals, 30 seconds to connect, and
// given up after two minutes with no byte at all. curl's own message lands in `error`
// (CURL_ERROR_SIZE bytes).

#include <curl/curl.h>

#include <memory>
#include <string>

namespace kalamo::host {

struct CurlCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using DownloadHandle = std::unique_ptr<CURL, CurlCleanup>;

// A new easy handle set up for `url` as above (curl_global_init done once first); null when
// libcurl cannot make one. The caller adds the body callback and any time limit of its own.
DownloadHandle newDownload(const std::string& url, char* error);

}  // namespace kalamo::host
