#pragma once
// A refusal of a request: the HTTP status and the envelope {"error": {"code", "message"}} the
// client shows (message in Portuguese).

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace kalamo::server {

class ApiError : public std::runtime_error {
 public:
  ApiError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(std::move(code)) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }

 private:
  int status_;
  std::string code_;
};

inline nlohmann::json errorEnvelope(const std::string& code, const std::string& message) {
  return {{"error", {{"code", code}, {"message", message}}}};
}

// The refusals several handlers share.
inline ApiError badRequest(const std::string& message) {
  return ApiError(400, "bad-request", message);
}
inline ApiError notFound(const std::string& message = "Não encontrado.") {
  return ApiError(404, "not-found", message);
}
inline ApiError unauthorized(const std::string& message = "Sessão expirada. Entre de novo.") {
  return ApiError(401, "unauthorized", message);
}
inline ApiError tooLarge(const std::string& message = "O pedido é grande demais.") {
  return ApiError(413, "too-large", message);
}

}  // namespace kalamo::server
