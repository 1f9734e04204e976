#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_search(const Args&) {
  std::fputs("kalamo search: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
