/*
 * Talks to Voicebox over HTTP on the loopback address, with a new client for each request. Both
 * requests pass through one check that turns a missing answer or a status outside 200 to 299 into
 * a VoiceboxError. The status query catches that error and reports it as a reason, while speaking
 * lets it reach the caller. Profile lists are read leniently, since several JSON shapes are
 * accepted.
 */
#include "create/voicebox_client.h"

#include <httplib.h>

#include <charconv>

#include "create/narration_text.h"
#include "text/utf16.h"

namespace kalamo::create {

using nlohmann::json;

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kClientId = "kalamo";
constexpr std::size_t kRefusalExcerpt = 300;

httplib::Client clientFor(const VoiceboxOptions& options) {
  httplib::Client client(kHost, options.port);
  // The library takes whole seconds plus microseconds: 1500 ms becomes 1 s and 500,000 µs. The
  // limit applies separately to connecting, reading and writing, so a whole request can take
  // longer.
  const auto seconds = options.timeoutMs / 1000;
  const auto micros = (options.timeoutMs % 1000) * 1000;
  client.set_connection_timeout(seconds, micros);
  client.set_read_timeout(seconds, micros);
  client.set_write_timeout(seconds, micros);
  // A redirect is not followed, so requests stay on this host and a 3xx status is raised as a
  // refusal.
  client.set_follow_location(false);
  client.set_default_headers({{"X-Voicebox-Client-Id", kClientId}});
  return client;
}

// The answer of a request that succeeded; raises VoiceboxError otherwise.
std::string answered(const VoiceboxOptions& options, const std::string& path,
                     const httplib::Result& result) {
  if (!result)
    throw VoiceboxError("Não consegui falar com o Voicebox em " + voiceboxAddress(options) +
                            ". Ele está instalado e aberto?",
                        httplib::to_string(result.error()));
  if (result->status < 200 || result->status > 299)
    throw VoiceboxError(
        "O Voicebox respondeu " + std::to_string(result->status) + " em " + path + ".",
        text::utf16Prefix(result->body, kRefusalExcerpt), result->status);
  return result->body;
}

// Numbers become text, so an id of 7 and an id of "7" read the same; booleans, arrays and objects
// give none.
std::optional<std::string> idText(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<std::int64_t>());
  if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
  if (value.is_number_float()) return value.dump();
  return std::nullopt;
}

// A null counts as absent, so {"id": null, "name": "Ana"} yields "Ana". The pointer refers into
// `entry` and is valid only while that lives unchanged.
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
  // The whole text must be consumed, so "8080x" gives the default, as do an empty text and a
  // number too large for an int.
  if (ec != std::errc() || at != end || port < 1 || port > 65535) return kVoiceboxDefaultPort;
  return port;
}

std::vector<VoiceboxProfile> parseVoiceboxProfiles(const json& body) {
  json list = json::array();
  if (body.is_array()) {
    list = body;
  } else if (body.is_object()) {
    for (const char* key : {"profiles", "items", "data", "results"}) {
      const auto it = body.find(key);
      if (it == body.end()) continue;
      // A key holding neither a list nor an object is passed over and the next one is tried.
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
    // Only the first field present is tried: an `id` that is an object skips the entry even if it
    // has a name.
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
    httplib::Client client = clientFor(options);
    const std::string body = answered(options, "/profiles", client.Get("/profiles"));
    return {true, parseVoiceboxProfiles(json::parse(body, nullptr, false)), {}};
  } catch (const std::exception& e) {
    // Only the user's message is kept as the reason; the error's detail and status are dropped.
    return {false, {}, e.what()};
  }
}

void voiceboxSpeak(const VoiceboxOptions& options, const std::string& text,
                   const std::optional<std::string>& profile) {
  json body = {{"text", narrationTextOf(text)}};
  // Without a profile the key is left out, not sent as null.
  if (profile) body["profile"] = *profile;
  httplib::Client client = clientFor(options);
  // The answer's body is ignored; the call is there to raise on failure.
  answered(options, "/speak", client.Post("/speak", body.dump(), "application/json"));
}

}  // namespace kalamo::create
