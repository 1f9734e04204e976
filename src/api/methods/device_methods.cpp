/*
 * Forwards the bridge's get, set, remove and snapshot calls to one device store, which the
 * handlers capture by reference, so it must outlive every call made through the table.
 */
#include "api/methods/device_methods.h"

#include "api/methods/registrar.h"

namespace kalamo::api {

void addDeviceMethods(MethodTable& table, DeviceStore& store) {
  table.add("device.get", [&store](const json& args) {
    return nullable(store.get(ArgReader(args, "device.get").text(0)));
  });
  table.add("device.set", [&store](const json& args) {
    const ArgReader a(args, "device.set");
    store.set(a.text(0), a.text(1));
    return nullptr;
  });
  table.add("device.remove", [&store](const json& args) {
    store.remove(ArgReader(args, "device.remove").text(0));
    return nullptr;
  });
  table.add("device.snapshot", [&store](const nlohmann::json&) { return store.snapshot(); });
}

}  // namespace kalamo::api
