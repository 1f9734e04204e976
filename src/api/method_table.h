#pragma once
// The one table from method name to C++ call. Arguments are the JSON array of a method's
// positional arguments; the result is JSON. A method either answers at once (Method) or hands
// its reply over later, possibly from another thread (AsyncMethod: network work such as a pack
// download runs on a worker and only its database steps come back to the study thread).

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace kalamo::api {

// The outcome of one call: a value, or the Portuguese message of the error it raised. A method
// with a large result may write it as JSON text itself (`text`, `value` then null); transports
// send that text as it is.
struct Reply {
  bool ok = true;
  nlohmann::json value;
  std::string error;
  std::shared_ptr<const std::string> text;

  static Reply success(nlohmann::json v) { return {true, std::move(v), {}, nullptr}; }
  static Reply written(std::string jsonText) {
    return {true, nullptr, {}, std::make_shared<const std::string>(std::move(jsonText))};
  }
  static Reply failure(std::string message) {
    return {false, nullptr, std::move(message), nullptr};
  }

  // The value, read back from `text` when the method wrote it: for callers that look inside.
  nlohmann::json result() const { return text ? nlohmann::json::parse(*text) : value; }
  // The value as compact JSON text (invalid UTF-8 replaced).
  std::string valueText() const;
};

using ReplyFn = std::function<void(Reply)>;
using Method = std::function<nlohmann::json(const nlohmann::json& args)>;
// A method that answers with its result already written as JSON text.
using WritingMethod = std::function<std::string(const nlohmann::json& args)>;
using AsyncMethod = std::function<void(const nlohmann::json& args, ReplyFn reply)>;

class MethodTable {
 public:
  // Adding a name twice is a programming error and throws std::logic_error.
  void add(std::string name, Method method);
  void addWriting(std::string name, WritingMethod method);
  void addAsync(std::string name, AsyncMethod method);

  // Replaces a method with `wrap(old)`; an unknown name is a programming error (logic_error).
  void wrap(std::string_view name, const std::function<AsyncMethod(AsyncMethod)>& wrap);

  const AsyncMethod* find(std::string_view name) const;
  std::vector<std::string> names() const;

 private:
  std::map<std::string, AsyncMethod, std::less<>> methods_;
};

}  // namespace kalamo::api
