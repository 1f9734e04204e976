#pragma once
// Where a pack's content comes from: carried in every pack so the program can credit it.

#include <string>

namespace kalamo::pack {

struct SourceInfo {
  std::string license;
  std::string attribution;
  std::string sourceUrl;
};

}  // namespace kalamo::pack
