// kalamo host COMMAND ['JSON args']  -- runs one host command and prints its JSON result.
// kalamo host -                      -- runs {"cmd": ..., "args": {...}} lines from standard input
//                                       in one process (handles stay open across lines) and
//                                       prints {"ok": result} or {"error": "text"} per line.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>

#include "host/commands.h"
#include "text/json_input.h"
#include "verbs.h"

namespace kalamo::cli {
namespace {

using nlohmann::json;

std::string dump(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

json run_line(host::Databases& dbs, const std::string& line) {
  json request;
  try {
    request = text::parseJsonInput(line, text::kCallJsonMaxBytes);
  } catch (const text::JsonInputError& e) {
    return {{"error", e.what()}};
  }
  if (!request.is_object() || !request.contains("cmd") || !request["cmd"].is_string())
    return {{"error", "Cada linha deve ser um objeto {\"cmd\": \"...\", \"args\": {...}}."}};
  try {
    const json args = request.value("args", json::object());
    return {{"ok", host::run_command(dbs, request["cmd"].get<std::string>(), args)}};
  } catch (const std::exception& e) {
    return {{"error", e.what()}};
  }
}

int run_lines(host::Databases& dbs) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    std::cout << dump(run_line(dbs, line)) << '\n' << std::flush;
  }
  return 0;
}

}  // namespace

int run_host(const Args& args) {
  if (args.empty() || args.size() > 2) {
    std::fputs("uso: kalamo host COMANDO ['argumentos JSON'] | kalamo host -\n", stderr);
    return 2;
  }
  host::Databases dbs;
  if (args[0] == "-") return run_lines(dbs);
  try {
    const json params =
        args.size() > 1 ? text::parseJsonInput(args[1], text::kCallJsonMaxBytes) : json::object();
    std::cout << dump(host::run_command(dbs, args[0], params)) << '\n';
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}

}  // namespace kalamo::cli
