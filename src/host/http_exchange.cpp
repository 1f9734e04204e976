/*
 * Runs one request through libcurl on the calling thread and hands back status, body and content
 * type. Options are set on a fresh handle, onBody gathers the answer into a Sink on the stack
 * while curl_easy_perform runs, and the outcome is then sorted: an over-long body first, then a
 * deadline reported by TransferWatch, then other curl failures. That order matters, because
 * stopping in onBody also makes curl return an error.
 */
#include "host/http_exchange.h"

#include <curl/curl.h>

#include <memory>

#include "host/curl_download.h"

namespace kalamo::host {

namespace {

struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Sink {
  std::string data;
  std::size_t max = 0;
  bool tooBig = false;
};

// curl fixes the first number at 1, so the second alone is the byte count. With max 10 and 8 bytes
// held, a piece of 2 is kept, while a piece of 3 sets tooBig and ends the transfer.
size_t onBody(char* data, size_t, size_t size, void* self) {
  auto* s = static_cast<Sink*>(self);
  if (s->data.size() + size > s->max) {
    s->tooBig = true;
    return CURL_WRITEFUNC_ERROR;
  }
  s->data.append(data, size);
  return size;
}

}  // namespace

HttpAnswer httpExchange(const HttpRequest& request) {
  using Kind = HttpExchangeError::Kind;
  char error[CURL_ERROR_SIZE] = {};
  DownloadHandle curl = newDownload(request.url, error);
  if (!curl) throw HttpExchangeError(Kind::NoAnswer, 0, "cannot start the HTTP client");
  CURL* c = curl.get();
  TransferWatch watch;
  watch.attach(c, request.limits);
  // Nothing follows a redirect with a token attached to another address.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  std::unique_ptr<curl_slist, SlistFree> headers;
  for (const std::string& h : request.headers)
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  // No "100-continue" round trip before a body.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  // curl keeps this pointer without copying the list, so `headers` has to live until the transfer
  // is over.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  const bool hasBody = request.body.has_value();
  if (hasBody) {
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
    // Not copied by curl either. Setting it also turns the request into a POST.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body->data());
  }
  if (request.method != "GET" && !(request.method == "POST" && hasBody))
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  // Without an explicit length of 0, curl would try to read the body from its read callback, which
  // is stdin by default.
  if (request.method == "POST" && !hasBody) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
  }
  Sink sink{{}, request.maxBytes};
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  if (sink.tooBig)
    throw HttpExchangeError(Kind::TooLarge, status,
                            "answer larger than " + std::to_string(request.maxBytes) + " bytes");
  const std::string text = error[0] ? error : curl_easy_strerror(rc);
  switch (watch.cut(rc)) {
    case TransferWatch::Cut::None:
      break;
    case TransferWatch::Cut::Timeout:
      throw HttpExchangeError(Kind::TooSlow, 0, text);
    case TransferWatch::Cut::Answer:
      throw HttpExchangeError(
          Kind::TooSlow, 0,
          "no answer within " + std::to_string(request.limits.answerMs) + " ms of the request");
    case TransferWatch::Cut::Slow:
      throw HttpExchangeError(
          Kind::TooSlow, 0,
          "slower than " + std::to_string(request.limits.minBytesPerSecond) + " bytes per second");
  }
  if (rc != CURLE_OK || status == 0) throw HttpExchangeError(Kind::NoAnswer, 0, text);
  // The string belongs to the curl handle, so it is copied before the handle goes.
  const char* type = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
  return {status, std::move(sink.data), type ? std::string(type) : std::string()};
}

}  // namespace kalamo::host
