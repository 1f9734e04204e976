#include <cstdio>

#include "verbs.h"

namespace kalamo::cli {

int run_text_ref(const Args&) {
  std::fputs("kalamo text ref: ainda não disponível nesta versão.\n", stderr);
  return 1;
}

}  // namespace kalamo::cli
