/*
 * Talks to Voicebox over HTTP to list its profiles and to have a passage spoken. Both requests go
 * through exchange, which turns a transport failure or a status outside 200 to 299 into
 * VoiceboxError. voiceboxStatus catches that error and reports its message as the reason, while
 * voiceboxSpeak lets it reach the caller. No state is kept between calls; the port and time limit
 * come in with the options.
 */
#include "create/voicebox_client.h"

#include <charconv>

#include "create/narration_text.h"
#include "host/http_exchange.h"
#include "text/json_input.h"
#include "text/utf16.h"
#include "text/wire_text.h"

namespace kalamo::create {

using nlohmann::json;

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kClientId = "kalamo";
constexpr std::size_t kRefusalExcerpt = 300;
// What /speak answers is not used; a version that sends the sound back as well still works.
constexpr std::size_t kSpeakAnswerMaxBytes = 64 * 1024 * 1024;

// The answer of a request that succeeded; raises VoiceboxError otherwise.
std::string exchange(const VoiceboxOptions& options, const std::string& method,
                     const std::string& path, const std::optional<std::string>& body,
                     std::size_t maxBytes) {
  host::HttpRequest request;
  request.method = method;
  request.url = voiceboxAddress(options) + path;
  request.headers = {std::string("X-Voicebox-Client-Id: ") + kClientId};
  if (body) {
    request.headers.emplace_back("Content-Type: application/json");
    request.body = *body;
  }
  request.maxBytes = maxBytes;
  // The total has the same limit as each stage, so the stages share it: with 30000, connecting for
  // 20 s leaves 10 s for the rest.
  request.limits.connectMs = options.timeoutMs;
  request.limits.answerMs = options.timeoutMs;
  request.limits.totalMs = options.timeoutMs;
  host::HttpAnswer answer;
  try {
    answer = host::httpExchange(request);
  } catch (const host::HttpExchangeError& e) {
    throw VoiceboxError("Não consegui falar com o Voicebox em " + voiceboxAddress(options) +
                            ". Ele está instalado e aberto?",
                        e.what());
  }
  // An answer did arrive here, so its status goes into the error; after the transport failure
  // above it stays 0. A 302 is refused just as a 500 is.
  if (answer.status < 200 || answer.status > 299)
    throw VoiceboxError(
        "O Voicebox respondeu " + std::to_string(answer.status) + " em " + path + ".",
        text::utf16Prefix(answer.body, kRefusalExcerpt), static_cast<int>(answer.status));
  // A member is not moved implicitly on return, so without std::move the whole body would be
  // copied.
  return std::move(answer.body);
}

// Gives text and numbers as text, 7 as "7"; a boolean, null, array or object gives none, and the
// caller decides what that means.
std::optional<std::string> idText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

// A null counts as missing, so {"id": null, "name": "Ana"} takes its id from the name. The pointer
// leads into `entry` and is valid only while that lives.
const json* firstPresent(const json& entry, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (const auto it = entry.find(key); it != entry.end() && !it->is_null()) return &*it;
  return nullptr;
}

}  // namespace

std::string voiceboxAddress(const VoiceboxOptions& options) {
  return std::string("http://") + kHost + ":" + std::to_string(options.port);
}

int voiceboxPort(const std::optional<std::string>& stored) {
  if (!stored) return kVoiceboxDefaultPort;
  int port = 0;
  const char* end = stored->data() + stored->size();
  const auto [at, ec] = std::from_chars(stored->data(), end, port);
  // The whole string must be digits: "80x" stops before the end, and "" or " 80" fails to parse.
  // "70000" parses but is out of range.
  if (ec != std::errc() || at != end || port < 1 || port > 65535) return kVoiceboxDefaultPort;
  return port;
}

std::vector<VoiceboxProfile> parseVoiceboxProfiles(const json& body) {
  json list = json::array();
  if (body.is_array()) {
    list = body;
  } else if (body.is_object()) {
    for (const char* key : {"profiles", "items", "data", "results"}) {
      // A key holding neither a list nor an object is passed over, so {"profiles": null, "items":
      // [...]} is read from items.
      const auto it = body.find(key);
      if (it == body.end()) continue;
      if (it->is_array()) {
        list = *it;
        break;
      }
      if (it->is_object()) {
        list = json::array({*it});
        break;
      }
    }
  }
  std::vector<VoiceboxProfile> out;
  for (const json& entry : list) {
    if (entry.is_string()) {
      out.push_back({entry.get<std::string>(), entry.get<std::string>(), entry});
      continue;
    }
    if (!entry.is_object()) continue;
    const json* idField = firstPresent(entry, {"id", "profile_id", "name"});
    // The first key present decides: an entry with "id": true is skipped even if it has a usable
    // name.
    const auto id = idField ? idText(*idField) : std::nullopt;
    if (!id) continue;
    const json* nameField = firstPresent(entry, {"name", "title"});
    const auto name = nameField ? idText(*nameField) : std::nullopt;
    out.push_back({*id, name.value_or(*id), entry});
  }
  return out;
}

VoiceboxStatus voiceboxStatus(const VoiceboxOptions& options) {
  try {
    const std::string body =
        exchange(options, "GET", "/profiles", std::nullopt, text::kVoiceboxJsonMaxBytes);
    json parsed;
    try {
      parsed = text::parseJsonInput(body, text::kVoiceboxJsonMaxBytes);
    } catch (const text::JsonInputError&) {  // an unreadable list counts as none
    }
    // After a failed parse `parsed` is still null, which yields no profiles; Voicebox counts as
    // available all the same, because it answered.
    return {true, parseVoiceboxProfiles(parsed), {}};
  } catch (const std::exception& e) {
    return {false, {}, e.what()};
  }
}

void voiceboxSpeak(const VoiceboxOptions& options, const std::string& text,
                   const std::optional<std::string>& profile) {
  json body = {{"text", narrationTextOf(text)}};
  if (profile) body["profile"] = *profile;
  // Must come before dump(), which throws the JSON library's own exception on invalid UTF-8
  // instead of VoiceboxError. The text is tested as it will be sent, after narrationTextOf.
  if (!text::isWireText(body["text"].get_ref<const std::string&>()) ||
      (profile && !text::isWireText(*profile)))
    throw VoiceboxError(
        "O texto tem um caractere nulo (U+0000) ou não é UTF-8 válido; nada foi enviado ao "
        "Voicebox.",
        "not sent");
  // The returned body is dropped, but exchange still raises when the request is refused.
  exchange(options, "POST", "/speak", body.dump(), kSpeakAnswerMaxBytes);
}

}  // namespace kalamo::create
