#pragma once
// The verse numbering a SWORD module declares (`Versification=` in its .conf) as a mapping to
// the standard (KJV) numbering.

#include <optional>
#include <string_view>

#include "pack/sources/versification.h"

namespace kalamo::pack {

// KJV (also when the module names none) and KJVA: the standard numbering itself; NRSV(A): two
// verses move; Leningrad and MT: the Hebrew numbering. None for a numbering we do not map.
std::optional<Versification> swordVersification(std::string_view name);

}  // namespace kalamo::pack
