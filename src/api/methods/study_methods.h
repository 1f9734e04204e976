#pragma once
// The study methods in the dispatcher's table, one group per concept of data/services/:
//   getPassage [request]        createNote [input]          setMark [{book, chapter, verse}, style,
//   color] updateNote [id, patch]      getPrefs [keys]             packs.download [entry,
//   serverBase]
//   ... one entry per study function, plus packs.installed and packs.remove.
// packs.download fetches on a worker thread while the databases stay open, then closes them and
// installs the pack on the study thread before it replies; `kalamo:pack-progress` events report
// the bytes received meanwhile.

#include "api/event_bus.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"
#include "data/study_service.h"

namespace kalamo::api {

void addStudyMethods(Registrar& def, StudyWorkers& workers, EventBus& events);

}  // namespace kalamo::api
