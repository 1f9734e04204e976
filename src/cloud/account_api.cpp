/*
 * Turns each account, device and pack-list operation into one HTTP request and picks the wanted
 * member out of the JSON answer. Most calls go through serverRequest, with bearer() building the
 * options, and rely on it to throw on a refusal. The avatar upload and download and the pack list
 * use serverBytes, which returns any status, so their code checks it here. Input checks are a
 * separate step: signInRequest and checkNewPassword contact no server, and signIn and
 * changePassword send what they are given without repeating those checks.
 */
#include "cloud/account_api.h"

#include <cstdlib>
#include <stdexcept>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "cloud/server_request.h"
#include "text/password.h"

namespace kalamo::cloud {

using nlohmann::json;

namespace {

// True for an empty string too, since the search then gives npos. Line breaks count as text here,
// unlike in trimmed().
bool blank(const std::string& text) { return text.find_first_not_of(" \t") == std::string::npos; }

// An empty `method` leaves the choice to serverRequest: POST with a body, GET without. requestBody
// can throw here, so text that may not be sent stops the call before a request is made.
RequestOptions bearer(const CloudSession& s, std::string method = {},
                      std::optional<json> body = std::nullopt) {
  RequestOptions o;
  o.method = std::move(method);
  o.token = s.token;
  if (body) o.body = requestBody(*body);
  return o;
}

// The fallback covers an answer without a value (204 or unreadable JSON), one that is not an
// object, and a missing key. A key that is present with null gives null, not the fallback.
json member(const std::optional<json>& body, const char* key, json fallback = nullptr) {
  if (!body || !body->is_object() || !body->contains(key)) return fallback;
  return (*body)[key];
}

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(first, last - first + 1);
}

// Does for serverBytes answers what serverRequest does for its own: a status outside 200-299 is
// thrown with the server's code and message when the body has them. A 2xx body that is not
// readable JSON gives null.
json userOf(const BytesAnswer& answer) {
  if (answer.status < 200 || answer.status > 299) throw refusal(answer.status, answer.body);
  const json body = answerJson(answer.body).value_or(json());
  return body.is_object() && body.contains("user") ? body["user"] : json(nullptr);
}

}  // namespace

std::string deviceName(std::string_view hostName) {
  // Without a dot, find gives npos and substr takes the whole name: "mesa.casa.lan" becomes
  // "mesa", and "mesa" stays as it is. A name that starts with a dot ends up empty and takes the
  // platform name below.
  std::string host = trimmed(std::string(hostName.substr(0, hostName.find('.'))));
  if (host.empty() || host == "localhost") {
#if defined(_WIN32)
    return "Kalamo para Windows";
#elif defined(__APPLE__)
    return "Kalamo para macOS";
#else
    return "Kalamo para Linux";
#endif
  }
  return host;
}

