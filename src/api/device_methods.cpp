/*
 * Exposes the device store to callers as four methods that read their arguments by position; the
 * handlers keep a reference to the store, which must outlive the table.
 */
#include "api/device_methods.h"

#include "api/method_args.h"

namespace kalamo::api {

void addDeviceMethods(MethodTable& table, DeviceStore& store) {
  table.add("device.get", [&store](const nlohmann::json& args) -> nlohmann::json {
    auto value = store.get(argString(args, 0, "device.get"));
    // A missing key answers null, which keeps it distinct from a stored empty text.
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  });
  table.add("device.set", [&store](const nlohmann::json& args) {
    store.set(argString(args, 0, "device.set"), argString(args, 1, "device.set"));
    return nullptr;
  });
  table.add("device.remove", [&store](const nlohmann::json& args) {
    store.remove(argString(args, 0, "device.remove"));
    return nullptr;
  });
  table.add("device.snapshot", [&store](const nlohmann::json&) { return store.snapshot(); });
}

}  // namespace kalamo::api
