// /v1/voice/*: status, voice lists, cloned profiles (test mode only) and synthesis.

#include <sodium.h>

#include <future>

#include "server/api_error.h"
#include "server/credentials.h"
#include "server/json_body.h"
#include "server/routes.h"
#include "server/text_field.h"

namespace kalamo::server {

using nlohmann::json;

namespace {

constexpr const char* kTestEngine = "kalamo-tts-test";
constexpr const char* kPresetEngine = "espeak-ng";
constexpr std::size_t kMaxSpokenText = 5000;
constexpr std::size_t kMaxProfileName = 100;
constexpr std::size_t kMaxSampleBytes = 10 * 1024 * 1024;
// Texts spoken per minute and address without a session (the presets' samples, mostly).
constexpr int kAnonymousSpeechPerMinute = 12;

// A language counts as supported exactly when it has a preset, which is why synthesize() can
// dereference presetFor() for a language that passed this check.
bool isLanguage(const std::string& lang) { return presetFor(lang) != nullptr; }

json presetJson(const VoicePreset& p) {
  return {{"id", p.id},
          {"name", p.name},
          {"gender", p.gender},
          {"description", p.description},
          {"language", p.language}};
}

// Cells are read by position and without a null check, so a query must select these four columns
// in this order; cloneVoice() builds its row by hand to match.
json profileJson(const Row& r) {  // id, name, language, created_at
  return {{"id", *r[0]}, {"name", *r[1]}, {"language", *r[2]}, {"createdAt", std::stoll(*r[3])}};
}

json profilesOf(Services& s, const std::string& userId, const std::string& lang = {}) {
  // An empty lang turns the language filter off inside the SQL itself. The id breaks ties between
  // equal creation times, which keeps the order stable.
  const auto rows = s.db->acquire()->query(
      "SELECT id, name, language, created_at FROM voice_profiles WHERE user_id = $1 "
      "AND ($2 = '' OR language = $2) ORDER BY created_at DESC, id",
      {userId, lang});
  json list = json::array();
  for (const auto& r : rows) list.push_back(profileJson(r));
  return list;
}

// The caller when the request carries a token (a wrong one is still a 401), else none.
std::optional<Caller> optionalCaller(Services& s, const Call& c) {
  if (!c.req.hasHeader("Authorization")) return std::nullopt;
  return s.caller(c);
}

void refuseCloning(const Services& s) {
  if (!s.options.voiceTestMode)
    throw ApiError(501, "cloning-unavailable",
                   "Este servidor não clona vozes: ele oferece só as vozes prontas.");
}

// Checks the name, the language and the sample before writing anything, then answers from the row
// it built instead of reading it back.
json cloneVoice(Services& s, const Caller& who, const json& body) {
  refuseCloning(s);
  std::string name = requireText(body, "name");
  const auto first = name.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) throw badRequest("Dê um nome para a sua voz.");
  // Trims both ends: in "  Ana " the first kept index is 2 and the last is 4, so 3 characters
  // remain. The check above guarantees that both positions exist.
  name = name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  if (characterCount(name) > kMaxProfileName)
    throw badRequest("O nome da voz pode ter até 100 caracteres.");
  const std::string language = requireText(body, "language");
  if (!isLanguage(language)) throw badRequest("Idioma de voz não suportado.");
  const std::string base64 = requireText(body, "audioBase64");
  // Four Base64 characters carry three bytes, so this is an upper bound with 3 bytes to spare: 8
  // characters get room for 9 bytes and decode to at most 6.
  std::string audio(base64.size() * 3 / 4 + 3, '\0');
  std::size_t length = 0;
  // Spaces and line breaks are skipped. With a null end pointer, libsodium also fails when it
  // cannot consume the whole text, so trailing junk is refused; a zero length catches input made
  // only of whitespace.
  if (base64.empty() ||
      sodium_base642bin(reinterpret_cast<unsigned char*>(audio.data()), audio.size(), base64.data(),
                        base64.size(), " \r\n", &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      length == 0)
    throw badRequest("A amostra de voz não é um áudio em Base64.");
  // Cuts the buffer to the decoded length first, because the limit below counts audio bytes and
  // not Base64 characters.
  audio.resize(length);
  if (audio.size() > kMaxSampleBytes) throw tooLarge("A amostra de voz pode ter até 10 MB.");
  // The "clone:" prefix keeps these ids apart from the "server:" ids that synthesize() looks up
  // among the presets.
  const Row row = {"clone:" + randomHex(8), name, language, std::to_string(s.clock())};
  s.db->acquire()->query(
      "INSERT INTO voice_profiles (id, user_id, name, language, audio, created_at) "
      "VALUES ($1, $2, $3, $4, $5, $6)",
      {*row[0], who.userId, name, language, Bytes{std::move(audio)}, std::stoll(*row[3])});
  return {{"profile", profileJson(row)}};
}

// Runs on the speech pool and waits for it; 503 when too many texts wait already.
std::string speakQueued(Services& s, const VoicePreset& preset, const std::string& text,
                        double speed) {
  std::promise<std::string> done;
  auto result = done.get_future();
  // The task borrows this function's locals by reference, so once it is queued the function must
  // not return before result.get() has the answer.
  const bool queued = s.speech.post([&] {
    try {
      done.set_value(s.synthesizer.speak(preset, text, speed));
    } catch (...) {
      // Carries a synthesis failure to the waiting request thread, where get() throws it again.
      done.set_exception(std::current_exception());
    }
  });
  // A refused task never fulfils the promise, so calling get() here would wait forever.
  if (!queued) throw busy();
  return result.get();
}

// Settles the text, the language, the speed and the voice before looking at the synthesizer, and
// takes from the anonymous allowance last, so a request refused for another reason does not use it
// up.
std::string synthesize(Services& s, const std::optional<Caller>& who, const std::string& client,
                       const json& body) {
  const std::string text = requireText(body, "text");
  if (text.find_first_not_of(" \t\r\n") == std::string::npos)
    throw badRequest("Não há texto para ler.");
  if (characterCount(text) > kMaxSpokenText)
    throw tooLarge("O texto pode ter até 5000 caracteres.");
  const std::string language = optionalText(body, "language").value_or("pt");
  if (!isLanguage(language)) throw badRequest("Idioma de voz não suportado.");
  double speed = 1;
  // A missing or null speed keeps the default of 1, while a value of another type, such as "2" in
  // quotes, is a 400.
  if (const auto it = body.find("speed"); it != body.end() && !it->is_null()) {
    if (!it->is_number()) throw badRequest("Campo “speed” inválido.");
    speed = it->get<double>();
  }
  const VoicePreset* preset = presetFor(language);
  // A profile id overrides the preset chosen by language. An unknown id of either kind leaves
  // preset null and ends in the 404 below.
  if (const auto id = optionalText(body, "profileId")) {
    if (id->rfind("server:", 0) == 0) {
      preset = findPreset(*id);
    } else {
      if (!who) throw unauthorized("Entre na sua conta para usar a sua voz clonada.");
      refuseCloning(s);
      // Filtering by user makes someone else's profile look the same as one that does not exist.
      // Only the stored language is used: a clone saved as "en" speaks with the English preset
      // even when the request says "pt".
      const auto rows = s.db->acquire()->query(
          "SELECT language FROM voice_profiles WHERE id = $1 AND user_id = $2", {*id, who->userId});
      preset = rows.empty() ? nullptr : presetFor(*rows[0][0]);
    }
    if (!preset) throw notFound("Voz não encontrada.");
  }
  if (!s.synthesizer.available())
    throw ApiError(503, "voice-unavailable", "As vozes do servidor estão fora do ar.");
  // A signed-in caller short-circuits this test, so only anonymous requests count against the
  // address.
  if (!who && !s.anonymousSpeech->take(client))
    throw ApiError(429, "too-many-requests",
                   "Muitos pedidos de voz deste endereço. Entre na sua conta ou espere um minuto.",
                   60);
  return speakQueued(s, *preset, text, speed);
}

}  // namespace

void addVoiceRoutes(Router& r, Services& s) {
  r.get("/v1/voice/status", [&s](Call& c) {
    json status = {{"available", s.synthesizer.available()},
                   {"engine", s.options.voiceTestMode ? kTestEngine : kPresetEngine}};
    if (!s.synthesizer.available()) status["reason"] = s.synthesizer.problem();
    c.json(status);
  });
  r.get("/v1/voice/voices", [&s](Call& c) {
    const std::string lang = c.req.queryValue("lang");
    json presets = json::array();
    for (const auto& p : voicePresets())
      if (lang.empty() || p.language == lang) presets.push_back(presetJson(p));
    json cloned = json::array();
    // The token is examined before the mode, so a wrong one is a 401 even on a server without
    // cloning; there, a valid one simply gets an empty cloned list.
    if (const auto who = optionalCaller(s, c); who && s.options.voiceTestMode)
      cloned = profilesOf(s, who->userId, lang);
    json voices = presets;
    voices.insert(voices.end(), cloned.begin(), cloned.end());
    c.json({{"presets", presets}, {"cloned", cloned}, {"voices", voices}});
  });
  r.get("/v1/voice/profiles", [&s](Call& c) {
    c.json({{"profiles", profilesOf(s, s.caller(c).userId)}});
  });
  r.post("/v1/voice/profiles", kVoiceSampleBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    c.json(cloneVoice(s, who, parseJsonBody(c.body)));
  });
  r.del("/v1/voice/profiles/(.+)", kSmallBody, [&s](Call& c) {
    const Caller who = s.caller(c);
    // RETURNING gives a row only when something was deleted, which tells a real deletion from an
    // id that is missing or belongs to another user.
    const auto gone = s.db->acquire()->query(
        "DELETE FROM voice_profiles WHERE id = $1 AND user_id = $2 RETURNING id",
        {c.param(1), who.userId});
    if (gone.empty()) throw notFound("Voz não encontrada.");
    c.noContent();
  });
  // Created while the routes are being registered, because the handler below dereferences it
  // without a check.
  s.anonymousSpeech = std::make_unique<AddressRate>(kAnonymousSpeechPerMinute, 60'000, s.clock);
  r.post("/v1/voice/synthesize", kSmallBody, [&s](Call& c) {
    const auto who = optionalCaller(s, c);
    c.res.setContent(synthesize(s, who, c.req.client, parseJsonBody(c.body)), "audio/wav");
  });
}

}  // namespace kalamo::server
