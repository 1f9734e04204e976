#pragma once
// The fixed translation lists the services use when the user has not chosen.

#include <array>
#include <string_view>

namespace kalamo::data {

// Default translation: the first of these that is installed.
inline constexpr std::array<std::string_view, 5> kDefaultPreferenceOrder = {"ara", "livre", "bpm",
                                                                            "onbv", "almeida"};
// Shown beside the main translation when the user has not chosen parallels.
inline constexpr std::array<std::string_view, 1> kDefaultParallelTranslations = {"web"};
// Source-language text by testament.
inline constexpr std::string_view kOriginalNewTestament = "tischendorf";
inline constexpr std::string_view kOriginalOldTestament = "codex";
// Parallel translations shown besides the main one, at most.
inline constexpr int kMaxParallelTranslations = 3;

// Library sort rank: New-Testament-only translations (blt, tft) after the full Bibles of their
// language, almeida after those; every other id 0.
int librarySortRank(std::string_view id);

}  // namespace kalamo::data
