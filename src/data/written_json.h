#pragma once
// A result that a study function wrote as compact JSON text itself, for the large ones (the
// sync file): the transports send the text as it is, without building a JSON document of it.

#include <string>

namespace kalamo::data {

struct WrittenJson {
  std::string text;
};

}  // namespace kalamo::data
