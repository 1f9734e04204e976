#include "text/json_input.h"

namespace kalamo::text {

namespace {

struct TooDeep {};

std::string invalidMessage(std::size_t byte) {
  return byte ? "JSON inválido na posição " + std::to_string(byte) + "." : "JSON inválido.";
}

}  // namespace

JsonInputError::JsonInputError(Kind kind, std::size_t byte, std::string reason)
    : std::runtime_error(reason.empty() ? invalidMessage(byte) : "JSON inválido: " + reason + "."),
      kind_(kind),
      byte_(byte),
      reason_(std::move(reason)) {}

template <class Json>
Json parseJsonInput(std::string_view text, std::size_t maxBytes) {
  if (text.size() > maxBytes)
    throw JsonInputError(JsonInputError::Kind::TooLarge, 0,
                         "mais de " + std::to_string(maxBytes / kJsonMebibyte) + " MB");
  // `depth` counts the arrays and objects already open around the one that starts; throwing
  // stops the parse at once, before the rest of the text is read.
  const typename Json::parser_callback_t limitDepth =
      [](int depth, typename Json::parse_event_t event, Json&) {
        if (depth >= kJsonMaxDepth && (event == Json::parse_event_t::object_start ||
                                       event == Json::parse_event_t::array_start))
          throw TooDeep{};
        return true;
      };
  try {
    return Json::parse(text, limitDepth);
  } catch (const TooDeep&) {
    throw JsonInputError(JsonInputError::Kind::TooDeep, 0,
                         "mais de " + std::to_string(kJsonMaxDepth) + " níveis aninhados");
  } catch (const typename Json::parse_error& e) {
    throw JsonInputError(JsonInputError::Kind::Invalid, e.byte, {});
  } catch (const typename Json::exception&) {  // a number beyond double range
    throw JsonInputError(JsonInputError::Kind::Invalid, 0, {});
  }
}

template nlohmann::json parseJsonInput<nlohmann::json>(std::string_view, std::size_t);
template nlohmann::ordered_json parseJsonInput<nlohmann::ordered_json>(std::string_view,
                                                                       std::size_t);

}  // namespace kalamo::text
