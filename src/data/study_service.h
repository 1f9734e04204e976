#pragma once
// The study service: the lifecycle of the opened data. It opens the installed packs and the user
// database lazily, on the first call that needs them, and builds the Bible library, the resource
// readers and the repositories over them (StudyData). The study functions themselves live in
// data/services/, one header per concept, and receive that opened data. The service also owns
// the moment when every database is closed, which installing or removing a pack requires; the
// next call then opens everything afresh.
//
// Open state: nothing, an open in progress, or its outcome (a StudyData, which is the empty
// state when no pack is installed), plus every handle that open owns. Calls normally all run on
// the study thread, one after another; the state is nevertheless guarded, so a caller on another
// thread shares an open in progress and a close waits for it before it releases the handles.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/clock.h"
#include "data/db/database_client.h"
#include "data/ids.h"
#include "data/study_data.h"
#include "host/databases.h"

namespace kalamo::data {

// "Nenhuma Bíblia instalada no app. Copie os pacotes (.db) para a pasta {dataDir}\packs e reabra.",
// with the platform's separator before "packs".
std::string noPacksMessage(const std::string& dataDir);

// Hooks for tests; the defaults are the system's.
struct StudyServiceOptions {
  Clock clock = systemClock();
  IdGenerator newId = uuidGenerator();
  // When set, an open reads only the pack of this id and the user database, provided that pack
  // is a Bible holding the translation of the same id (one version searched from the command
  // line); otherwise, or when it is not installed, every pack as usual.
  std::optional<std::string> onlyTranslation = std::nullopt;
};

class StudyService {
 public:
  // The registry must outlive the service.
  explicit StudyService(host::Databases& databases, StudyServiceOptions options = {});
  // Closes every handle the service still owns.
  ~StudyService();
  StudyService(const StudyService&) = delete;
  StudyService& operator=(const StudyService&) = delete;

  // The opened data, opening it first when needed; in the empty state a StudyData whose
  // `noPacks` names the packs folder. An open that fails raises its error, releases its handles
  // and leaves the state cleared for the next call.
  std::shared_ptr<StudyData> open();
  // The opened data; raises NoPacksError in the empty state.
  std::shared_ptr<StudyData> require();
  // Detaches the open state at once (the next call opens afresh), waits for an open still in
  // progress (its failure is ignored), then closes every handle the detached state owned.
  void closeAll();
  // The handles the current open state owns, in the order they were opened (for diagnostics
  // and tests).
  std::vector<host::Handle> ownedHandles() const;
  // The no-packs message for this data directory.
  std::string noPacksMessage();

  // Closes every database, then installs the fetched pack `id` / removes the pack `id`.
  void installPack(const std::string& id);
  void removePack(const std::string& id);

  host::Databases& databases() { return databases_; }

 private:
  struct OpenState;

  // `narrow`: honour onlyTranslation (see StudyServiceOptions).
  std::shared_ptr<StudyData> build(OpenState& state, bool narrow = true);
  std::shared_ptr<DatabaseClient> adopt(OpenState& state, host::Handle handle,
                                        Begin begin = Begin::kDeferred);
  static void release(OpenState& state);

  host::Databases& databases_;
  StudyServiceOptions options_;
  mutable std::mutex mutex_;
  std::shared_ptr<OpenState> current_;
};

}  // namespace kalamo::data
