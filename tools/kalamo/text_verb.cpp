#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_text(const Args& args) {
  if (!args.empty() && args.front() == "ref") return run_text_ref(Args(args.begin() + 1, args.end()));
  std::fputs("kalamo text: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
