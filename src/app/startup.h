#pragma once
// The start-up hook that runs before the window opens.

#include <ostream>

namespace kalamo::app {

// Copies the shipped packs into the data directory when needed; reports on `log`, never fails.
void runStartupHook(std::ostream& log);

}  // namespace kalamo::app
