#pragma once
// How a method reads its positional arguments and how it is entered in the dispatcher's table.
// Each group of methods lives in its own file with one `add...Methods(Registrar&, ...)` function,
// and every method (the desktop shell's too) is entered through the Registrar. A study method names
// the function of data/services/ that answers it and one reader per argument:
//   def("getHymn", data::getHymn, &A::optText, &A::integer);
// The arguments are read first, in order; a malformed one is refused with a Portuguese message
// naming it, before any database is touched. Then the study service opens the data (the empty
// state when no pack is installed, which each study function answers itself) and the function
// runs; its result is returned as JSON (null for none). Methods without study data read the same
// arguments through `plain` (an answer at once) or `async` (a reply handed over later).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/method_table.h"
#include "data/services/marks.h"
#include "data/study_service.h"

namespace kalamo::api {

using nlohmann::json;

class ArgumentError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The positional arguments of one call, read with messages that name the argument.
class ArgReader {
 public:
  ArgReader(const json& args, std::string method) : args_(args), method_(std::move(method)) {}

  // The argument, or null when it was not given.
  const json& at(std::size_t i) const;
  bool given(std::size_t i) const { return !at(i).is_null(); }

  std::string text(std::size_t i) const;
  std::optional<std::string> optText(std::size_t i) const;
  std::int64_t integer(std::size_t i) const;
  bool boolean(std::size_t i) const;
  // false when not given.
  bool optBoolean(std::size_t i) const { return given(i) && boolean(i); }
  const json& object(std::size_t i) const;
  const json& list(std::size_t i) const;
  std::vector<std::string> texts(std::size_t i) const;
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
  data::VerseLocation location(std::size_t i) const { return data::verseLocation(object(i)); }
  // The `ui` language of the request object at `i` ("pt" when not given); a `ui` that is not
  // text is refused.
  std::string ui(std::size_t i) const;

  const std::string& method() const { return method_; }

 private:
  [[noreturn]] void fail(std::size_t i, const char* what) const;

  const json& args_;
  std::string method_;
};

using A = ArgReader;

inline json nullable(const std::optional<std::string>& value) {
  return value ? json(*value) : json(nullptr);
}

// A text field of a record inside an argument: empty when absent or null; of another type,
// refused with "O campo <key> <what>".
std::string textField(const json& record, const char* key, const std::string& what);

class Registrar {
 public:
  Registrar(MethodTable& table, data::StudyService& service) : table_(table), service_(service) {}

  // A study method: `fn(StudyData&, arguments...)` with one reader per argument (a member of
  // ArgReader or any callable taking the reader and the argument's index).
  template <class Fn, class... Readers>
  void operator()(const std::string& name, Fn fn, Readers... readers) {
    table_.add(name, [name, fn, readers..., &service = service_](const json& args) -> json {
      const ArgReader a(args, name);
      return call<json>(service, fn, a, std::index_sequence_for<Readers...>{}, readers...);
    });
  }

  // A study method whose function writes its result as JSON text (data::WrittenJson), sent on
  // as it is.
  template <class Fn, class... Readers>
  void writing(const std::string& name, Fn fn, Readers... readers) {
    table_.addWriting(name,
                      [name, fn, readers..., &service = service_](const json& args) -> std::string {
                        const ArgReader a(args, name);
                        return call<std::string>(service, fn, a,
                                                 std::index_sequence_for<Readers...>{}, readers...);
                      });
  }

  // A method that needs no study data: `fn(const ArgReader&)` answers at once.
  template <class Fn>
  void plain(const std::string& name, Fn fn) {
    table_.add(name, [name, fn](const json& args) -> json { return fn(ArgReader(args, name)); });
  }

  // A method that answers later: `fn(const ArgReader&, ReplyFn)` reads its arguments at once and
  // hands the reply over when its work is done, possibly from another thread.
  template <class Fn>
  void async(const std::string& name, Fn fn) {
    table_.addAsync(name, [name, fn](const json& args, ReplyFn reply) {
      fn(ArgReader(args, name), std::move(reply));
    });
  }

  data::StudyService& service() { return service_; }

 private:
  template <class Out, class Fn, std::size_t... I, class... Readers>
  static Out call(data::StudyService& service, Fn& fn, const ArgReader& a,
                  std::index_sequence<I...>, Readers&... readers) {
    // Braced initialisation reads the arguments left to right, before the data is opened.
    std::tuple<std::decay_t<std::invoke_result_t<Readers&, const ArgReader&, std::size_t>>...>
        values{std::invoke(readers, a, I)...};
    return std::apply(
        [&](auto&... v) -> Out {
          const auto data = service.open();
          using Result = decltype(fn(*data, v...));
          if constexpr (std::is_same_v<Out, std::string>) {
            return fn(*data, v...).text;
          } else if constexpr (std::is_void_v<Result>) {
            fn(*data, v...);
            return nullptr;
          } else {
            return json(fn(*data, v...));
          }
        },
        values);
  }

  MethodTable& table_;
  data::StudyService& service_;
};

}  // namespace kalamo::api
