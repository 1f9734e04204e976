#pragma once
// The failure half of the study service's result envelope: {ok: false, code, message}, where
// code is no-data (something needed is not installed), bad-reference (malformed input) or
// not-found (understood, but not in what is installed).

#include <nlohmann/json.hpp>
#include <string>

namespace kalamo::data {

inline nlohmann::json failureEnvelope(const char* code, std::string message) {
  return nlohmann::json{{"ok", false}, {"code", code}, {"message", std::move(message)}};
}

}  // namespace kalamo::data
