#pragma once
// The home screen's method: getHome [{date, lang?}].

#include "api/methods/registrar.h"

namespace kalamo::api {

void addHomeMethods(Registrar& def);

}  // namespace kalamo::api
