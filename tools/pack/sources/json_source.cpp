#include "pack/sources/json_source.h"

#include <algorithm>

#include "pack/sources/source_error.h"

namespace kalamo::pack {

nlohmann::json parseJsonSource(std::string_view text, const std::string& file) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    const std::size_t offset = std::min<std::size_t>(e.byte, text.size());
    const auto line =
        1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n'));
    throw SourceError(file, line, "JSON inválido");
  }
}

}  // namespace kalamo::pack
