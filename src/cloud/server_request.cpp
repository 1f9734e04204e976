/*
 * Sends requests to the sync server and turns transport failures and refusals into
 * SyncServerError. serverRequest and serverBytes both build a request with requestFor and send it
 * through perform, which checks the address and any JSON text before the exchange starts.
 * serverRequest then checks the status and parses the body, while serverBytes hands back status
 * and body as they came. Bodies made with requestBody are checked field by field first, so the
 * error can name the field; perform sees only the finished text and uses a general label.
 */
#include "cloud/server_request.h"

#include <curl/curl.h>

#include <new>

#include "cloud/server_address.h"
#include "host/http_exchange.h"
#include "text/json_input.h"
#include "text/wire_text.h"

namespace kalamo::cloud {

namespace {

// The label becomes the subject of the sentence in refuseText: "email" gives "O e-mail tem um
// caractere nulo...". A key outside the table gets the general label.
const char* fieldLabel(const std::string& key) {
  static const std::pair<const char*, const char*> kLabels[] = {
      {"email", "O e-mail"},    {"password", "A senha"}, {"current", "A senha atual"},
      {"next", "A nova senha"}, {"name", "O nome"},      {"device", "O nome do aparelho"},
      {"text", "O texto"},      {"language", "O idioma"}};
  for (const auto& [name, label] : kLabels)
    if (key == name) return label;
  return "Um dos textos";
}

[[noreturn]] void refuseText(const char* label) {
  throw SyncServerError(0, "invalid-text",
                        std::string(label) +
                            " tem um caractere nulo (U+0000) ou não é UTF-8 válido; nada foi "
                            "enviado ao servidor.");
}

// Walks the value depth first and throws at the first bad string. Object members take the label of
// their own key, while array items keep the label of the array, so a bad item in a list under
// "text" is reported as "O texto". A bad key is reported with the label of the object that holds
// it. Numbers, booleans and null pass.
void requireWireText(const nlohmann::json& value, const char* label) {
  if (value.is_string()) {
    if (!text::isWireText(value.get_ref<const std::string&>())) refuseText(label);
  } else if (value.is_object()) {
    for (const auto& [key, member] : value.items()) {
      if (!text::isWireText(key)) refuseText(label);
      requireWireText(member, fieldLabel(key));
    }
  } else if (value.is_array()) {
    for (const auto& member : value) requireWireText(member, label);
  }
}

// `jsonBody`: the body is JSON text, and refused unless it is wire text.
BytesAnswer perform(const std::string& server, const host::HttpRequest& request,
                    const std::string& offlineMessage, bool jsonBody) {
  // Has to come before the exchange, because the request may already carry the bearer token in its
  // headers.
  if (!isAllowedServer(server))
    throw SyncServerError(0, "offline",
                          "Endereço do servidor recusado: use https:// (http:// só para este "
                          "computador).");
  if (jsonBody && request.body && !text::isWireJsonText(*request.body)) refuseText("Um dos textos");
  try {
    return host::httpExchange(request);
  } catch (const host::HttpExchangeError& e) {
    using Kind = host::HttpExchangeError::Kind;
    // An oversized answer keeps the status carried by the exception. The other kinds get status 0
    // and differ only in the message: the fixed one for a slow exchange, the caller's own for the
    // rest.
    if (e.kind() == Kind::TooLarge)
      throw SyncServerError(static_cast<int>(e.status()), "http",
                            "Resposta grande demais do servidor.");
    throw SyncServerError(0, "offline",
                          e.kind() == Kind::TooSlow ? kTooSlowMessage : offlineMessage);
  }
}

host::HttpRequest requestFor(const std::string& server, const std::string& path, std::string method,
                             const std::string& token, const std::optional<std::string>& body,
                             const char* contentType) {
  host::HttpRequest r;
  r.method = std::move(method);
  // Joined without a separator, so `server` must not end in "/" and `path` must start with one.
  r.url = server + path;
  // Calls made without a session, such as sign-in and the pack list, leave the token empty and
  // send no Authorization header.
  if (!token.empty()) r.headers.push_back("Authorization: Bearer " + token);
  if (body) {
    r.headers.push_back(std::string("Content-Type: ") + contentType);
    r.body = *body;
  }
  return r;
}

}  // namespace

// A body the parser rejects gives none instead of an exception, so refusal() can still report the
// status when an error page is HTML.
std::optional<nlohmann::json> answerJson(const std::string& body) {
  try {
    return text::parseJsonInput(body, text::kServerAnswerJsonMaxBytes);
  } catch (const text::JsonInputError&) {
    return std::nullopt;
  }
}

std::string requestBody(const nlohmann::json& body) {
  // Must run before dump(), which throws the JSON library's own exception on invalid UTF-8 and
  // would write U+0000 as an escape without complaint.
  requireWireText(body, "Um dos textos");
  return body.dump();
}

// Code and message are replaced independently. With status 401 and the body
// {"error":{"code":"unauthorized"}}, the code is "unauthorized" and the message stays "O servidor
// respondeu 401.".
SyncServerError refusal(long status, const std::string& body) {
  std::string code = "http";
  std::string message = "O servidor respondeu " + std::to_string(status) + ".";
  const std::optional<nlohmann::json> parsed = answerJson(body);
  if (parsed && parsed->is_object() && parsed->contains("error") &&
      (*parsed)["error"].is_object()) {
    const nlohmann::json& e = (*parsed)["error"];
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
  host::HttpRequest r = requestFor(
      server, path, options.method.empty() ? (options.body ? "POST" : "GET") : options.method,
      options.token, options.body, "application/json");
  r.maxBytes = text::kServerAnswerJsonMaxBytes;
  r.limits = options.limits;
  const BytesAnswer answer = perform(server, r, kOfflineMessage, true);
  // A 204 carries no body to parse. A 2xx answer with unreadable JSON also ends as none, so a
  // caller cannot tell the two apart.
  if (answer.status == 204) return std::nullopt;
  if (answer.status < 200 || answer.status > 299) throw refusal(answer.status, answer.body);
  return answerJson(answer.body);
}

BytesAnswer serverBytes(const std::string& server, const std::string& path,
                        const BytesRequest& request) {
  // jsonBody sets the content type and also makes perform check the body as text. Raw image bytes
  // need it false, or they would be refused as invalid UTF-8.
  host::HttpRequest r =
      requestFor(server, path, request.method, request.token, request.body,
                 request.jsonBody ? "application/json" : "application/octet-stream");
  r.maxBytes = request.maxBytes;
  r.limits = request.limits;
  return perform(server, r, request.offlineMessage, request.jsonBody);
}

std::string encodeComponent(const std::string& text) {
  // curl allocates the result, so it is copied first and then released with curl_free. Letters,
  // digits, "-", ".", "_" and "~" stay and other bytes are percent-encoded: "a/b" gives "a%2Fb".
  char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
  if (!escaped) throw std::bad_alloc();
  std::string out(escaped);
  curl_free(escaped);
  return out;
}

}  // namespace kalamo::cloud
