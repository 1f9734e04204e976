#pragma once
// The failure half of the study service's result envelope: {ok: false, code, message}, where
// code is no-data (something needed is not installed), bad-reference (malformed input) or
// not-found (understood, but not in what is installed).

#include <nlohmann/json.hpp>
#include <string>

#include "data/study_data.h"

namespace kalamo::data {

inline nlohmann::json failureEnvelope(const char* code, std::string message) {
  return nlohmann::json{{"ok", false}, {"code", code}, {"message", std::move(message)}};
}

// The no-data envelope of the empty state, naming the packs folder.
inline nlohmann::json noPacksEnvelope(const StudyData& data) {
  return failureEnvelope("no-data", data.noPacks.value_or(""));
}

}  // namespace kalamo::data
