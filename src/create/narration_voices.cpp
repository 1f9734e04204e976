/*
 * Maps a text's language code to a tag, ranks the system's voices against that tag and picks one,
 * or gives the message saying why none fits. chooseVoice and noVoiceReason both go through
 * systemVoiceTag and then voiceCandidates, so when speech is supported a message appears exactly
 * when no voice is chosen. Tags are compared in folded form, and no state is kept between calls.
 */
#include "create/narration_voices.h"

#include <algorithm>
#include <utility>

#include "create/narration_rates.h"

namespace kalamo::create {

namespace {

// Lower case with "_" read as "-", for comparing tags.
std::string folded(std::string_view tag) {
  std::string out;
  for (const char c : tag)
    out += c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

}  // namespace

std::optional<std::string> systemVoiceTag(std::string_view language) {
  // The codes here are in folded form because they are compared with the folded argument:
  // "zh_Hans" becomes "zh-hans" and gives "zh-CN". The whole code must match, so "pt-PT" passes
  // the "pt" row and comes back as "pt-PT".
  static const std::pair<const char*, const char*> kTags[] = {
      {"grc", "el"},        {"hbo", "he"},   {"la", "it"},    {"zh-hans", "zh-CN"},
      {"zh-hant", "zh-TW"}, {"pt", "pt-BR"}, {"en", "en-US"}, {"es", "es-ES"},
      {"fr", "fr-FR"},      {"de", "de-DE"}, {"it", "it-IT"}};
  const std::string key = folded(language);
  if (key == "syc") return std::nullopt;
  for (const auto& [code, tag] : kTags)
    if (key == code) return std::string(tag);
  // Starts from the argument, not from key, so that the letter case survives.
  std::string given(language);
  std::replace(given.begin(), given.end(), '_', '-');
  return given;
}

std::vector<SystemVoice> voiceCandidates(const std::vector<SystemVoice>& voices,
                                         std::string_view tag) {
  const std::string primary = primaryLanguage(tag);
  const std::string full = folded(tag);
  std::vector<std::pair<int, const SystemVoice*>> scored;
  for (const SystemVoice& v : voices) {
    if (primaryLanguage(v.lang) != primary) continue;
    // Offline outweighs the other three together: for "pt-BR", an offline "pt-PT" voice that is no
    // variant scores 10, an online "pt-BR" default one 7.
    const int score = (v.offline ? 8 : 0) + (folded(v.lang) == full ? 4 : 0) + (v.variant ? 0 : 2) +
                      (v.isDefault ? 1 : 0);
    scored.emplace_back(score, &v);
  }
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<SystemVoice> out;
  out.reserve(scored.size());
  for (const auto& entry : scored) out.push_back(*entry.second);
  return out;
}

std::optional<SystemVoice> chooseVoice(const std::vector<SystemVoice>& voices,
                                       std::string_view language,
                                       const std::map<std::string, std::string>& stored) {
  const std::optional<std::string> tag = systemVoiceTag(language);
  if (!tag) return std::nullopt;
  const std::vector<SystemVoice> candidates = voiceCandidates(voices, *tag);
  if (candidates.empty()) return std::nullopt;
  // The lookup uses the tag's primary language, not the text's: "la" maps to "it", so Latin takes
  // the voice stored for Italian. A stored name that is not among the candidates falls through to
  // the best one.
  if (const auto it = stored.find(primaryLanguage(*tag)); it != stored.end())
    for (const SystemVoice& v : candidates)
      if (v.name == it->second) return v;
  return candidates.front();
}

std::optional<std::string> noVoiceReason(bool supported, const std::vector<SystemVoice>& voices,
                                         std::string_view language) {
  const std::optional<std::string> tag = systemVoiceTag(language);
  if (!tag) return "Não há voz para ler este idioma.";
  if (!supported)
    return "A leitura em voz alta não está disponível: o serviço de voz do sistema não "
           "respondeu.";
  // Tested before the candidates, since an empty list would otherwise get the message about this
  // one language.
  if (voices.empty())
    return "Este aparelho não tem nenhuma voz de leitura instalada. Instale uma nas "
           "configurações de voz do sistema.";
  if (voiceCandidates(voices, *tag).empty())
    return "Este aparelho não tem voz instalada para este idioma. Instale uma nas "
           "configurações de voz do sistema.";
  return std::nullopt;
}

void from_json(const nlohmann::json& in, SystemVoice& voice) {
  // A missing key takes the default, but value() throws when a key is present with another type,
  // null included.
  voice.name = in.value("name", std::string());
  voice.lang = in.value("lang", std::string());
  voice.offline = in.value("offline", false);
  voice.isDefault = in.value("isDefault", false);
  const std::size_t plus = voice.name.find('+');
  voice.variant = in.value("variant", false) ||
                  (plus != std::string::npos && plus > 0 && plus + 1 < voice.name.size());
}

void to_json(nlohmann::json& out, const SystemVoice& voice) {
  out = nlohmann::json{{"name", voice.name},
                       {"lang", voice.lang},
                       {"offline", voice.offline},
                       {"isDefault", voice.isDefault},
                       {"variant", voice.variant}};
}

}  // namespace kalamo::create
