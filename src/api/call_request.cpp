#include "api/call_request.h"

#include "text/json_input.h"

namespace kalamo::api {

CallRequest readCallRequest(std::string_view text) {
  nlohmann::json request;
  try {
    request = text::parseJsonInput(text, text::kCallJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    throw CallRequestError(e.what());
  }
  const auto method = request.find("method");  // end() for anything but an object
  if (method == request.end() || !method->is_string())
    throw CallRequestError(R"(O pedido deve ser um objeto {"method": "...", "args": [...]}.)");
  CallRequest call{method->get<std::string>(), nlohmann::json::array()};
  // Moved, not copied: the arguments can be a whole sync file.
  if (const auto args = request.find("args"); args != request.end()) call.args = std::move(*args);
  return call;
}

}  // namespace kalamo::api
