#pragma once
// What every download of ours asks of libcurl: http and https only, redirects followed only to
// HTTPS (so plain HTTP never leaves the loopback host), no signals, 30 seconds to connect, and
// given up after two minutes with no byte at all. curl's own message lands in `error`
// (CURL_ERROR_SIZE bytes).
//
// A TransferWatch adds the TransferLimits a peer that trickles or stalls must not get past.

#include <curl/curl.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "host/transfer_limits.h"

namespace kalamo::host {

struct CurlCleanup {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using DownloadHandle = std::unique_ptr<CURL, CurlCleanup>;

// A new easy handle set up for `url` as above (curl_global_init done once first); null when
// libcurl cannot make one. The caller adds the body callback and any time limit of its own.
DownloadHandle newDownload(const std::string& url, char* error);

// Watches one easy handle's transfer against TransferLimits. It installs curl's header and
// progress callbacks, so it must outlive curl_easy_perform on that handle.
class TransferWatch {
 public:
  // Timeout: the total deadline; Answer: the answer's headers came too late; Slow: under the
  // minimum rate. A connection that never came up is None: no answer rather than a slow one.
  enum class Cut { None, Timeout, Answer, Slow };

  void attach(CURL* curl, const TransferLimits& limits);
  // Which limit ended the transfer that returned `rc` (None when it ended otherwise).
  Cut cut(CURLcode rc) const;

 private:
  using Clock = std::chrono::steady_clock;
  static size_t onHeader(char* data, size_t, size_t size, void* self);
  static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t ultotal,
                        curl_off_t ulnow);
  int progress(curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);

  CURL* curl_ = nullptr;
  TransferLimits limits_;
  Cut cut_ = Cut::None;
  bool headersDone_ = false;
  std::uint64_t headerBytes_ = 0;
  bool waiting_ = false;  // request out, headers not all in
  Clock::time_point waitingSince_;
  Clock::time_point windowStart_;
  std::uint64_t windowBytes_ = 0;
};

}  // namespace kalamo::host
