#pragma once
// The methods over citations between notes and the ask retrieval:
//   getBacklinks [{book, chapter, verse, ui?}]   getTopic [topic]
//   getNoteGraph [{limit?, ui?}?]                ask [question, version?]

#include "api/study_registrar.h"

namespace kalamo::api {

void addLinksMethods(Registrar& def);

}  // namespace kalamo::api
