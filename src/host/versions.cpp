/*
 * Compares two version texts number by number: pieces cuts each into numbers, and compareVersions
 * walks both lists until they differ.
 */
#include "host/versions.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kalamo::host {

namespace {

std::vector<std::int64_t> pieces(std::string_view v) {
  std::vector<std::int64_t> out;
  for (;;) {
    const auto end = v.find_first_of(".+-");
    const std::string_view piece = v.substr(0, end);
    std::int64_t n = 0;
    for (const char c : piece) {
      if (c < '0' || c > '9') break;
      // Clamping at every digit keeps the next multiplication within 64 bits, however long the
      // piece is.
      n = std::min<std::int64_t>(n * 10 + (c - '0'), INT32_MAX);  // the sign is all that counts
    }
    out.push_back(n);
    if (end == std::string_view::npos) break;
    v.remove_prefix(end + 1);
  }
  return out;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  const auto pa = pieces(a), pb = pieces(b);
  const std::size_t places = std::max({pa.size(), pb.size(), std::size_t{3}});
  for (std::size_t i = 0; i < places; ++i) {
    // "1.2" against "1.2.0" reads 1, 2, 0 on both sides and gives 0.
    const std::int64_t x = i < pa.size() ? pa[i] : 0, y = i < pb.size() ? pb[i] : 0;
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace kalamo::host
