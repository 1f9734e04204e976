#pragma once
// Parsing a JSON source file, with the line of a syntax error in the message.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kalamo::pack {

// Throws SourceError "FILE:LINE: JSON inválido" when the text is not JSON.
nlohmann::json parseJsonSource(std::string_view content, const std::string& file);

}  // namespace kalamo::pack
