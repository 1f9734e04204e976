/*
 * Keeps the device's settings in a map guarded by one mutex, with a running byte count and a JSON
 * file that mirrors it. The constructor loads what is valid from the file; afterwards each change
 * updates map and count together, then rewrites the whole file while still holding the lock, so
 * saves cannot overtake one another.
 */
#include "api/device/device_store.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "text/json_input.h"

namespace kalamo::api {

namespace {

// Only the raw key and value count towards the limit; JSON quotes, escapes and indentation can
// make the file larger.
std::size_t entryBytes(const std::string& key, const std::string& value) {
  return key.size() + value.size();
}

}  // namespace

bool isDeviceKey(std::string_view key) {
  if (key.size() <= 7 || key.size() > kDeviceKeyMaxBytes) return false;
  if (!key.starts_with("kalamo.") && !key.starts_with("kalamo:")) return false;
  // Space is refused too. Bytes from 0x80 up fail either way: negative where char is signed, above
  // 0x7e where it is not.
  for (char c : key)
    if (c < 0x21 || c > 0x7e) return false;
  return true;
}

DeviceStore::DeviceStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty()) return;
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::ostringstream content;
  content << in.rdbuf();
  nlohmann::json doc;
  try {
    doc = text::parseJsonInput(content.str(), text::kDeviceFileJsonMaxBytes);
  } catch (const text::JsonInputError&) {
    return;  // an unreadable file starts the store empty, as a missing one does
  }
  if (!doc.is_object()) return;
  for (const auto& [key, value] : doc.items()) {
    if (!isDeviceKey(key) || !value.is_string()) continue;
    std::string v = value.get<std::string>();
    // An entry that does not fit is skipped, not the rest: a smaller one later can still be
    // loaded.
    if (bytes_ + entryBytes(key, v) > kDeviceStoreMaxBytes) continue;
    bytes_ += entryBytes(key, v);
    values_.emplace(key, std::move(v));
  }
}

std::optional<std::string> DeviceStore::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

void DeviceStore::set(const std::string& key, std::string value) {
  if (!isDeviceKey(key)) throw DeviceStoreError("Chave de armazenamento inválida: " + key);
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  std::size_t before = it == values_.end() ? 0 : entryBytes(key, it->second);
  // A replaced entry gives its bytes back first: with 100 in use, a 10-byte key going from a
  // 20-byte value to 5 gives 100 - 30 + 15 = 85. The check precedes any change, so a refused value
  // leaves the old one.
  std::size_t after = bytes_ - before + entryBytes(key, value);
  if (after > kDeviceStoreMaxBytes) throw DeviceStoreError("Armazenamento do dispositivo cheio.");
  values_[key] = std::move(value);
  bytes_ = after;
  saveLocked();
}

void DeviceStore::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return;
  bytes_ -= entryBytes(key, it->second);
  values_.erase(it);
  saveLocked();
}

nlohmann::json DeviceStore::snapshot() const {
  std::lock_guard lock(mutex_);
  nlohmann::json out = nlohmann::json::object();
  for (const auto& [key, value] : values_) out[key] = value;
  return out;
}

// The caller must hold mutex_. Failures are silent, and the previous file stays until the rename.
void DeviceStore::saveLocked() const {
  if (file_.empty()) return;
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values_) doc[key] = value;
  // Invalid UTF-8 from the page is kept as given on disk rather than refused.
  const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::error_code ec;
  std::filesystem::create_directories(file_.parent_path(), ec);
  // Placed beside the target, so the rename stays within one file system.
  std::filesystem::path tmp = file_;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out << text << '\n';
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(tmp, ec);
      return;
    }
  }
  std::filesystem::rename(tmp, file_, ec);
  if (ec) std::filesystem::remove(tmp, ec);
}

}  // namespace kalamo::api
