#pragma once
// The sync server's voices for narration (network work on a worker thread). The base address is
// the session's, else the configured server; the session's token, when there is one, authorises
// the calls and never reaches the page.
//   cloud.voices [lang?]             {presets, cloned, voices}; empty lists on any failure
//   cloud.voiceStatus []             {available, engine?, reason?, testMode}
//   cloud.voiceProfiles []           the user's cloned profiles (needs a session)
//   cloud.cloneVoice [{name, audioBase64, language}]   the new profile (needs a session)
//   cloud.deleteVoiceProfile [id]    null; a profile already gone is fine
//   cloud.synthesize [{text, profileId?, language, speed?}]   {mime, data: base64}
// A 401 with a session ends it on this device and raises "Sua sessão terminou. Entre de novo.".

#include "api/cloud_runtime.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"

namespace kalamo::api {

void addVoiceMethods(Registrar& def, CloudRuntime& cloud, StudyWorkers& workers);

}  // namespace kalamo::api
