#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_text(const Args&) {
  std::fputs("kalamo text: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
