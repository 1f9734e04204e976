#pragma once
// How a study method reads its positional arguments and how it is entered in the dispatcher's
// table. Each group of methods lives in its own file with one `add...Methods(Registrar&)`
// function, called from addStudyMethods:
//   def("getPassage", [](S& s, A a) { return data::getPassage(*s.require(), a.object(0)); });
// A malformed argument is refused with a Portuguese message naming it, before any database is
// touched.

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/method_args.h"
#include "api/method_table.h"
#include "data/repos/mark_checks.h"
#include "data/study_service.h"

namespace kalamo::api {

using nlohmann::json;

// The positional arguments of one call, read with messages that name the argument.
class ArgReader {
 public:
  ArgReader(const json& args, std::string method) : args_(args), method_(std::move(method)) {}

  // The argument, or null when it was not given.
  const json& at(std::size_t i) const {
    static const json kAbsent;
    return args_.is_array() && i < args_.size() ? args_[i] : kAbsent;
  }
  bool given(std::size_t i) const { return !at(i).is_null(); }

  std::string text(std::size_t i) const {
    if (!at(i).is_string()) fail(i, "um texto");
    return at(i).get<std::string>();
  }
  std::optional<std::string> optText(std::size_t i) const {
    if (!given(i)) return std::nullopt;
    return text(i);
  }
  std::int64_t integer(std::size_t i) const {
    const json& v = at(i);
    if (v.is_number_integer()) return v.get<std::int64_t>();
    if (v.is_number_float()) {
      const double d = v.get<double>();
      if (d == static_cast<double>(static_cast<std::int64_t>(d)) && d > -9.2e18 && d < 9.2e18)
        return static_cast<std::int64_t>(d);
    }
    fail(i, "um número inteiro");
  }
  bool boolean(std::size_t i) const {
    if (!at(i).is_boolean()) fail(i, "verdadeiro ou falso");
    return at(i).get<bool>();
  }
  bool optBoolean(std::size_t i, bool fallback) const { return given(i) ? boolean(i) : fallback; }
  const json& object(std::size_t i) const {
    if (!at(i).is_object()) fail(i, "um objeto");
    return at(i);
  }
  std::vector<std::string> texts(std::size_t i) const {
    const json& v = at(i);
    if (!v.is_array()) fail(i, "uma lista de textos");
    std::vector<std::string> out;
    for (const json& item : v) {
      if (!item.is_string()) fail(i, "uma lista de textos");
      out.push_back(item.get<std::string>());
    }
    return out;
  }
  // A record read by its own from_json, which reports bad fields with the store's messages.
  template <class T>
  T record(std::size_t i) const {
    const json& v = object(i);
    try {
      return v.get<T>();
    } catch (const json::exception&) {
      throw ArgumentError("Argumento " + std::to_string(i + 1) + " de " + method_ +
                          " tem campos inválidos.");
    }
  }
  data::VerseLocation location(std::size_t i) const {
    data::VerseLocation at;
    data::readVerseLocation(object(i), at.book, at.chapter, at.verse);
    return at;
  }

 private:
  [[noreturn]] void fail(std::size_t i, const char* what) const {
    throw ArgumentError("Argumento " + std::to_string(i + 1) + " de " + method_ + " deve ser " +
                        what + ".");
  }

  const json& args_;
  std::string method_;
};

template <class T>
json list(const std::vector<T>& items) {
  json out = json::array();
  for (const T& item : items) out.push_back(item);
  return out;
}

inline json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

class Registrar {
 public:
  Registrar(MethodTable& table, data::StudyService& service) : table_(table), service_(service) {}

  template <class Fn>
  void operator()(const std::string& name, Fn fn) {
    table_.add(name, [name, fn = std::move(fn), &service = service_](const json& args) -> json {
      return fn(service, ArgReader(args, name));
    });
  }

 private:
  MethodTable& table_;
  data::StudyService& service_;
};

using S = data::StudyService;
using A = const ArgReader&;

}  // namespace kalamo::api
