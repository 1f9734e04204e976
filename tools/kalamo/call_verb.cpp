// kalamo call METHOD ['JSON array']  -- calls one study-service method (the same table the page
//                                        uses, plus exportNotesMarkdown and importNotesMarkdown,
//                                        which take a folder) and prints its JSON result; an
//                                        error prints its message on stderr and exits with 1.
// kalamo call -                       -- runs {"method": ..., "args": [...]} lines from standard
//                                        input in one process (the opened data stays open across
//                                        lines) and prints {"ok": result} or {"error": "text"}
//                                        per line.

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

json runLine(api::Dispatcher& dispatcher, const std::string& line) {
  api::CallRequest call;
  try {
    call = api::readCallRequest(line);
  } catch (const api::CallRequestError& e) {
    return {{"error", e.what()}};
  }
  const api::Reply reply = dispatcher.call(call.method, std::move(call.args));
  if (!reply.ok) return {{"error", reply.error}};
  return {{"ok", reply.value}};
}

int runLines(api::Dispatcher& dispatcher) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << dump(runLine(dispatcher, line)) << '\n' << std::flush;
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
  std::cout << dump(reply.value, 2) << '\n';
  return 0;
}

}  // namespace kalamo::cli
