/*
 * Passes status and speech calls to the local Voicebox client. Each call builds its options from
 * device storage and checks its arguments first, then returns a closure that owns copies of both
 * and makes the request.
 */
#include "api/methods/voicebox_methods.h"

#include "api/methods/cloud_methods.h"
#include "api/methods/registrar.h"
#include "create/voicebox_client.h"
#include "text/spaces.h"

namespace kalamo::api {

namespace {

// The "Áudio" tab waits a minute for Voicebox to take a passage.
constexpr long kTabTimeoutMs = 60000;

// Built anew for each call, so a changed port setting applies from the next call without a
// restart.
create::VoiceboxOptions optionsOf(DeviceStore& device) {
  create::VoiceboxOptions o;
  o.port = create::voiceboxPort(device.get(create::kVoiceboxPortKey));
  o.timeoutMs = kTabTimeoutMs;
  return o;
}

}  // namespace

void addVoiceboxMethods(Registrar& def, DeviceStore& device, StudyWorkers& workers) {
  DeviceStore* d = &device;
  addWorkerMethod(def, workers, "voicebox.status", [d](const ArgReader&) {
    // The capture runs `optionsOf` while the closure is being made, so device storage is read
    // before the network work and not during it.
    return [options = optionsOf(*d)]() -> json {
      const create::VoiceboxStatus status = create::voiceboxStatus(options);
      json profiles = json::array();
      for (const create::VoiceboxProfile& p : status.profiles)
        profiles.push_back({{"id", p.id}, {"name", p.name}});
      json out = {{"available", status.available},
                  {"profiles", std::move(profiles)},
                  {"address", create::voiceboxAddress(options)}};
      // Added only on failure, so the page finds no `reason` key when Voicebox is available.
      if (!status.available) out["reason"] = status.reason;
      return out;
    };
  });
  addWorkerMethod(def, workers, "voicebox.speak", [d](const ArgReader& a) {
    std::string text = a.text(0);
    // Text of spaces alone is refused, but accepted text is passed on untrimmed.
    if (text::trimSpaces(text).empty()) throw ArgumentError("Não há texto para ler.");
    std::optional<std::string> profile;
    // The options may be left out or null, as may `profile` inside them; the client then receives
    // no profile.
    if (a.given(1)) {
      const json& options = a.object(1);
      if (const auto it = options.find("profile"); it != options.end() && !it->is_null()) {
        if (!it->is_string())
          throw ArgumentError("O campo profile de voicebox.speak deve ser um texto.");
        profile = it->get<std::string>();
      }
    }
    return
        [options = optionsOf(*d), text = std::move(text), profile = std::move(profile)]() -> json {
          create::voiceboxSpeak(options, text, profile);
          return nullptr;
        };
  });
}

}  // namespace kalamo::api
