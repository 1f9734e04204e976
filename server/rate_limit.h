#pragma once
// A per-address allowance over a fixed window (this instance's own memory: several instances
// behind one proxy each allow as much). Used where a request needs no account, so that one
// address cannot take all of a scarce resource.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kalamo::server {

class AddressRate {
 public:
  AddressRate(int perWindow, std::int64_t windowMs, std::function<std::int64_t()> clock);
  // True, and one use counted, while `address` has uses left in its current window.
  bool take(const std::string& address);

 private:
  struct Window {
    std::int64_t start = 0;
    int used = 0;
  };
  int perWindow_;
  std::int64_t windowMs_;
  std::function<std::int64_t()> clock_;
  std::mutex mutex_;
  std::unordered_map<std::string, Window> windows_;
};

}  // namespace kalamo::server
