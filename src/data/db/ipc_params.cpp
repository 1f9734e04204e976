/*
 * Builds the JSON array of parameters sent to the host, from typed values or from JSON. Both
 * overloads put integers through the same range checks and keep the order, since binding is by
 * position. The first bad value throws, so no partial list is returned.
 */
#include "data/db/ipc_params.h"

namespace kalamo::data {
namespace {

using nlohmann::json;

[[noreturn]] void tooBig(const std::string& value) {
  throw std::range_error("Inteiro grande demais para o IPC: " + value);
}

[[noreturn]] void unsupported(const char* what) {
  throw ParamTypeError(std::string("Parâmetro não suportado (") + what +
                       "): o driver de banco de dados do desktop não aceita parâmetros binários "
                       "nem booleanos");
}

json checkedInteger(std::int64_t v) {
  // 9007199254740991 passes and 9007199254740992 is refused, as beyond that point neighbouring
  // integers can round to the same double.
  if (v > kMaxIpcInteger || v < -kMaxIpcInteger) tooBig(std::to_string(v));
  return v;
}

json checkedUnsigned(std::uint64_t v) {
  // The comparison is made unsigned, before the cast: converting first would turn 2^64 - 1 into
  // -1, which would pass.
  if (v > static_cast<std::uint64_t>(kMaxIpcInteger)) tooBig(std::to_string(v));
  return static_cast<std::int64_t>(v);
}

}  // namespace

json toIpcParams(const std::vector<Param>& params) {
  json out = json::array();
  for (const Param& p : params) {
    std::visit(
        [&out](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          // Chosen at compile time for each type of the variant; text and doubles reach the last
          // branch and are copied unchecked.
          if constexpr (std::is_same_v<T, std::nullptr_t>)
            out.push_back(nullptr);
          else if constexpr (std::is_same_v<T, std::int64_t>)
            out.push_back(checkedInteger(v));
          else if constexpr (std::is_same_v<T, std::uint64_t>)
            out.push_back(checkedUnsigned(v));
          else
            out.push_back(v);
        },
        p.value());
  }
  return out;
}

json toIpcParams(const json& params) {
  if (params.is_null()) return json::array();
  if (!params.is_array()) throw ParamTypeError("Os parâmetros precisam ser uma lista");
  json out = json::array();
  for (const json& v : params) {
    switch (v.type()) {
      case json::value_t::null:
      case json::value_t::string:
      case json::value_t::number_float:
        out.push_back(v);
        break;
      // The library keeps signed and unsigned integers as separate types, and a non-negative
      // number parsed from text arrives as unsigned, so both cases are needed.
      case json::value_t::number_integer:
        out.push_back(checkedInteger(v.get<std::int64_t>()));
        break;
      case json::value_t::number_unsigned:
        out.push_back(checkedUnsigned(v.get<std::uint64_t>()));
        break;
      case json::value_t::boolean:
        // No break is needed from here on, because unsupported() never returns.
        unsupported("booleano");
      case json::value_t::binary:
        unsupported("binário");
      case json::value_t::array:
        unsupported("lista");
      case json::value_t::object:
        unsupported("objeto");
      case json::value_t::discarded:
        unsupported("indefinido");
    }
  }
  return out;
}

}  // namespace kalamo::data
