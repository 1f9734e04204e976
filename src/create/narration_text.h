#pragma once
// The text a server voice or Voicebox reads in one go: the narration items' texts joined with
// spaces, white space collapsed and trimmed, and kept within 4000 UTF-16 code units by cutting
// before the last whole word that fits and ending in "…".

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "create/narration_chunks.h"

namespace kalamo::create {

inline constexpr std::size_t kNarrationTextLimit = 4000;

std::string narrationText(const std::vector<NarrationItem>& items);

// `text` with its white space collapsed and trimmed; longer than the limit, cut to whole words
// and "…" so that the result, ellipsis included, stays within the limit. Applying it twice
// changes nothing.
std::string narrationTextOf(std::string_view text);

}  // namespace kalamo::create
