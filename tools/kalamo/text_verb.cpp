// kalamo text fold|query|snippet: the search normaliser, query builders and snippets from the
// command line, printed as JSON. `ref` has its own file.

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "text/normalize.h"
#include "text/search_query.h"
#include "text/snippet.h"
#include "verbs.h"

namespace kalamo::cli {
namespace {

constexpr const char* kUsage =
    "uso: kalamo text fold TEXTO\n"
    "     kalamo text query TEXTO\n"
    "     kalamo text snippet TEXTO CONSULTA [--radius N]\n"
    "     kalamo text ref TEXTO [--lang pt|en|it|es]\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void print(const nlohmann::json& value) {
  // Bytes that are not valid UTF-8 are printed as the replacement character; the default handler
  // would throw.
  std::cout << value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

// Keeps the key in the output with a JSON null when there is no query.
nlohmann::json orNull(const std::optional<std::string>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// Accepts digits alone, so signs and spaces fail, and the limit of six characters keeps stoi far
// from overflow: the largest value is 999999.
std::optional<int> parseRadius(const std::string& value) {
  if (value.empty() || value.size() > 6 ||
      value.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(value);
}

// Options may stand before, between or after the two texts, so the texts are counted once the loop
// is over. A repeated --radius replaces the earlier one.
int runSnippet(const Args& args) {
  std::vector<std::string> positional;
  int radius = 70;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string value;
    // With nothing after it, --radius counts as a text, so "TEXTO CONSULTA --radius" has three and
    // ends in the usage message.
    if (args[i] == "--radius" && i + 1 < args.size()) {
      value = args[++i];
    } else if (args[i].starts_with("--radius=")) {
      value = args[i].substr(9);
    } else {
      positional.push_back(args[i]);
      continue;
    }
    const std::optional<int> parsed = parseRadius(value);
    if (!parsed) {
      std::fprintf(stderr,
                   "kalamo text snippet: raio inválido: %s (use um número inteiro de 0 a 999999)\n",
                   value.c_str());
      return 2;
    }
    radius = *parsed;
  }
  if (positional.size() != 2) return usage();
  const std::string snippet = text::makeSnippet(positional[0], positional[1], radius);
  // The segments are split from the finished snippet, so both output fields describe the same
  // text.
  nlohmann::json segments = nlohmann::json::array();
  for (const text::SnippetSegment& segment : text::splitSnippet(snippet))
    segments.push_back({{"text", segment.text}, {"hit", segment.hit}});
  // Each inner list is a pair that starts with a string, which the library reads as an object and
  // not as an array.
  print({{"snippet", snippet}, {"segments", segments}});
  return 0;
}

}  // namespace

int run_text(const Args& args) {
  if (args.empty()) return usage();
  const std::string& sub = args.front();
  const Args rest(args.begin() + 1, args.end());
  if (sub == "ref") return run_text_ref(rest);
  // The number of arguments is part of the match: "fold" with two words unquoted fits no branch
  // and reaches usage() at the end.
  if (sub == "fold" && rest.size() == 1) {
    print({{"normalized", text::normalizeText(rest[0])},
           {"index", text::normalizeForIndex(rest[0])}});
    return 0;
  }
  if (sub == "query" && rest.size() == 1) {
    print({{"all", orNull(text::allWordsQuery(rest[0]))},
           {"any", orNull(text::anyWordsQuery(rest[0]))}});
    return 0;
  }
  if (sub == "snippet") return runSnippet(rest);
  return usage();
}

}  // namespace kalamo::cli
