/*
 * Gives the page access to one DeviceStore, which the handlers hold by reference and which must
 * therefore outlive them; set and remove answer null, having nothing to report.
 */
#include "api/methods/device_methods.h"

#include "api/methods/registrar.h"

namespace kalamo::api {

void addDeviceMethods(Registrar& def, DeviceStore& store) {
  def.plain("device.get", [&store](const A& a) { return nullable(store.get(a.text(0))); });
  def.plain("device.set", [&store](const A& a) {
    store.set(a.text(0), a.text(1));
    return nullptr;
  });
  def.plain("device.remove", [&store](const A& a) {
    store.remove(a.text(0));
    return nullptr;
  });
  def.plain("device.snapshot", [&store](const A&) { return store.snapshot(); });
}

}  // namespace kalamo::api
