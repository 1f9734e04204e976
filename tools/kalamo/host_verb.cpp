#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_host(const Args&) {
  std::fputs("kalamo host: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
