/*
 * Decides how fast a voice reads: the lowest and the default rate by language and kind of voice,
 * the rounding to steps, and the Portuguese texts that show them. Language tags are reduced to
 * their primary part first, so regional variants share limits and stored rates. Stored rates are
 * keyed by kind and language, and they are checked and clamped on reading, before `rateFor` looks
 * one up. `rateTable` gathers all of this into one JSON object.
 */
#include "create/narration_rates.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kalamo::create {

using nlohmann::json;

namespace {

// Rounded to `step`, then to hundredths so that 0.85 is not 0.8500000001.
double roundTo(double value, double step) {
  // With a step of 0.05, 0.87 is 17.4 steps, which rounds to 17 and gives 0.85.
  return std::round(std::round(value / step) * step * 100.0) / 100.0;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// "pt-BR" and "PT_br" both give "pt"; only ASCII capitals are lowered.
std::string primaryLanguage(std::string_view tag) {
  std::string out;
  for (const char c : tag) {
    if (c == '-' || c == '_') break;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

double rateMinimum(std::string_view language) {
  const std::string lang = primaryLanguage(language);
  if (lang == "pt") return 0.65;
  if (lang == "en" || lang == "it" || lang == "es") return 0.85;
  return 0.8;
}

double defaultRate(VoiceKind kind, std::string_view language) {
  const std::string lang = primaryLanguage(language);
  if (lang == "pt") {
    switch (kind) {
      case VoiceKind::system:
        return 0.85;
      case VoiceKind::server:
        return 0.9;
      case VoiceKind::cloned:
        return 0.92;
    }
  }
  if (lang == "it" || lang == "es") return kind == VoiceKind::cloned ? 0.97 : 0.95;
  return 1;
}

double clampRate(VoiceKind kind, std::string_view language, double rate) {
  // NaN and infinity have no nearest step, so the default stands in for them.
  if (!std::isfinite(rate)) return defaultRate(kind, language);
  const double minimum = rateMinimum(language);
  // The inner clamp bounds the input, and the outer one keeps the rounding from carrying the
  // result past either limit.
  return std::clamp(roundTo(std::clamp(rate, minimum, kRateMaximum), kRateStep), minimum,
                    kRateMaximum);
}

double engineRate(double rate) {
  if (!std::isfinite(rate)) return 1;
  // Clamped after rounding, in steps of 0.05, so 0.87 gives 0.85.
  return std::clamp(roundTo(rate, 0.05), 0.6, 2.0);
}

double storedEngineRate(double rate) {
  if (!std::isfinite(rate)) return 1;
  // Rounds to tenths, so 0.87 gives 0.9 here. Both bounds are whole tenths, so rounding after the
  // clamp cannot leave the range.
  return roundTo(std::clamp(rate, 0.6, 2.0), 0.1);
}

std::string rateText(double rate) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", rate);
  std::string text = buffer;
  // Drops one zero at most: 0.90 becomes "0,9×" and 1.00 becomes "1,0×", while 0.85 keeps both
  // decimals.
  if (text.back() == '0') text.pop_back();
  std::replace(text.begin(), text.end(), '.', ',');
  return text + "\u00D7";
}

std::string rateScopeText(VoiceKind kind, std::string_view language) {
  std::string text;
  switch (kind) {
    case VoiceKind::system:
      text = "voz do aparelho";
      break;
    case VoiceKind::server:
      text = "voz do servidor";
      break;
    case VoiceKind::cloned:
      text = "voz clonada";
      break;
  }
  const std::string lang = primaryLanguage(language);
  // A language without a name below is shown by its code.
  std::string name = lang;
  if (lang == "pt") name = "português";
  if (lang == "en") name = "inglês";
  if (lang == "it") name = "italiano";
  if (lang == "es") name = "espanhol";
  return text + " \u00B7 " + name;
}

// These names are part of the stored keys, so changing one would stop rates already stored under
// it from being found.
std::string_view voiceKindName(VoiceKind kind) {
  switch (kind) {
    case VoiceKind::server:
      return "server";
    case VoiceKind::cloned:
      return "cloned";
    case VoiceKind::system:
      break;
  }
  return "system";
}

// Searches through `voiceKindName`, so the two directions cannot disagree; a new kind has to be
// added to this list as well.
std::optional<VoiceKind> voiceKindNamed(std::string_view name) {
  for (const VoiceKind kind : {VoiceKind::system, VoiceKind::server, VoiceKind::cloned})
    if (voiceKindName(kind) == name) return kind;
  return std::nullopt;
}

std::string rateKey(VoiceKind kind, std::string_view language) {
  return std::string(voiceKindName(kind)) + ":" + primaryLanguage(language);
}

std::map<std::string, double> readStoredRates(const nlohmann::json& stored) {
  std::map<std::string, double> rates;
  if (!stored.is_object()) return rates;
  for (const auto& [key, value] : stored.items()) {
    const std::size_t colon = key.find(':');
    if (colon == std::string::npos) continue;
    const std::optional<VoiceKind> kind = voiceKindNamed(std::string_view(key).substr(0, colon));
    const std::string_view lang = std::string_view(key).substr(colon + 1);
    // Accepts only two or three ASCII letters after the colon, so "system:pt-BR" is ignored.
    if (!kind || lang.size() < 2 || lang.size() > 3 ||
        !std::all_of(lang.begin(), lang.end(), isLetter))
      continue;
    if (!value.is_number() || !std::isfinite(value.get<double>())) continue;
    // The key is rebuilt in lower case, so "system:PT" is found as "system:pt"; if both are
    // stored, the one visited later wins.
    rates[rateKey(*kind, lang)] = clampRate(*kind, lang, value.get<double>());
  }
  return rates;
}

double rateFor(const std::map<std::string, double>& stored, VoiceKind kind,
               std::string_view language) {
  const auto it = stored.find(rateKey(kind, language));
  return it != stored.end() ? it->second : defaultRate(kind, language);
}

json rateTable(VoiceKind kind, std::string_view language, const json& stored) {
  const std::string primary = primaryLanguage(language);
  const double minimum = rateMinimum(primary);
  const double rate = rateFor(readStoredRates(stored), kind, primary);
  json steps = json::array();
  // Rounded rather than truncated, because the division may fall just below a whole number and the
  // last step would be lost.
  const auto count = static_cast<int>(std::lround((kRateMaximum - minimum) / kRateStep));
  for (int i = 0; i <= count; ++i) {
    // Each value is computed from `i` and not by repeated adding, so errors do not build up;
    // `clampRate` then rounds it as it does a stored rate.
    const double value = clampRate(kind, primary, minimum + i * kRateStep);
    steps.push_back({{"rate", value}, {"text", rateText(value)}});
  }
  return {{"key", rateKey(kind, primary)},
          {"kind", voiceKindName(kind)},
          {"language", primary},
          {"minimum", minimum},
          {"maximum", kRateMaximum},
          {"step", kRateStep},
          {"defaultRate", defaultRate(kind, primary)},
          {"rate", rate},
          {"rateText", rateText(rate)},
          {"scope", rateScopeText(kind, primary)},
          {"steps", std::move(steps)}};
}

}  // namespace kalamo::create
