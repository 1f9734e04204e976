#pragma once
// JSON texts an attacker or a broken file could hand any of our readers, each placed inside the
// document an entry point expects. Every reader must give either its bounded refusal or its
// normal answer for each of them, and keep running.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "text/json_input.h"

namespace kalamo::testing {

struct HostileJson {
  std::string name;
  std::string text;
  bool readable;  // whether parseJsonInput accepts it when no byte limit is in the way
};

// The case that a channel carrying only valid text (a QString, SQLite's text) mends on the way.
inline constexpr const char* kInvalidUtf8 = "invalid UTF-8";

// `levels` arrays inside one another: "[[[]]]" for 3.
inline std::string nestedArrays(std::size_t levels) {
  return std::string(levels, '[') + std::string(levels, ']');
}

// `wrap` puts one JSON value into the entry point's document, adding `wrapLevels` levels of
// nesting around it; the depth cases count the whole document.
inline std::vector<HostileJson> hostileJson(const std::function<std::string(std::string)>& wrap,
                                            std::size_t wrapLevels) {
  const auto levels = [&](std::size_t total) { return wrap(nestedArrays(total - wrapLevels)); };
  std::string deepObjects;
  for (int i = 0; i < 100'000; ++i) deepObjects += R"({"a":)";
  deepObjects += "1" + std::string(100'000, '}');
  constexpr auto limit = static_cast<std::size_t>(text::kJsonMaxDepth);
  return {
      {"255 levels", levels(limit - 1), true},
      {"256 levels", levels(limit), true},
      {"257 levels", levels(limit + 1), false},
      {"100,000 levels of arrays", levels(100'000), false},
      {"100,000 levels of objects", wrap(deepObjects), false},
      {"a 50 MB string", wrap('"' + std::string(50'000'000, 'a') + '"'), true},
      {kInvalidUtf8, wrap("\"\xC3\x28\""), false},
      {"a byte order mark", "\xEF\xBB\xBF" + wrap("1"), true},
      {"duplicate keys", wrap(R"({"a":1,"a":2})"), true},
      {"1e999", wrap("1e999"), false},
      {"-0", wrap("-0"), true},
      {"an escaped NUL", wrap(R"("a\u0000b")"), true},
      {"a raw NUL", wrap(std::string("\"a\0b\"", 5)), false},
  };
}

}  // namespace kalamo::testing
