#pragma once
// The system voice for a language: the tag asked of the system for a text's language code, the
// choice among the system's voices, and why there is none.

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
  // One of a synthesizer's variations of another voice (espeak-ng's "Portuguese (Brazil)+Adam",
  // "croak"...), offered apart from the voices themselves.
  bool variant = false;
};

// The tag for a text's language code: grc → el, hbo → he, la → it, zh-Hans → zh-CN, zh-Hant →
// zh-TW, pt → pt-BR, en → en-US, es → es-ES, fr → fr-FR, de → de-DE, it → it-IT, any other code
// as given with "_" read as "-". None for a language no voice reads (syc).
std::optional<std::string> systemVoiceTag(std::string_view language);

// The voices whose primary language is the tag's, best first: +8 offline, +4 for the very tag
// (ignoring case and "_"/"-"), +2 for a voice that is not a variant, +1 for the system default;
// ties keep the system's order. So Portuguese text reads with a Brazilian voice, falls back to
// any Portuguese one, and a variant never wins over its voice.
std::vector<SystemVoice> voiceCandidates(const std::vector<SystemVoice>& voices,
                                         std::string_view tag);

// The voice to read `language` with: the one stored for its primary language when it is a
// candidate, else the best candidate, else none (the system then picks). None too when the
// language maps to no tag.
std::optional<SystemVoice> chooseVoice(const std::vector<SystemVoice>& voices,
                                       std::string_view language,
                                       const std::map<std::string, std::string>& stored);

// Why no system voice reads `language`, in the words the listen player shows; none when one does.
// `supported`: the system offers speech synthesis at all.
std::optional<std::string> noVoiceReason(bool supported, const std::vector<SystemVoice>& voices,
                                         std::string_view language);

// Reads a listed voice; a name of espeak-ng's "<voice>+<variant>" form is a variant even when the
// system does not say so (browsers list espeak-ng's variants as voices of their own).
void from_json(const nlohmann::json& in, SystemVoice& voice);
void to_json(nlohmann::json& out, const SystemVoice& voice);

}  // namespace kalamo::create
