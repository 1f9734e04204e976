/*
 * Registers getHome, which hands its one object argument to data::getHome.
 */
#include "api/methods/home_methods.h"

#include "data/services/home.h"

namespace kalamo::api {

void addHomeMethods(Registrar& def) { def("getHome", data::getHome, &A::object); }

}  // namespace kalamo::api
