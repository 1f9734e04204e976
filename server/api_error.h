#pragma once
// A refusal of a request: the HTTP status and the envelope {"error": {"code", "message"}} the
// client shows (message in Portuguese).

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

namespace kalamo::server {

class ApiError : public std::runtime_error {
 public:
  // `retryAfter`: seconds the client should wait before trying again (a Retry-After header).
  ApiError(int status, std::string code, const std::string& message, int retryAfter = 0)
      : std::runtime_error(message),
        status_(status),
        code_(std::move(code)),
        retryAfter_(retryAfter) {}
  int status() const { return status_; }
  const std::string& code() const { return code_; }
  int retryAfter() const { return retryAfter_; }

 private:
  int status_;
  std::string code_;
  int retryAfter_;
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
// More work than the server takes at once; the client tries again after `seconds`.
inline ApiError busy(int seconds = 5) {
  return ApiError(503, "busy", "O servidor está ocupado agora. Tente de novo em instantes.",
                  seconds);
}
inline ApiError tooLarge(const std::string& message = "O pedido é grande demais.") {
  return ApiError(413, "too-large", message);
}

}  // namespace kalamo::server
