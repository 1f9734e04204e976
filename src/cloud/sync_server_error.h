#pragma once
// The error of every call to the sync server: the text the user sees, the HTTP status (0 when
// the server could not be reached at all) and the server's error code ("http" when it gave none,
// "offline" when unreachable or too slow, "unauthorized" for a 401 met while moving attachment
// files, "invalid-text" with status 0 for text the client refused to send).

#include <stdexcept>
#include <string>

namespace kalamo::cloud {

inline constexpr const char* kOfflineMessage =
    "Sem conexão com o servidor. Confira a internet e o endereço.";

// An exchange cut by one of its deadlines (host::TransferLimits): status 0, code "offline".
inline constexpr const char* kTooSlowMessage =
    "O servidor demorou demais para responder. Tente de novo mais tarde.";

class SyncServerError : public std::runtime_error {
 public:
  SyncServerError(int status, std::string code, const std::string& message)
      : std::runtime_error(message), status_(status), code_(std::move(code)) {}

  int status() const { return status_; }
  const std::string& code() const { return code_; }

 private:
  int status_;
  std::string code_;
};

}  // namespace kalamo::cloud
