#pragma once
// The parameter values a database client sends to the host, and the check every value passes
// before it crosses over (`toIpcParams`). Booleans and binary data are refused: callers store
// flags as 0 and 1 themselves. Integers must survive the trip through a double-precision number.

#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace kalamo::data {

// Largest integer a double holds exactly: 2^53 - 1.
inline constexpr std::int64_t kMaxIpcInteger = (std::int64_t{1} << 53) - 1;

// Refusal of a parameter whose type cannot be sent (boolean, binary data, list, object).
class ParamTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One positional parameter: null, text, a double, or a whole number. Booleans do not convert.
class Param {
 public:
  using Value = std::variant<std::nullptr_t, std::string, double, std::int64_t, std::uint64_t>;

  Param(std::nullptr_t) : value_(nullptr) {}
  Param(std::string text) : value_(std::move(text)) {}
  Param(std::string_view text) : value_(std::string(text)) {}
  Param(const char* text) : value_(std::string(text)) {}
  Param(double number) : value_(number) {}
  template <class T>
  requires std::is_integral_v<T> &&(!std::is_same_v<T, bool>)Param(T number) {
    if constexpr (std::is_signed_v<T>)
      value_ = static_cast<std::int64_t>(number);
    else
      value_ = static_cast<std::uint64_t>(number);
  }
  Param(bool) = delete;
  // An absent optional is null.
  template <class T>
  Param(const std::optional<T>& maybe) : Param(maybe ? Param(*maybe) : Param(nullptr)) {}

  const Value& value() const { return value_; }

 private:
  Value value_;
};

// Checks and converts parameters into the JSON array the host binds by position. Throws
// std::range_error "Inteiro grande demais para o IPC: {value}" for an integer beyond ±(2^53 - 1)
// and ParamTypeError for a value of a type the host driver does not take.
nlohmann::json toIpcParams(const std::vector<Param>& params);
// The same check for parameters already in JSON form; null stands for "no parameters".
nlohmann::json toIpcParams(const nlohmann::json& params);

// The parameter list of one call: a braced list of values, a vector of them, or a JSON array.
class Params {
 public:
  Params() = default;
  Params(std::initializer_list<Param> list) : list_(list) {}
  Params(std::vector<Param> list) : list_(std::move(list)) {}
  Params(nlohmann::json array) : json_(std::move(array)) {}

  nlohmann::json toIpc() const { return json_ ? toIpcParams(*json_) : toIpcParams(list_); }

 private:
  std::vector<Param> list_;
  std::optional<nlohmann::json> json_;
};

}  // namespace kalamo::data
