#pragma once
// Where the sign-in token is kept: the platform's credential store in the desktop program
// (src/app adapts qtkeychain to this), nothing elsewhere. Implementations never log a value.

#include <optional>
#include <string>

namespace kalamo::cloud {

class SecretStore {
 public:
  virtual ~SecretStore() = default;
  // None when absent or when the store does not answer.
  virtual std::optional<std::string> read(const std::string& key) = 0;
  // False when the store refused or did not answer.
  virtual bool write(const std::string& key, const std::string& secret) = 0;
  virtual void remove(const std::string& key) = 0;
};

}  // namespace kalamo::cloud
