/*
 * Prepares a libcurl handle with the limits shared by downloads, leaving the transfer to the
 * caller.
 */
#include "host/curl_download.h"

#include <mutex>

namespace kalamo::host {

DownloadHandle newDownload(const std::string& url, char* error) {
  static std::once_flag ready;
  // Global setup must not race between threads, so the first caller runs it while others wait.
  std::call_once(ready, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  DownloadHandle handle(curl_easy_init());
  CURL* c = handle.get();
  if (!c) return handle;
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 120L);
  // libcurl keeps this pointer, so the buffer must outlive its use by the handle.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  return handle;
}

}  // namespace kalamo::host
