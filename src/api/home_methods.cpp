/*
 * Registers getHome, which reads its request object first and falls back to an envelope when no
 * study data opens.
 */
#include "api/home_methods.h"

#include "data/services/envelope.h"
#include "data/services/home.h"

namespace kalamo::api {

void addHomeMethods(Registrar& def) {
  def("getHome", [](S& s, A a) -> json {
    const json& request = a.object(0);
    const auto data = s.open();
    if (!data) return data::failureEnvelope("no-data", s.noPacksMessage());
    return data::getHome(*data, request);
  });
}

}  // namespace kalamo::api
