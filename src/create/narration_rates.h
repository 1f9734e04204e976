#pragma once
// Reading speeds: the rate table per kind of voice and primary language, the clamping of stored
// and chosen rates, the engine's own rate, and how a rate and its scope are shown.

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kalamo::create {

enum class VoiceKind { system, server, cloned };

inline constexpr double kRateMaximum = 1.5;
inline constexpr double kRateStep = 0.05;

// The primary language subtag of a tag, in lower case: "pt" for "pt-BR" or "PT_br".
std::string primaryLanguage(std::string_view tag);

// 0.65 for pt; 0.85 for en, it and es; 0.8 otherwise.
double rateMinimum(std::string_view language);
double defaultRate(VoiceKind kind, std::string_view language);
// Within [minimum, 1.5], rounded to a multiple of 0.05; the default when not finite.
double clampRate(VoiceKind kind, std::string_view language, double rate);

// The engine's rate: rounded to 0.05 within 0.6..2; 1 when not finite.
double engineRate(double rate);
// The rate kept in the device settings: within 0.6..2 rounded to 0.1; 1 when not finite.
double storedEngineRate(double rate);

// "0,85×", "0,9×", "1,0×".
std::string rateText(double rate);
// "voz do aparelho · português".
std::string rateScopeText(VoiceKind kind, std::string_view language);

// "system", "server" or "cloned", and back (none for anything else).
std::string_view voiceKindName(VoiceKind kind);
std::optional<VoiceKind> voiceKindNamed(std::string_view name);

// The key of a stored rate, "<kind>:<primary language>".
std::string rateKey(VoiceKind kind, std::string_view language);
// The stored rates map read back: entries whose key is not "<kind>:<2-3 letter language>" or
// whose value is not a finite number are left out; the others are clamped for their kind and
// language.
std::map<std::string, double> readStoredRates(const nlohmann::json& stored);
// The rate for a kind and language: the stored one when present, else the default.
double rateFor(const std::map<std::string, double>& stored, VoiceKind kind,
               std::string_view language);

// What a speed control offers for a kind of voice and a language, with the stored rates map:
// {key, kind, language (primary), minimum, maximum, step, defaultRate, rate (the stored one, else
// the default), rateText, scope, steps: [{rate, text}] from the minimum to 1.5 by 0.05}.
nlohmann::json rateTable(VoiceKind kind, std::string_view language, const nlohmann::json& stored);

}  // namespace kalamo::create
