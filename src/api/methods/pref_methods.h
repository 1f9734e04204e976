#pragma once
// The preference bridge as page methods:
//   migratePrefs [{key: text or null}] -> {key: text or null}
//   savePrefQuietly [key, text or null] -> null (never fails)
//   announcePrefsChanged [] -> null, and every page receives `kalamo:prefs-changed`

#include "api/device/device_store.h"
#include "api/event_bus.h"
#include "api/methods/registrar.h"
#include "cloud/pref_bridge.h"
#include "data/study_service.h"

namespace kalamo::api {

// The bridge over the study service's synced preferences and the device storage.
cloud::PrefBridgeBackend prefBridgeBackend(data::StudyService& study, DeviceStore& device);

void addPrefMethods(Registrar& def, DeviceStore& device, EventBus& events);

}  // namespace kalamo::api
