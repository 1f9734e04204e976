#pragma once
// The page's local storage as bridge methods:
//   device.get [key] -> text or null      device.set [key, text] -> null
//   device.remove [key] -> null           device.snapshot [] -> {key: text}

#include "api/device/device_store.h"
#include "api/methods/registrar.h"

namespace kalamo::api {

void addDeviceMethods(Registrar& def, DeviceStore& store);

}  // namespace kalamo::api
