#pragma once
// File names for what an export writes: readable, valid on Windows, macOS and Linux, and never
// the same twice in one folder (compared without case or accents, as those systems do).

#include <cstddef>
#include <set>
#include <string>
#include <string_view>

namespace kalamo::data {

// The text as a file name: the characters Windows refuses (< > : " / \ | ? * and control
// characters) become spaces, runs of spaces collapse, leading dots and trailing dots and spaces
// go, a Windows device name (CON, NUL, COM1 ...) gets a "_" after it, and the result is cut to
// `maxBytes` at a character boundary. Empty text gives `fallback`.
std::string safeFileName(std::string_view text, std::string_view fallback,
                         std::size_t maxBytes = 120);

// Hands out names inside one folder: the first use of a stem keeps it, later ones get " (2)",
// " (3)" ... before the extension.
class UniqueNames {
 public:
  std::string take(const std::string& stem, std::string_view extension);

 private:
  std::set<std::string> taken_;
};

// A relative path as a Markdown link target: each segment percent-encoded where Markdown or a URL
// would misread it (spaces, parentheses, brackets, "%", "#", "?" and the like); other characters,
// accented letters included, stay as written.
std::string linkTarget(std::string_view path);
// Undoes percent-encoding; a malformed escape stays as written.
std::string percentDecoded(std::string_view text);

}  // namespace kalamo::data
