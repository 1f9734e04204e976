/*
 * Lists the modules of a SWORD library and imports the chosen ones as packs. The two import steps
 * share one list of outcomes: the worker exports each module and notes the pack or the error, then
 * the study thread installs what was exported and builds the reply. A module's failure is reported
 * in its own result, so the reply can be a success even when no module was imported.
 */
#include "api/methods/sword_methods.h"

#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "data/packs/sword_library.h"
#include "host/data_dir.h"
#include "host/pack_store.h"

namespace kalamo::api {

namespace {

// While `imported` is set the module has succeeded so far; once it is empty, `message` holds the
// reason.
struct Outcome {
  std::string name;
  std::optional<data::SwordImported> imported;
  std::string message;
};

json resultOf(const Outcome& o) {
  json r{{"name", o.name}, {"ok", o.imported.has_value()}};
  if (o.imported)
    r.update(json(*o.imported));
  else
    r["message"] = o.message;
  return r;
}

}  // namespace

void addSwordMethods(Registrar& def, StudyWorkers& workers, EventBus& events) {
  data::StudyService& service = def.service();
  def.plain("packs.scanSword", [](const ArgReader& a) {
    return json(data::scanSwordLibrary(a.optText(0), host::resolve_data_dir()));
  });
  // Each module is exported and written on a worker while reading goes on; the finished packs are
  // installed on the study thread. One module failing does not stop the others.
  def.async("packs.importSword", [&service, &workers, &events](const ArgReader& a, ReplyFn reply) {
    auto folder = a.optText(0);
    auto names = a.texts(1);
    // Thrown before any work is queued, so no progress event goes out.
    if (names.empty()) throw ArgumentError("Escolha ao menos um módulo para importar.");
    workers.run([&service, &events, folder = std::move(folder), names = std::move(names),
                 reply]() -> StudyWorkers::Task {
      auto outcomes = std::make_shared<std::vector<Outcome>>();
      std::filesystem::path dataDir;
      try {
        dataDir = host::resolve_data_dir();
      } catch (const std::exception& e) {
        reply(Reply::failure(e.what()));
        return nullptr;
      }
      for (std::size_t i = 0; i < names.size(); ++i) {
        // `done` counts the modules already handled: three names give 0, 1 and 2, then the closing
        // event gives 3 with a null name.
        events.emit("kalamo:sword-progress",
                    {{"name", names[i]}, {"done", i}, {"count", names.size()}});
        Outcome o{names[i], std::nullopt, {}};
        try {
          o.imported = data::importSwordModule(folder, names[i], dataDir);
        } catch (const std::exception& e) {
          o.message = e.what();
        }
        outcomes->push_back(std::move(o));
      }
      events.emit("kalamo:sword-progress",
                  {{"name", nullptr}, {"done", names.size()}, {"count", names.size()}});
      return [&service, outcomes, dataDir, reply] {
        json results = json::array();
        for (Outcome& o : *outcomes) {
          if (o.imported) try {
              service.installPack(o.imported->packId);
            } catch (const std::exception& e) {
              std::error_code ec;
              // Clears the pack's leftover part file. It needs packId, so it must come before the
              // reset below, and the error code keeps a failed removal from hiding the
              // installation's error.
              std::filesystem::remove(host::packs_dir(dataDir) / (o.imported->packId + ".db.part"),
                                      ec);
              o.message = e.what();
              o.imported.reset();
            }
          results.push_back(resultOf(o));
        }
        reply(Reply::success(json{{"results", std::move(results)}}));
      };
    });
  });
}

}  // namespace kalamo::api
