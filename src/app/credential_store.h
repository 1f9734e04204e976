#pragma once
// Where secrets live (the sign-in session): the platform credential store through qtkeychain,
// or memory in tests. Values never go to device storage or to any log.

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kalamo::app {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  virtual std::optional<std::string> read(const std::string& key) = 0;
  // Returns false when the platform store refused the write.
  virtual bool write(const std::string& key, const std::string& secret) = 0;
  virtual void remove(const std::string& key) = 0;
};

class MemoryCredentialStore : public CredentialStore {
 public:
  std::optional<std::string> read(const std::string& key) override;
  bool write(const std::string& key, const std::string& secret) override;
  void remove(const std::string& key) override;

 private:
  std::map<std::string, std::string> values_;
};

// The system keyring (Secret Service, Keychain, Windows Credential Manager) under the service
// name "app.kalamo.desktop". Each call waits for its job on a local event loop.
std::unique_ptr<CredentialStore> makeKeychainStore();

}  // namespace kalamo::app