std::string deviceName() {
#if defined(_WIN32)
  const char* host = std::getenv("COMPUTERNAME");
  return deviceName(host ? host : "");
#else
  char host[256] = {};
  // The buffer is zeroed and one byte longer than the length passed (256 against 255), so a name
  // that fills it is still terminated. On failure the empty string leads to the platform name.
  if (gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  return deviceName(host);
#endif
}

CloudSession signIn(const std::string& server, const SignInInput& input) {
  json body = {{"email", input.email}, {"password", input.password}};
  if (input.name) body["name"] = *input.name;
  if (input.device) body["device"] = *input.device;
  RequestOptions o;
  o.body = requestBody(body);
  const auto answer =
      serverRequest(server, input.create ? "/v1/auth/register" : "/v1/auth/login", o);
  // member() gives null when the answer has no token. A 2xx answer with a missing, non-string or
  // empty token is raised as an error, because no later call could be authorised with such a
  // session.
  const json token = member(answer, "token");
  if (!token.is_string() || token.get_ref<const std::string&>().empty())
    throw SyncServerError(200, "http", "O servidor respondeu 200.");
  CloudSession s;
  s.server = server;
  s.token = token;
  s.user = member(answer, "user");
  return s;
}

void signOut(const CloudSession& session) {
  try {
    serverRequest(session.server, "/v1/auth/logout", bearer(session, "POST"));
  } catch (...) {
  }
}

json fetchMe(const CloudSession& session) {
  return serverRequest(session.server, "/v1/me", bearer(session)).value_or(json::object());
}

json updateName(const CloudSession& session, const std::optional<std::string>& name) {
  const std::string t = name ? trimmed(*name) : std::string();
  const json body = {{"name", t.empty() ? json(nullptr) : json(t)}};
  return member(serverRequest(session.server, "/v1/me", bearer(session, "PATCH", body)), "user");
}

json uploadAvatar(const CloudSession& session, std::string_view bytes) {
  BytesRequest r;
  r.method = "PUT";
  r.token = session.token;
  r.body = std::string(bytes);
  r.offlineMessage = "Sem conexão com o servidor. Confira a internet.";
  return userOf(serverBytes(session.server, "/v1/me/avatar", r));
}

json removeAvatar(const CloudSession& session) {
  return member(serverRequest(session.server, "/v1/me/avatar", bearer(session, "DELETE")), "user");
}

std::optional<std::string> fetchAvatar(const CloudSession& session) {
  try {
    BytesRequest r;
    r.token = session.token;
    BytesAnswer a = serverBytes(session.server, "/v1/me/avatar", r);
    // serverBytes does not throw on a refusal, so without this test the body of an error answer
    // would be returned as the photo.
    if (a.status < 200 || a.status > 299) return std::nullopt;
    return std::move(a.body);
  } catch (...) {
    return std::nullopt;
  }
}

SignInInput signInRequest(std::string email, std::string password,
                          const std::optional<std::string>& name, bool create) {
  // The first check that fails decides the message. Length is tested only when an account is
  // created, so someone whose existing password is shorter can still log in. The password is
  // neither trimmed nor tested for blanks, since spaces may be part of it.
  if (blank(email)) throw std::invalid_argument("Informe o e-mail.");
  if (password.empty()) throw std::invalid_argument("Informe a senha.");
  if (create && text::passwordLength(password) == text::PasswordLength::tooShort)
    throw std::invalid_argument("A senha precisa de 8 ou mais caracteres.");
  SignInInput out;
  out.email = std::move(email);
  out.password = std::move(password);
  out.create = create;
  if (create && name && !blank(*name)) out.name = *name;
  out.device = deviceName();
  return out;
}

void checkNewPassword(std::string_view next) {
  if (text::passwordLength(next) == text::PasswordLength::tooShort)
    throw std::invalid_argument("A senha nova precisa de 8 ou mais caracteres.");
}

void changePassword(const CloudSession& session, const std::string& current,
                    const std::string& next) {
  serverRequest(session.server, "/v1/me/password",
                bearer(session, "POST", json{{"current", current}, {"next", next}}));
}

void deleteAccount(const CloudSession& session, const std::string& password) {
  // DELETE has to be named, because a request with a body and no method goes out as POST.
  serverRequest(session.server, "/v1/me", bearer(session, "DELETE", json{{"password", password}}));
}

json renameDevice(const CloudSession& session, const std::string& id, const std::string& name) {
  // The id is percent-encoded so that a "/" or "?" in it stays inside this path segment instead of
  // changing the route.
  return member(serverRequest(session.server, "/v1/me/devices/" + encodeComponent(id),
                              bearer(session, "PATCH", json{{"name", trimmed(name)}})),
                "device");
}

json listDevices(const CloudSession& session) {
  return member(serverRequest(session.server, "/v1/me/devices", bearer(session)), "devices",
                json::array());
}

void removeDevice(const CloudSession& session, const std::string& id) {
  serverRequest(session.server, "/v1/me/devices/" + encodeComponent(id), bearer(session, "DELETE"));
}

json adminListUsers(const CloudSession& session) {
  return member(serverRequest(session.server, "/v1/admin/users", bearer(session)), "users",
                json::array());
}

void adminRevokeSessions(const CloudSession& session, const std::string& id) {
  serverRequest(session.server, "/v1/admin/users/" + encodeComponent(id) + "/revoke",
                bearer(session, "POST"));
}

json fetchPackList(const std::string& server) {
  BytesRequest r;
  // 8 * 1024 * 1024 = 8,388,608 bytes. An answer reported as larger raises SyncServerError from
  // serverBytes, not the runtime_error below.
  r.maxBytes = 8 * 1024 * 1024;
  const BytesAnswer a = serverBytes(server, "/v1/packs", r);
  // Unreadable JSON becomes null here and fails the is_object test, so it shares one error with
  // refusals and with a "packs" that is not a list.
  const json body = answerJson(a.body).value_or(json());
  if (a.status < 200 || a.status > 299 || !body.is_object() || !body.contains("packs") ||
      !body["packs"].is_array())
    throw std::runtime_error("Não foi possível ler a lista de downloads do servidor.");
  return body["packs"];
}

}  // namespace kalamo::cloud
