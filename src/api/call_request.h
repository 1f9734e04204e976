#pragma once
// One call as it arrives as text from outside: a browser-mode /rpc body or a `kalamo call -`
// line, {"method": "getPassage", "args": [...]}. Read through parseJsonInput, so the arguments
// handed to the dispatcher are never nested deeper than text::kJsonMaxDepth.

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::api {

struct CallRequest {
  std::string method;
  nlohmann::json args;  // as sent (the dispatcher checks that it is a list); absent reads as []
};

// A request that is not JSON or not of that shape; what() is the Portuguese message.
class CallRequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

CallRequest readCallRequest(std::string_view text);

}  // namespace kalamo::api
