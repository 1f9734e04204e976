#pragma once
// A line of a source file that the builder cannot read. The message names the file and line.

#include <stdexcept>
#include <string>

namespace kalamo::pack {

class SourceError : public std::runtime_error {
 public:
  SourceError(const std::string& file, std::size_t line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": " + message) {}
  SourceError(const std::string& file, const std::string& message)
      : std::runtime_error(file + ": " + message) {}
};

}  // namespace kalamo::pack
