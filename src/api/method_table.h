#pragma once
// The one table from method name to C++ call. Arguments are the JSON array of a method's
// positional arguments; the result is JSON. A method either answers at once (Method) or hands
// its reply over later, possibly from another thread (AsyncMethod: network work such as a pack
// download runs on a worker and only its database steps come back to the study thread).

#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::api {

// The outcome of one call: a value, or the Portuguese message of the error it raised.
struct Reply {
  bool ok = true;
  nlohmann::json value;
  std::string error;

  static Reply success(nlohmann::json v) { return {true, std::move(v), {}}; }
  static Reply failure(std::string message) { return {false, nullptr, std::move(message)}; }
};

using ReplyFn = std::function<void(Reply)>;
using Method = std::function<nlohmann::json(const nlohmann::json& args)>;
using AsyncMethod = std::function<void(const nlohmann::json& args, ReplyFn reply)>;

class MethodTable {
 public:
  // Adding a name twice is a programming error and throws std::logic_error.
  void add(std::string name, Method method);
  void addAsync(std::string name, AsyncMethod method);

  // Replaces a method with `wrap(old)`; an unknown name is a programming error (logic_error).
  void wrap(std::string_view name, const std::function<AsyncMethod(AsyncMethod)>& wrap);

  const AsyncMethod* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, AsyncMethod, std::less<>> methods_;
};

}  // namespace kalamo::api
