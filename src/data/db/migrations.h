#pragma once
// The user database schema as ordered migration scripts. A database whose user_version is k
// has had scripts 1..k applied; each script runs as one batch inside its migration step.

#include <string>
#include <vector>

namespace kalamo::data {

// Scripts 1..n, in order; the schema version this program knows is their count n.
const std::vector<std::string>& userMigrations();

}  // namespace kalamo::data
