#pragma once
// The home screen's method: getHome({date, lang?}), answering the no-data envelope that names
// the packs folder while no pack is installed.

#include "api/study_registrar.h"

namespace kalamo::api {

void addHomeMethods(Registrar& def);

}  // namespace kalamo::api
