#pragma once
// Window events (`kalamo:*`) raised by the core and delivered to every subscribed transport:
// the desktop bridge's event signal and browser mode's server-sent events.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace kalamo::api {

class EventBus {
 public:
  using Listener = std::function<void(const std::string& name, const nlohmann::json& detail)>;

  // Returns an id for unsubscribe().
  std::uint64_t subscribe(Listener listener);
  void unsubscribe(std::uint64_t id);
  // Calls every listener on the calling thread.
  void emit(const std::string& name, const nlohmann::json& detail = nullptr);

 private:
  std::mutex mutex_;
  std::uint64_t next_ = 0;
  std::map<std::uint64_t, Listener> listeners_;
};

}  // namespace kalamo::api
