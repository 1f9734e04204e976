// kalamo: the lean command line over the same core the desktop program uses.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "verbs.h"

namespace {

struct Verb {
  const char* name;
  int (*run)(const kalamo::cli::Args&);
  const char* usage;
};

// The name is what the first remaining argument must equal, and usage() prints the rows in this
// order.
constexpr Verb kVerbs[] = {
    {"host", kalamo::cli::run_host, "host COMMAND ['JSON args'] | host -"},
    {"text", kalamo::cli::run_text, "text ref|fold|query|snippet ..."},
    {"call", kalamo::cli::run_call, "call METHOD ['JSON array'] | call -"},
    {"search", kalamo::cli::run_search, "search TEXT"},
    {"serve", kalamo::cli::run_serve, "serve [--port P]"},
};

int usage() {
  std::fputs("uso: kalamo [--data-dir PASTA] VERBO ...\n", stderr);
  for (const Verb& v : kVerbs) std::fprintf(stderr, "  kalamo %s\n", v.usage);
  return 2;
}

}  // namespace

// Takes --data-dir out wherever it stands, even after the verb, and puts it in the environment
// before any verb runs. If it is given twice, the last one wins. For "search amor --data-dir X",
// rest holds search and amor.
int main(int argc, char** argv) {
  kalamo::cli::Args rest;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--data-dir") {
      if (i + 1 >= argc) return usage();
      ::setenv("KALAMO_DATA_DIR", argv[++i], 1);
    } else if (a.starts_with("--data-dir=")) {
      ::setenv("KALAMO_DATA_DIR", argv[i] + std::strlen("--data-dir="), 1);
    } else {
      rest.emplace_back(a);
    }
  }
  if (rest.empty()) return usage();
  for (const Verb& v : kVerbs) {
    if (rest.front() == v.name) {
      // Removes the verb's own name, so that args[0] is its first argument, as the verbs expect.
      rest.erase(rest.begin());
      return v.run(rest);
    }
  }
  return usage();
}
