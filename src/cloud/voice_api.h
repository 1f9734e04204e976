#pragma once
// The sync server's voices: the preset and cloned voice lists, the engine's status, the user's
// cloned voice profiles and synthesis of a text into audio. `server` is a normalised base
// address (the session's, else the configured one); an empty token sends no Authorization
// header.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace kalamo::cloud {

inline constexpr long kVoiceListTimeoutMs = 5000;
inline constexpr long kVoiceStatusTimeoutMs = 4000;
// Profiles, cloning and synthesis wait as long as the "Áudio" tab does for the server to work.
inline constexpr long kVoiceWorkTimeoutMs = 60000;

// {presets, cloned, voices}, each a list (a missing or malformed one is empty). Any failure or
// refusal gives three empty lists; it never raises.
nlohmann::json listVoices(const std::string& server, const std::optional<std::string>& lang,
                          const std::string& token);

// The server's answer {available, engine?, reason?}; a refusal gives {available false, reason
// "Status HTTP <status>"} and no answer at all {available false, reason = why}. Never raises.
nlohmann::json voiceStatus(const std::string& server);

// The user's cloned profiles (empty when the answer has none). A refusal raises
// SyncServerError "Falha ao buscar vozes no servidor (HTTP <status>)".
nlohmann::json listVoiceProfiles(const std::string& server, const std::string& token);

struct CloneRequest {
  std::string name;
  std::string audioBase64;
  std::string language;
};
// The new profile. A refusal raises the server's message, else "Erro ao clonar voz (HTTP
// <status>)".
nlohmann::json cloneVoice(const std::string& server, const std::string& token,
                          const CloneRequest& request);

// Success and 404 (already gone) are both fine; any other refusal raises "Erro ao remover voz
// (HTTP <status>)".
void deleteVoiceProfile(const std::string& server, const std::string& token, const std::string& id);

struct SynthesisRequest {
  std::string text;
  std::optional<std::string> profileId;
  std::string language;
  std::optional<double> speed;
};
struct SynthesizedAudio {
  std::string mime;  // the answer's content type, "audio/wav" when it gave none
  std::string bytes;
};
// The audio the server made. A refusal raises the server's message, else "Falha ao sintetizar
// voz no servidor (HTTP <status>)".
SynthesizedAudio synthesize(const std::string& server, const std::string& token,
                            const SynthesisRequest& request);

// An engine whose name starts, ignoring case, with "kalamo-tts" answers a test signal.
bool isTestEngine(const nlohmann::json& status);

}  // namespace kalamo::cloud
