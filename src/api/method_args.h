#pragma once
// Reading a method's positional arguments with a clear Portuguese message when one is missing
// or of the wrong kind.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace kalamo::api {

class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The argument at `index` when it is a string; throws ArgumentError otherwise.
inline std::string argString(const nlohmann::json& args, std::size_t index, const char* method) {
  if (!args.is_array() || index >= args.size() || !args[index].is_string())
    throw ArgumentError(std::string("Argumento ") + std::to_string(index + 1) + " de " + method +
                        " deve ser um texto.");
  return args[index].get<std::string>();
}

}  // namespace kalamo::api
