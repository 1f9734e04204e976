/*
 * Passes the shipped packs' folder and the log to the host's copy routine.
 */
#include "app/startup.h"

#include "host/shipped_packs.h"

namespace kalamo::app {

void runStartupHook(std::ostream& log) { host::copy_shipped_packs(host::shipped_packs_dir(), log); }

}  // namespace kalamo::app
