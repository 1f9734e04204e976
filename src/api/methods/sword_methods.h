#pragma once
// "Importar módulos SWORD": the modules of a SWORD library on this computer and their import as
// packs, on a worker, with `kalamo:sword-progress` events.

#include "api/event_bus.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"

namespace kalamo::api {

void addSwordMethods(Registrar& def, StudyWorkers& workers, EventBus& events);

}  // namespace kalamo::api
