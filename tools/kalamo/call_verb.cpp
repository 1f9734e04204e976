// kalamo call METHOD ['JSON array']  -- calls one study-service method (the same table the page
//                                        uses, plus exportNotesMarkdown and importNotesMarkdown,
//                                        which take a folder) and prints its JSON result; an
//                                        error prints its message on stderr and exits with 1.
// kalamo call -                       -- runs {"method": ..., "args": [...]} lines from standard
//                                        input in one process (the opened data stays open across
//                                        lines) and prints {"ok": result} or {"error": "text"}
//                                        per line.

#include <sys/types.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "api/call_request.h"
#include "api/core.h"
#include "text/json_input.h"
#include "verbs.h"

namespace kalamo::cli {
namespace {

using nlohmann::json;

std::string dump(const json& value, int indent = -1) {
  return value.dump(indent, ' ', false, json::error_handler_t::replace);
}

// {"ok": result} or {"error": "text"} of one line.
std::string runLine(api::Dispatcher& dispatcher, const std::string& line) {
  api::CallRequest call;
  try {
    call = api::readCallRequest(line);
  } catch (const api::CallRequestError& e) {
    return dump({{"error", e.what()}});
  }
  const api::Reply reply = dispatcher.call(call.method, std::move(call.args));
  if (!reply.ok) return dump({{"error", reply.error}});
  return "{\"ok\":" + reply.valueText() + "}";
}

// One line of standard input without its newline; false at the end. Read with POSIX getline,
// in blocks: a line may be a whole sync file of tens of megabytes, which std::getline on a
// stream tied to C stdio reads one character at a time.
bool readLine(std::string& line) {
  static char* buffer = nullptr;
  static std::size_t capacity = 0;
  const ssize_t n = ::getline(&buffer, &capacity, stdin);
  if (n < 0) return false;
  line.assign(buffer, static_cast<std::size_t>(n));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  return true;
}

int runLines(api::Dispatcher& dispatcher) {
  std::string line;
  while (readLine(line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << runLine(dispatcher, line) << '\n' << std::flush;
  }
  return 0;
}

}  // namespace

int run_call(const Args& args) {
  if (args.empty() || args.size() > 2 || (args[0] == "-" && args.size() > 1)) {
    std::fputs("uso: kalamo call MÉTODO ['lista JSON de argumentos'] | kalamo call -\n", stderr);
    return 2;
  }
  json params = json::array();
  if (args.size() > 1) {
    try {
      params = text::parseJsonInput(args[1], text::kCallJsonMaxBytes);
    } catch (const text::JsonInputError& e) {
      std::fprintf(stderr, "%s\n", e.what());
      return 1;
    }
  }
  api::CoreOptions options{api::dataDirectoryOrNone()};
  options.folderArguments = true;
  api::Core core(std::move(options));
  if (args[0] == "-") return runLines(core.dispatcher());
  const api::Reply reply = core.dispatcher().call(args[0], std::move(params));
  if (!reply.ok) {
    std::fprintf(stderr, "%s\n", reply.error.c_str());
    return 1;
  }
  std::cout << dump(reply.result(), 2) << '\n';
  return 0;
}

}  // namespace kalamo::cli
