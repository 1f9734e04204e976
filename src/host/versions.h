#pragma once
// Ordering release versions ("0.5.1", "1.0.0-beta.2", "2.1+build7").

#include <string_view>

namespace kalamo::host {

// Negative, zero or positive as `a` is older than, the same as or newer than `b`. Each version is
// cut at ".", "+" and "-"; each piece counts as the number its leading digits form (0 without
// any); pieces are compared in order over at least three places, a missing piece counting as 0.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace kalamo::host
