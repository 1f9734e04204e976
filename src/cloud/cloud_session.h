#pragma once
// The signed-in state: at most one session. Its record lives in device storage under
// `kalamo.cloud` WITHOUT the token; the token lives only in the platform's credential store, or,
// where none answers, in memory for as long as the program runs (the account panel says so).
// A record whose token cannot be found is no session.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cloud/secret_store.h"

namespace kalamo::cloud {

inline constexpr const char* kSessionKey = "kalamo.cloud";
inline constexpr const char* kTokenSecretKey = "sync-token";

struct CloudSession {
  std::string server;             // normalised base address
  std::string token;              // bearer token; never written in clear
  nlohmann::json user = nullptr;  // {id, email, name, role, avatarUpdatedAt, ...} as sent
  std::int64_t cursor = 0;        // server change cursor reached by the last sync
  std::int64_t pushedSeq = 0;     // local changes numbered up to this reached the server
  std::int64_t pushedUntil = 0;   // when the last successful push started (for display)
  std::int64_t lastSyncAt = 0;    // 0: never
  bool operator==(const CloudSession&) const = default;
};

// The record as stored and as the page sees it: every field but the token.
nlohmann::json sessionRecord(const CloudSession& session);
// A stored record read back (token empty); none when it is not a session record.
std::optional<CloudSession> readSessionRecord(const nlohmann::json& record);

class SessionStore {
 public:
  // Device storage as the core keeps it; any of these may throw (errors are swallowed).
  struct Device {
    std::function<std::optional<std::string>(const std::string& key)> load;
    std::function<void(const std::string& key, const std::string& value)> save;
    std::function<void(const std::string& key)> remove;
  };

  // `secrets` null: no credential store on this platform (tokens stay in memory).
  SessionStore(Device device, std::shared_ptr<SecretStore> secrets);

  std::optional<CloudSession> load();
  // Stores the session (none removes it). Storage errors are swallowed.
  void save(const std::optional<CloudSession>& session);
  // False when the token of the current session lives only in memory.
  bool tokenKeptOnDevice() const;
  bool hasCredentialStore() const { return secrets_ != nullptr; }

 private:
  std::optional<std::string> tokenLocked();

  Device device_;
  std::shared_ptr<SecretStore> secrets_;
  mutable std::mutex mutex_;
  std::optional<std::string> token_;  // the token in use, once read or written
  bool tokenRead_ = false;
  bool inMemoryOnly_ = false;
};

}  // namespace kalamo::cloud
