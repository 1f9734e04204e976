#include "text/json_input.h"

namespace kalamo::text {

namespace {

struct TooDeep {};

// nlohmann's own value builder, refusing to open more than kJsonMaxDepth arrays and objects one
// inside another. (Its callback parser would do the same, but it walks the enclosing container at
// the end of every object, which makes a list of 50,000 records quadratic.)
template <class Json>
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Json& out) : dom_(out, true) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(typename Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(typename Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(typename Json::number_float_t v, const typename Json::string_t& s) {
    return dom_.number_float(v, s);
  }
  bool string(typename Json::string_t& v) { return dom_.string(v); }
  bool binary(typename Json::binary_t& v) { return dom_.binary(v); }
  bool key(typename Json::string_t& k) { return dom_.key(k); }
  bool start_object(std::size_t n) {
    enter();
    return dom_.start_object(n);
  }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) {
    enter();
    return dom_.start_array(n);
  }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  template <class Exception>
  bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
    return dom_.parse_error(at, token, e);
  }

 private:
  // Throwing stops the parse at once, before the rest of the text is read.
  void enter() {
    if (depth_ >= kJsonMaxDepth) throw TooDeep{};
    ++depth_;
  }

  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int depth_ = 0;
};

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
  try {
    Json value;
    DepthLimitedBuilder<Json> builder(value);
    Json::sax_parse(text, &builder);
    return value;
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
