#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_serve(const Args&) {
  std::fputs("kalamo serve: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
