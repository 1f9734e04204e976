#pragma once
// The system voice for a language: the tag asked of the system for a text's language code, and
// the choice among the system's voices.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::create {

// A voice as the system lists it.
struct SystemVoice {
  std::string name;
  std::string lang;        // its language tag, "pt-BR"
  bool offline = false;    // works without the network
  bool isDefault = false;  // the system's default voice
};

// The tag for a text's language code: grc → el, hbo → he, la → it, zh-Hans → zh-CN, zh-Hant →
// zh-TW, pt → pt-BR, en → en-US, es → es-ES, fr → fr-FR, de → de-DE, it → it-IT, any other code
// as given with "_" read as "-". None for a language no voice reads (syc).
std::optional<std::string> systemVoiceTag(std::string_view language);

// The voices whose primary language is the tag's, best first: +8 offline, +4 for the very tag
// (ignoring case and "_"/"-"), +1 for the system default; ties keep the system's order.
std::vector<SystemVoice> voiceCandidates(const std::vector<SystemVoice>& voices,
                                         std::string_view tag);

// The voice to read `language` with: the one stored for its primary language when it is a
// candidate, else the best candidate, else none (the system then picks). None too when the
// language maps to no tag.
std::optional<SystemVoice> chooseVoice(const std::vector<SystemVoice>& voices,
                                       std::string_view language,
                                       const std::map<std::string, std::string>& stored);

void from_json(const nlohmann::json& in, SystemVoice& voice);
void to_json(nlohmann::json& out, const SystemVoice& voice);

}  // namespace kalamo::create
