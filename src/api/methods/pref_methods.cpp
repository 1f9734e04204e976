/*
 * Puts the preference bridge behind page methods: arguments become a map of optional texts, the
 * bridge runs over a backend built for that call, and its result goes back as JSON. The backend's
 * functions and the table's entries hold references to the study service and the device store, so
 * both must outlive the table.
 */
#include "api/methods/pref_methods.h"

#include <string>

#include "api/methods/registrar.h"
#include "data/services/prefs.h"

namespace kalamo::api {

namespace {

// A missing argument becomes null here and is refused like any other non-object. {"a": "x", "b":
// null} gives a = "x" and b = nullopt; a single number among the values refuses the whole call.
cloud::PrefValues prefValues(const json& args, const char* method) {
  const json& values = args.is_array() && !args.empty() ? args[0] : json();
  const auto refuse = [&] {
    throw ArgumentError(std::string("Argumento 1 de ") + method + " deve ser um objeto de textos.");
  };
  if (!values.is_object()) refuse();
  cloud::PrefValues out;
  for (const auto& [key, value] : values.items()) {
    if (value.is_string())
      out[key] = value.get<std::string>();
    else if (value.is_null())
      out[key] = std::nullopt;
    else
      refuse();
  }
  return out;
}

json toJson(const cloud::PrefValues& values) {
  json out = json::object();
  for (const auto& [key, value] : values) out[key] = nullable(value);
  return out;
}

}  // namespace

cloud::PrefBridgeBackend prefBridgeBackend(data::StudyService& study, DeviceStore& device) {
  // The data is opened inside each call, so the backend itself keeps no opened data between uses.
  return {
      .getPrefs =
          [&study](const std::vector<std::string>& keys) {
            return data::getPrefs(*study.open(), keys);
          },
      .setPref =
          [&study](const std::string& key, const std::optional<std::string>& value) {
            data::setPref(*study.open(), key, value);
          },
      .loadDevice = [&device](const std::string& key) { return device.get(key); },
      .saveDevice = [&device](const std::string& key,
                              const std::string& value) { device.set(key, value); },
  };
}

void addPrefMethods(MethodTable& table, data::StudyService& study, DeviceStore& device,
                    EventBus& events) {
  table.add("migratePrefs", [&study, &device](const json& args) {
    return toJson(
        cloud::migratePrefs(prefValues(args, "migratePrefs"), prefBridgeBackend(study, device)));
  });
  table.add("savePrefQuietly", [&study, &device](const json& args) {
    const ArgReader a(args, "savePrefQuietly");
    cloud::savePrefQuietly(prefBridgeBackend(study, device), a.text(0), a.optText(1));
    return json(nullptr);
  });
  table.add("announcePrefsChanged", [&events](const json&) {
    events.emit(cloud::kPrefsChangedEvent);
    return json(nullptr);
  });
}

}  // namespace kalamo::api
