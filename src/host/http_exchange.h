#pragma once
// One HTTP request and its whole answer in memory, the road every exchange with another program
// takes (the sync server, Voicebox): the TransferLimits deadlines, the answer cut off at
// `maxBytes`, no redirect followed. Any status comes back as it came; only an exchange that gave
// no whole answer raises.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/transfer_limits.h"

namespace kalamo::host {

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<std::string> headers;      // "Name: value"
  std::optional<std::string_view> body;  // sent as it is; must outlive the call
  std::size_t maxBytes = 16 * 1024 * 1024;
  TransferLimits limits;
};

struct HttpAnswer {
  long status = 0;
  std::string body;
  std::string contentType;  // as the peer sent it; empty when it sent none
};

// What went wrong, with curl's English text (or "answer larger than N bytes") as what().
class HttpExchangeError : public std::runtime_error {
 public:
  // NoAnswer: nothing listening, refused, broken off; TooSlow: a deadline of TransferLimits;
  // TooLarge: more than maxBytes.
  enum class Kind { NoAnswer, TooSlow, TooLarge };
  HttpExchangeError(Kind kind, long status, const std::string& text)
      : std::runtime_error(text), kind_(kind), status_(status) {}
  Kind kind() const { return kind_; }
  long status() const { return status_; }  // of the answer that was too large, else 0

 private:
  Kind kind_;
  long status_;
};

HttpAnswer httpExchange(const HttpRequest& request);

}  // namespace kalamo::host
