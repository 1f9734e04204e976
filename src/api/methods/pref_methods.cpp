/*
 * Connects the page's preference calls to the cloud bridge, which reaches storage only through
 * four callbacks: two open the study data, two use the device storage. The page's values are
 * checked into a map before the bridge runs, and the map it returns goes back as a JSON object.
 * Saving emits no event here; a page that wants the others told makes the separate announcing
 * call.
 */
#include "api/methods/pref_methods.h"

#include <string>

#include "api/methods/registrar.h"
#include "data/services/prefs.h"

namespace kalamo::api {

namespace {

cloud::PrefValues prefValues(const ArgReader& a) {
  const json& values = a.at(0);
  const auto refuse = [&] {
    throw ArgumentError("Argumento 1 de " + a.method() + " deve ser um objeto de textos.");
  };
  if (!values.is_object()) refuse();
  cloud::PrefValues out;
  for (const auto& [key, value] : values.items()) {
    // A null stays in the map as a key without a value: {"a": "x", "b": null} gives two entries,
    // and b is empty.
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

// The callbacks keep references, so the service and the device store must outlive the backend. The
// study data is opened again on each call.
cloud::PrefBridgeBackend prefBridgeBackend(data::StudyService& study, DeviceStore& device) {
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

void addPrefMethods(Registrar& def, DeviceStore& device, EventBus& events) {
  def.plain("migratePrefs", [&study = def.service(), &device](const A& a) {
    return toJson(cloud::migratePrefs(prefValues(a), prefBridgeBackend(study, device)));
  });
  def.plain("savePrefQuietly", [&study = def.service(), &device](const A& a) {
    cloud::savePrefQuietly(prefBridgeBackend(study, device), a.text(0), a.optText(1));
    return json(nullptr);
  });
  def.plain("announcePrefsChanged", [&events](const A&) {
    events.emit(cloud::kPrefsChangedEvent);
    return json(nullptr);
  });
}

}  // namespace kalamo::api
