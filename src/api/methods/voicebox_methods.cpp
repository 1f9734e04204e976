#include "api/methods/voicebox_methods.h"

#include "api/methods/cloud_methods.h"
#include "api/methods/registrar.h"
#include "create/voicebox_client.h"
#include "text/spaces.h"

namespace kalamo::api {

namespace {

// The "Áudio" tab waits a minute for Voicebox to take a passage.
constexpr long kTabTimeoutMs = 60000;

create::VoiceboxOptions optionsOf(DeviceStore& device) {
  create::VoiceboxOptions o;
  o.port = create::voiceboxPort(device.get(create::kVoiceboxPortKey));
  o.timeoutMs = kTabTimeoutMs;
  return o;
}

}  // namespace

void addVoiceboxMethods(MethodTable& table, DeviceStore& device, StudyWorkers& workers) {
  DeviceStore* d = &device;
  StudyWorkers* w = &workers;
  table.addAsync("voicebox.status", [d, w](const json&, ReplyFn reply) {
    const create::VoiceboxOptions options = optionsOf(*d);
    onWorker(*w, reply, [options]() -> json {
      const create::VoiceboxStatus status = create::voiceboxStatus(options);
      json profiles = json::array();
      for (const create::VoiceboxProfile& p : status.profiles)
        profiles.push_back({{"id", p.id}, {"name", p.name}});
      json out = {{"available", status.available},
                  {"profiles", std::move(profiles)},
                  {"address", create::voiceboxAddress(options)}};
      if (!status.available) out["reason"] = status.reason;
      return out;
    });
  });
  table.addAsync("voicebox.speak", [d, w](const json& args, ReplyFn reply) {
    const ArgReader a(args, "voicebox.speak");
    std::string text = a.text(0);
    if (text::trimSpaces(text).empty()) throw ArgumentError("Não há texto para ler.");
    std::optional<std::string> profile;
    if (a.given(1)) {
      const json& options = a.object(1);
      if (const auto it = options.find("profile"); it != options.end() && !it->is_null()) {
        if (!it->is_string())
          throw ArgumentError("O campo profile de voicebox.speak deve ser um texto.");
        profile = it->get<std::string>();
      }
    }
    const create::VoiceboxOptions options = optionsOf(*d);
    onWorker(*w, reply, [options, text = std::move(text), profile = std::move(profile)]() -> json {
      create::voiceboxSpeak(options, text, profile);
      return nullptr;
    });
  });
}

}  // namespace kalamo::api
