#pragma once
// The methods over the citations in notes and the question box:
//   getBacklinks [{book, chapter, verse, ui?}]   getTopic [topic]
//   getNoteGraph [{limit?, ui?}?]                ask [question, version?]

#include "api/methods/registrar.h"

namespace kalamo::api {

void addLinksMethods(Registrar& def);

}  // namespace kalamo::api
