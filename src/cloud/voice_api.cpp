/*
 * Wraps the server's voice endpoints: voiceRequest builds each request, serverBytes sends it and
 * returns any HTTP status, and each function decides what a refusal means. listVoices and
 * voiceStatus turn failures into an ordinary answer, while the profile and synthesis calls raise
 * SyncServerError. JSON answers go through parsed and are checked for shape before use.
 */
#include "cloud/voice_api.h"

#include <algorithm>
#include <cctype>

#include "cloud/server_request.h"
#include "cloud/sync_server_error.h"

namespace kalamo::cloud {

using nlohmann::json;

namespace {

constexpr std::size_t kAudioMaxBytes = 64 * 1024 * 1024;

bool succeeded(const BytesAnswer& a) { return a.status >= 200 && a.status <= 299; }

// A body is sent as JSON text, and requestBody raises "invalid-text" for a string that is not wire
// text, before anything reaches the network. Without a body the request keeps its defaults apart
// from method, token and total deadline.
BytesRequest voiceRequest(std::string method, const std::string& token, long timeoutMs,
                          std::optional<json> body = std::nullopt) {
  BytesRequest r;
  r.method = std::move(method);
  r.token = token;
  r.limits.totalMs = timeoutMs;
  if (body) {
    r.body = requestBody(*body);
    r.jsonBody = true;
  }
  return r;
}

// Gives null for a body that is not JSON, so callers can test is_object or contains without a
// separate case.
json parsed(const BytesAnswer& a) { return answerJson(a.body).value_or(json()); }

// The server's own `error.message` when the refusal carries one, else `fallback` with the status.
[[noreturn]] void refuse(const BytesAnswer& a, const std::string& fallback) {
  const SyncServerError envelope = refusal(a.status, a.body);
  const json body = parsed(a);
  // refusal always supplies some message, so its text alone does not show whether the server wrote
  // it; the body is inspected again to find out. A 503 with an empty body while cloning gives
  // "Erro ao clonar voz (HTTP 503)".
  const bool hasMessage = body.is_object() && body.contains("error") && body["error"].is_object() &&
                          body["error"].contains("message") &&
                          body["error"]["message"].is_string() &&
                          !body["error"]["message"].get_ref<const std::string&>().empty();
  throw SyncServerError(static_cast<int>(a.status), envelope.code(),
                        hasMessage ? std::string(envelope.what())
                                   : fallback + " (HTTP " + std::to_string(a.status) + ")");
}

json listOf(const json& body, const char* key) {
  if (body.is_object() && body.contains(key) && body[key].is_array()) return body[key];
  return json::array();
}

}  // namespace

json listVoices(const std::string& server, const std::optional<std::string>& lang,
                const std::string& token) {
  // Filled in advance so that every early exit, a caught exception included, returns the same
  // three keys.
  json lists = {{"presets", json::array()}, {"cloned", json::array()}, {"voices", json::array()}};
  try {
    std::string path = "/v1/voice/voices";
    // Encoded as one component, so a space becomes %20 and a "&" cannot start another parameter.
    if (lang && !lang->empty()) path += "?lang=" + encodeComponent(*lang);
    const BytesAnswer a =
        serverBytes(server, path, voiceRequest("GET", token, kVoiceListTimeoutMs));
    if (!succeeded(a)) return lists;
    const json body = parsed(a);
    for (const char* key : {"presets", "cloned", "voices"}) lists[key] = listOf(body, key);
  } catch (...) {
  }
  return lists;
}

json voiceStatus(const std::string& server) {
  try {
    const BytesAnswer a =
        serverBytes(server, "/v1/voice/status", voiceRequest("GET", {}, kVoiceStatusTimeoutMs));
    if (!succeeded(a))
      return {{"available", false}, {"reason", "Status HTTP " + std::to_string(a.status)}};
    json body = parsed(a);
    if (!body.is_object()) return {{"available", false}, {"reason", "Sem conexão"}};
    // Forces a boolean, so a missing value or a text such as "yes" reads as false; the other
    // fields stay as the server sent them.
    if (!body.contains("available") || !body["available"].is_boolean()) body["available"] = false;
    return body;
  } catch (const std::exception& e) {
    const std::string why = e.what();
    return {{"available", false}, {"reason", why.empty() ? "Sem conexão" : why}};
  }
}

json listVoiceProfiles(const std::string& server, const std::string& token) {
  const BytesAnswer a =
      serverBytes(server, "/v1/voice/profiles", voiceRequest("GET", token, kVoiceWorkTimeoutMs));
  if (!succeeded(a))
    throw SyncServerError(
        static_cast<int>(a.status), "http",
        "Falha ao buscar vozes no servidor (HTTP " + std::to_string(a.status) + ")");
  return listOf(parsed(a), "profiles");
}

json cloneVoice(const std::string& server, const std::string& token, const CloneRequest& request) {
  const json body = {
      {"name", request.name}, {"audioBase64", request.audioBase64}, {"language", request.language}};
  BytesRequest r = voiceRequest("POST", token, kVoiceWorkTimeoutMs, body);
  const BytesAnswer a = serverBytes(server, "/v1/voice/profiles", r);
  if (!succeeded(a)) refuse(a, "Erro ao clonar voz");
  const json answer = parsed(a);
  // A success without a profile gives JSON null rather than an error, so the caller must check for
  // it.
  return answer.is_object() && answer.contains("profile") ? answer["profile"] : json(nullptr);
}

void deleteVoiceProfile(const std::string& server, const std::string& token,
                        const std::string& id) {
  // Encoding keeps the id within one path segment: "a/b" is sent as "a%2Fb".
  const BytesAnswer a = serverBytes(server, "/v1/voice/profiles/" + encodeComponent(id),
                                    voiceRequest("DELETE", token, kVoiceWorkTimeoutMs));
  if (succeeded(a) || a.status == 404) return;
  throw SyncServerError(static_cast<int>(a.status), "http",
                        "Erro ao remover voz (HTTP " + std::to_string(a.status) + ")");
}

SynthesizedAudio synthesize(const std::string& server, const std::string& token,
                            const SynthesisRequest& request) {
  json body = {{"text", request.text}, {"language", request.language}};
  // Optional settings are left out of the body when unset, not sent as null.
  if (request.profileId) body["profileId"] = *request.profileId;
  if (request.speed) body["speed"] = *request.speed;
  BytesRequest r = voiceRequest("POST", token, kVoiceWorkTimeoutMs, body);
  // Raises the answer's cap from the default 16 MiB to 64 MiB, for audio.
  r.maxBytes = kAudioMaxBytes;
  BytesAnswer a = serverBytes(server, "/v1/voice/synthesize", r);
  if (!succeeded(a)) refuse(a, "Falha ao sintetizar voz no servidor");
  // Drops parameters, then white space: "audio/wav; rate=8000" gives "audio/wav". Without a ";"
  // find returns npos and substr keeps the whole text.
  std::string mime = a.contentType.substr(0, a.contentType.find(';'));
  mime.erase(
      std::remove_if(mime.begin(), mime.end(), [](unsigned char ch) { return std::isspace(ch); }),
      mime.end());
  return {mime.empty() ? "audio/wav" : mime, std::move(a.body)};
}

bool isTestEngine(const json& status) {
  if (!status.is_object() || !status.contains("engine") || !status["engine"].is_string())
    return false;
  std::string engine = status["engine"];
  // Guards begin() + 10 below; 10 is the length of "kalamo-tts". "Kalamo-TTS 2" passes, while a
  // shorter name is turned away here.
  if (engine.size() < 10) return false;
  std::transform(engine.begin(), engine.begin() + 10, engine.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return engine.compare(0, 10, "kalamo-tts") == 0;
}

}  // namespace kalamo::cloud
