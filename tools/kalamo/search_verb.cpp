// kalamo search TEXT [--version ID] [--limit N]: the search box of the page on the command line
// (the study service's searchBible over the installed packs and the user's notes), printed as
// readable text: the passage to open when the text reads as a reference ("Ir para ..."), the
// verse hits with reference, translation and snippet, then the note hits. Hits are shown in
// bold on a terminal and between «» otherwise. With --version only that translation's pack and
// the user database are opened.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>

#include "api/core.h"
#include "text/snippet.h"
#include "verbs.h"

namespace kalamo::cli {
namespace {

using nlohmann::json;

int usage() {
  std::fputs("uso: kalamo search TEXTO [--version ID] [--limit N]\n", stderr);
  return 2;
}

std::string highlighted(const std::string& snippet, bool terminal) {
  std::string out;
  for (const text::SnippetSegment& segment : text::splitSnippet(snippet)) {
    if (!segment.hit)
      out += segment.text;
    else if (terminal)
      out += "\x1b[1m" + segment.text + "\x1b[0m";
    else
      out += "«" + segment.text + "»";
  }
  return out;
}

std::string field(const json& item, const char* name) {
  const auto it = item.find(name);
  return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void print(const json& result, bool terminal) {
  const json& reference = result.value("reference", json());
  if (reference.is_object()) std::cout << "Ir para " << field(reference, "title") << "\n\n";
  const json verses = result.value("verses", json::array());
  const json notes = result.value("notes", json::array());
  if (!verses.empty()) {
    std::cout << "Versículos\n";
    for (const json& v : verses)
      std::cout << "  " << field(v, "title") << " (" << field(v, "translationId") << ")  "
                << highlighted(field(v, "snippet"), terminal) << '\n';
    std::cout << '\n';
  }
  if (!notes.empty()) {
    std::cout << "Notas\n";
    for (const json& n : notes)
      std::cout << "  " << field(n, "title") << "  " << highlighted(field(n, "snippet"), terminal)
                << '\n';
    std::cout << '\n';
  }
  if (!reference.is_object() && verses.empty() && notes.empty()) std::cout << "Nada encontrado.\n";
}

}  // namespace

int run_search(const Args& args) {
  std::optional<std::string> query;
  json request = json::object();
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--version" && i + 1 < args.size()) {
      request["version"] = args[++i];
    } else if (args[i] == "--limit" && i + 1 < args.size()) {
      const std::string& n = args[++i];
      if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos)
        return usage();
      request["limit"] = std::stoi(n);
    } else if (!query && !args[i].starts_with("--")) {
      query = args[i];
    } else {
      return usage();
    }
  }
  if (!query) return usage();
  request["query"] = *query;

  // One version searched: its pack alone is opened (with the user's notes), not every pack.
  api::CoreOptions options{api::dataDirectoryOrNone()};
  if (request.contains("version")) options.onlyTranslation = request["version"].get<std::string>();
  api::Core core(std::move(options));
  const api::Reply reply = core.dispatcher().call("searchBible", json::array({request}));
  if (!reply.ok) {
    std::fprintf(stderr, "%s\n", reply.error.c_str());
    return 1;
  }
  print(reply.value, ::isatty(STDOUT_FILENO) != 0);
  return 0;
}

}  // namespace kalamo::cli
