/*
 * Runs one blocking HTTP exchange per call and gives the outcome in two forms. serverRequest and
 * serverBytes each fill an Exchange, and perform carries it out: it checks the address, sets up
 * the curl handle, gathers the answer up to a byte limit and throws when no usable answer arrived.
 * serverBytes passes any status on to its caller, while serverRequest throws what refusal builds
 * for a status outside 200-299. Nothing is kept here between calls.
 */
#include "cloud/server_request.h"

#include <curl/curl.h>

#include <memory>
#include <new>

#include "cloud/server_address.h"
#include "host/curl_download.h"

namespace kalamo::cloud {

namespace {

// Sync pages hold at most a thousand records of at most 100,000 characters each.
constexpr std::size_t kJsonAnswerMaxBytes = 256 * 1024 * 1024;

struct SlistFree {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

struct Exchange {
  std::string server;
  std::string method;
  std::string url;
  std::vector<std::string> headers;
  // Borrowed from the caller's options, which outlive the call. It must be set before perform,
  // which dereferences it; an empty string that is present still counts as a body.
  const std::optional<std::string>* body = nullptr;
  std::size_t maxBytes = 0;
  std::string offlineMessage;
  long timeoutMs = 0;
};

BytesAnswer perform(const Exchange& x) {
  if (!isAllowedServer(x.server))
    throw SyncServerError(0, "offline",
                          "Endereço do servidor recusado: use https:// (http:// só para este "
                          "computador).");
  char error[CURL_ERROR_SIZE] = {};
  host::DownloadHandle curl = host::newDownload(x.url, error);
  if (!curl) throw SyncServerError(0, "offline", x.offlineMessage);
  CURL* c = curl.get();
  // Nothing follows a redirect with the token attached to another address.
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  if (x.timeoutMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, x.timeoutMs);
  std::unique_ptr<curl_slist, SlistFree> headers;
  // Appending returns the head of the list, so ownership goes into the call and comes back from
  // its result. The first pass hands over null, which starts a new list.
  for (const std::string& h : x.headers)
    headers.reset(curl_slist_append(headers.release(), h.c_str()));
  // No "100-continue" round trip before a body.
  headers.reset(curl_slist_append(headers.release(), "Expect:"));
  // curl keeps this pointer without copying the list, so headers must live until the transfer has
  // ended.
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  if (x.body->has_value()) {
    const std::string& body = **x.body;
    // The explicit size lets a body with zero bytes in it go out whole, where curl would otherwise
    // stop at the first one. The bytes are not copied and stay in the caller's options.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  }
  // Setting a body already makes curl send a POST, so that case needs no override, while a DELETE
  // does.
  if (x.method != "GET" && !(x.method == "POST" && x.body->has_value()))
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, x.method.c_str());
  if (x.method == "POST" && !x.body->has_value()) {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // The explicit zero length keeps curl from asking its read callback for a body.
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
  }
  struct Sink {
    std::string data;
    std::size_t max = 0;
    bool tooBig = false;
  } sink{{}, x.maxBytes};
  // The unary plus turns the lambda into a plain function pointer, which this variadic call needs.
  // curl passes 1 as the second argument, so the third is the byte count.
  curl_easy_setopt(
      c, CURLOPT_WRITEFUNCTION, +[](char* data, size_t, size_t size, void* self) -> size_t {
        auto* s = static_cast<Sink*>(self);
        // A chunk is taken whole or refused whole: with max 10 and 8 bytes held, 2 more fit and 3
        // abort the transfer.
        if (s->data.size() + size > s->max) {
          s->tooBig = true;
          return CURL_WRITEFUNC_ERROR;
        }
        s->data.append(data, size);
        return size;
      });
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &sink);
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  // Tested before rc, because the aborted write also makes the transfer fail and would be reported
  // as offline.
  if (sink.tooBig)
    throw SyncServerError(static_cast<int>(status), "http", "Resposta grande demais do servidor.");
  // A transfer that breaks after its status arrived ends here too, so a partial body is not
  // returned as an answer.
  if (rc != CURLE_OK || status == 0) throw SyncServerError(0, "offline", x.offlineMessage);
  // This pointer belongs to the curl handle, so the text is copied before the handle goes.
  const char* type = nullptr;
  curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type);
  return {status, std::move(sink.data), type ? std::string(type) : std::string()};
}

std::vector<std::string> authHeaders(const std::string& token) {
  std::vector<std::string> h;
  if (!token.empty()) h.push_back("Authorization: Bearer " + token);
  return h;
}

}  // namespace

SyncServerError refusal(long status, const std::string& body) {
  std::string code = "http";
  std::string message = "O servidor respondeu " + std::to_string(status) + ".";
  // With exceptions off, bad JSON gives a discarded value, which is not an object. An HTML page
  // sent with a 502 therefore keeps "http" and "O servidor respondeu 502.".
  const nlohmann::json parsed = nlohmann::json::parse(body, nullptr, false);
  if (parsed.is_object() && parsed.contains("error") && parsed["error"].is_object()) {
    const nlohmann::json& e = parsed["error"];
    if (e.contains("code") && e["code"].is_string() &&
        !e["code"].get_ref<const std::string&>().empty())
      code = e["code"];
    if (e.contains("message") && e["message"].is_string() &&
        !e["message"].get_ref<const std::string&>().empty())
      message = e["message"];
  }
  return SyncServerError(static_cast<int>(status), code, message);
}

std::optional<nlohmann::json> serverRequest(const std::string& server, const std::string& path,
                                            const RequestOptions& options) {
  Exchange x;
  x.method = options.method.empty() ? (options.body ? "POST" : "GET") : options.method;
  x.server = server;
  x.url = server + path;
  x.headers = authHeaders(options.token);
  if (options.body) x.headers.emplace_back("Content-Type: application/json");
  x.body = &options.body;
  x.maxBytes = kJsonAnswerMaxBytes;
  x.offlineMessage = kOfflineMessage;
  x.timeoutMs = options.timeoutMs;
  const BytesAnswer answer = perform(x);
  if (answer.status == 204) return std::nullopt;
  if (answer.status < 200 || answer.status > 299) throw refusal(answer.status, answer.body);
  nlohmann::json parsed = nlohmann::json::parse(answer.body, nullptr, false);
  // A body holding the literal null does parse, and is returned as a JSON null rather than as
  // none.
  if (parsed.is_discarded()) return std::nullopt;
  return parsed;
}

BytesAnswer serverBytes(const std::string& server, const std::string& path,
                        const BytesRequest& request) {
  Exchange x;
  x.method = request.method;
  x.server = server;
  x.url = server + path;
  x.headers = authHeaders(request.token);
  if (request.body)
    x.headers.emplace_back(request.jsonBody ? "Content-Type: application/json"
                                            : "Content-Type: application/octet-stream");
  x.body = &request.body;
  x.maxBytes = request.maxBytes;
  x.offlineMessage = request.offlineMessage;
  x.timeoutMs = request.timeoutMs;
  return perform(x);
}

std::string encodeComponent(const std::string& text) {
  // Works on the UTF-8 bytes, slashes included: "a b/c" becomes "a%20b%2Fc". The result is curl's
  // memory and has to go back through curl_free.
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) throw std::bad_alloc();
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace kalamo::cloud
