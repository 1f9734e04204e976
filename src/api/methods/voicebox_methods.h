#pragma once
// Voicebox on this computer (network work on a worker thread). Its port is the device setting
// `kalamo.voicebox-port` (default 17493); the host is always 127.0.0.1.
//   voicebox.status []                    {available, profiles: [{id, name}], reason?, address}
//   voicebox.speak [text, {profile?}]     null once Voicebox took the text; the sound plays there

#include "api/device/device_store.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"

namespace kalamo::api {

void addVoiceboxMethods(Registrar& def, DeviceStore& device, StudyWorkers& workers);

}  // namespace kalamo::api
