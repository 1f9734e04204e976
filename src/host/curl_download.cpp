/*
 * Sets up libcurl transfers and ends those that stall. newDownload makes the handle; attach then
 * resets a TransferWatch and points the handle's header and progress callbacks at it. While the
 * transfer runs, onHeader notes when the answer's headers are complete, and progress uses that to
 * choose between the answer deadline and the rate check. Afterwards cut turns curl's result code
 * into the limit that was hit.
 */
#include "host/curl_download.h"

#include <mutex>
#include <string_view>

namespace kalamo::host {

DownloadHandle newDownload(const std::string& url, char* error) {
  static std::once_flag ready;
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
  // curl keeps this pointer, so the buffer must stay valid for as long as the handle may write to
  // it.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
  return handle;
}

void TransferWatch::attach(CURL* curl, const TransferLimits& limits) {
  curl_ = curl;
  limits_ = limits;
  cut_ = Cut::None;
  headersDone_ = false;
  headerBytes_ = 0;
  waiting_ = false;
  windowStart_ = Clock::now();
  windowBytes_ = 0;
  // curl uses whichever connect timeout was set last, so attaching after newDownload replaces its
  // 30 seconds.
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalMs);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TransferWatch::onHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TransferWatch::onProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
  // curl leaves the progress callback uncalled while this option has its default of 1.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

TransferWatch::Cut TransferWatch::cut(CURLcode rc) const {
  if (rc == CURLE_OPERATION_TIMEDOUT) {
    curl_off_t ready = 0;  // a connection that never came up is no answer, not a slow one
    curl_easy_getinfo(curl_, CURLINFO_PRETRANSFER_TIME_T, &ready);
    return ready > 0 ? Cut::Timeout : Cut::None;
  }
  if (rc == CURLE_ABORTED_BY_CALLBACK) return cut_;
  return Cut::None;
}

size_t TransferWatch::onHeader(char* data, size_t, size_t size, void* self) {
  auto* w = static_cast<TransferWatch*>(self);
  const std::string_view line(data, size);
  w->headerBytes_ += size;
  if (line.starts_with("HTTP/")) {
    w->headersDone_ = false;  // a new answer (after a redirect or an interim 1xx)
  } else if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(w->curl_, CURLINFO_RESPONSE_CODE, &status);
    // The empty line after an interim 100 does not count, so the answer deadline keeps running
    // until a final status arrives.
    if (status >= 200) w->headersDone_ = true;
  }
  return size;
}

int TransferWatch::onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t ultotal,
                              curl_off_t ulnow) {
  return static_cast<TransferWatch*>(self)->progress(dlnow, ultotal, ulnow);
}

int TransferWatch::progress(curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow) {
  const Clock::time_point now = Clock::now();
  const std::uint64_t moved =
      static_cast<std::uint64_t>(dlnow) + static_cast<std::uint64_t>(ulnow) + headerBytes_;
  const auto restartWindow = [&] {
    windowStart_ = now;
    windowBytes_ = moved;
  };
  curl_off_t ready = 0;  // microseconds until the connection was set up; 0 until then
  curl_easy_getinfo(curl_, CURLINFO_PRETRANSFER_TIME_T, &ready);
  // A total below the window's start, as when counters begin again after a redirect, would wrap
  // the unsigned subtraction further down.
  if (ready <= 0 || moved < windowBytes_) {  // connecting: curl's own deadline
    restartWindow();
    return 0;
  }
  if (ulnow >= ultotal && !headersDone_) {  // the request is out: the peer's turn
    if (!waiting_) {
      waiting_ = true;
      waitingSince_ = now;
    }
    // Time spent waiting for the answer is kept out of the rate window, so it is not judged as
    // slowness.
    restartWindow();
    if (now - waitingSince_ <= std::chrono::milliseconds(limits_.answerMs)) return 0;
    cut_ = Cut::Answer;
    // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, the code for which cut
    // reports cut_.
    return 1;
  }
  waiting_ = false;
  const auto window = std::chrono::milliseconds(limits_.rateWindowMs);
  if (now - windowStart_ < window) return 0;
  const auto elapsedMs =
      std::chrono::duration_cast<std::chrono::milliseconds>(now - windowStart_).count();
  // With 1000 bytes per second and 10500 ms elapsed, 10500 bytes are due, so 10499 ends the
  // transfer as Slow.
  const auto due = static_cast<std::uint64_t>(limits_.minBytesPerSecond) *
                   static_cast<std::uint64_t>(elapsedMs) / 1000;
  if (moved - windowBytes_ < due) {
    cut_ = Cut::Slow;
    return 1;
  }
  restartWindow();
  return 0;
}

}  // namespace kalamo::host
