#pragma once
// The device's own key-value storage (the keys `kalamo.*` and `kalamo:*`): reading preferences,
// the onboarding flag, the moved-preferences list and the like. Values are texts, as in a web
// page's local storage. The whole store is one JSON file in the data directory, rewritten
// atomically (temporary file, then rename) after every change; a missing or corrupt file means
// an empty store and a failed write keeps the in-memory value (device settings are optional).
// Every member is safe to call from any thread.

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kalamo::api {

inline constexpr const char* kDeviceStoreFile = "device-storage.json";
inline constexpr std::size_t kDeviceKeyMaxBytes = 200;
inline constexpr std::size_t kDeviceStoreMaxBytes = 5 * 1024 * 1024;

// A refused key or a full store; what() is the message shown to the user.
class DeviceStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for "kalamo." or "kalamo:" followed by 1..kDeviceKeyMaxBytes-7 bytes of printable ASCII.
bool isDeviceKey(std::string_view key);

class DeviceStore {
 public:
  // `file` empty: memory only (no data directory could be resolved).
  explicit DeviceStore(std::filesystem::path file);

  std::optional<std::string> get(const std::string& key) const;
  // Throws DeviceStoreError for a key outside the device namespace or when the store would grow
  // past kDeviceStoreMaxBytes.
  void set(const std::string& key, std::string value);
  void remove(const std::string& key);
  // Every key and value, as a JSON object of strings.
  nlohmann::json snapshot() const;

  const std::filesystem::path& file() const { return file_; }

 private:
  void saveLocked() const;

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> values_;
  std::size_t bytes_ = 0;
};

}  // namespace kalamo::api
