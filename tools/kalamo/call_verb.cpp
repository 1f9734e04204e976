#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_call(const Args&) {
  std::fputs("kalamo call: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
