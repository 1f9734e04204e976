#pragma once
// The sync file methods of the study service:
//   exportSync []             the whole user database as a sync file
//   exportSyncReport []       {file, summary}: the sync file and what it carries for the user
//   importSync [file]         file as JSON text or as a parsed record; checked, then merged in
//                             one transaction; returns the merge report
//   text.summarizeMerge [report]  the Portuguese one-line summary of a merge report

#include "api/methods/registrar.h"

namespace kalamo::api {

void addSyncMethods(Registrar& def);

}  // namespace kalamo::api
