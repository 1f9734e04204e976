#pragma once
// The file name a verse card image is saved under: its reference and version label as one
// lower-case slug.

#include <optional>
#include <string>
#include <string_view>

namespace kalamo::create {

// "João 3:16" with "ARA" -> "kalamo-joao-3-16-ara.png": accents dropped, lower case, every run
// of characters that are not letters or digits one "-"; nothing left -> "kalamo-versiculo.png".
std::string cardFileName(std::string_view reference,
                         const std::optional<std::string>& versionLabel);

}  // namespace kalamo::create
