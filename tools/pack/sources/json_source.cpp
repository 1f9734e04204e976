/*
 * Parses JSON text and turns a failure into a SourceError that names the file and either the
 * reason or the line.
 */
#include "pack/sources/json_source.h"

#include <algorithm>

#include "pack/sources/source_error.h"
#include "text/json_input.h"

namespace kalamo::pack {

nlohmann::json parseJsonSource(std::string_view content, const std::string& file) {
  try {
    return text::parseJsonInput(content, text::kSourceFileJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    if (!e.reason().empty()) throw SourceError(file, "JSON inválido (" + e.reason() + ")");
    const std::size_t offset = std::min<std::size_t>(e.byte(), content.size());
    const auto line =
        1 + static_cast<std::size_t>(std::count(content.begin(), content.begin() + offset, '\n'));
    throw SourceError(file, line, "JSON inválido");
  }
}

}  // namespace kalamo::pack
