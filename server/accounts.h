#pragma once
// Accounts, sessions and devices: register and login (Argon2id passwords, bearer tokens stored as
// SHA-256, one session per device sign-in), the profile and its photo, password change, account
// deletion, the device list and the administration calls. Repeated failed logins for one e-mail
// or one address are slowed and then refused for a while.

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/caller.h"
#include "server/sql.h"

namespace kalamo::server {

using Clock = std::function<std::int64_t()>;

// A session unused this long ends (ms).
inline constexpr std::int64_t kSessionIdleLimitMs = 180LL * 24 * 3600 * 1000;
inline constexpr std::size_t kAvatarMaxBytes = 2 * 1024 * 1024;

class Accounts {
 public:
  Accounts(Database& db, Clock clock);

  // {token, user}. Register refuses a taken e-mail (409); login a wrong pair (401) and, after
  // too many failures, everything for a while (429).
  nlohmann::json registerUser(const nlohmann::json& body);
  nlohmann::json login(const nlohmann::json& body, const std::string& address);

  // The session of an "Authorization: Bearer <token>" header; 401 when missing, unknown or idle
  // past the limit. Refreshes lastUsedAt at most once a minute.
  Caller authenticate(const std::string& authorization);

  void logout(const Caller& caller);
  nlohmann::json user(const std::string& userId);  // the user record
  nlohmann::json updateName(const Caller& caller, const nlohmann::json& body);
  nlohmann::json setAvatar(const Caller& caller, const std::string& bytes);
  nlohmann::json removeAvatar(const Caller& caller);
  // {bytes, media type}, or none without a photo.
  std::optional<std::pair<std::string, std::string>> avatar(const Caller& caller);
  // Keeps the calling session and ends all the others; a wrong current password is a 401.
  void changePassword(const Caller& caller, const nlohmann::json& body);
  // Removes everything the user has here; a wrong password is a 401.
  void deleteAccount(const Caller& caller, const nlohmann::json& body);
  nlohmann::json devices(const Caller& caller);
  // {name}: the trimmed new name of one of the caller's devices (1..100 characters); answers
  // {device: {id, name, current, lastUsedAt}}.
  nlohmann::json renameDevice(const Caller& caller, const std::string& sessionId,
                              const nlohmann::json& body);
  void removeDevice(const Caller& caller, const std::string& sessionId);

  // Superadmin only (403 otherwise).
  nlohmann::json adminUsers(const Caller& caller);
  void adminRevokeSessions(const Caller& caller, const std::string& userId);

  // `kalamo-server admin grant EMAIL`; false when there is no such account.
  bool grantSuperadmin(const std::string& email);

 private:
  // A new session; returns its token.
  std::string startSession(Connection& c, const std::string& userId,
                           const std::optional<std::string>& device);
  void checkPassword(Connection& c, const std::string& userId, const std::string& password);

  Database& db_;
  Clock clock_;
  std::string dummyHash_;  // verified when the e-mail is unknown, so both cases take as long
};

}  // namespace kalamo::server
