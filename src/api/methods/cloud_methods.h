#pragma once
// The account and sync methods (network work runs on a worker thread; database steps go to the
// study thread):
//   cloud.session []                      the session without its token, or null
//   cloud.status []                       {session, lastError, tokenKeptOnDevice, server}
//   cloud.signIn [{email, password, name?, create}]   signs in and stores the session; answers
//                                         the session (the caller runs the first sync)
//   cloud.syncNow []                      one run: {sent, accepted, merged, attachments, session}
//   cloud.signOut []                      ends the session on the server and on this device
//   cloud.me []                           fetchMe; a changed name, role or photo is stored
//   cloud.updateName [name]  cloud.uploadAvatar [base64]  cloud.removeAvatar []
//   cloud.avatar []                       {data: base64} or null
//   cloud.changePassword [current, next]  cloud.deleteAccount [password]
//   cloud.devices []  cloud.renameDevice [id, name]  cloud.removeDevice [id]
//   cloud.adminUsers []  cloud.adminRevoke [id]
//   cloud.packList []                     the server's pack catalogue
//   cloud.server []                       {address, field}; cloud.setServer [address or null]
//   cloud.visibility [visible]            the page's visibility (browser mode)
//   cloud.fetchAttachment [id]            {mime, data} fetched now, or null
// A 401 ends the session on this device and raises "Sua sessão terminou. Entre de novo.",
// except for changePassword and deleteAccount, where it means a wrong password.

#include <functional>
#include <nlohmann/json.hpp>

#include "api/cloud_runtime.h"
#include "api/method_table.h"
#include "api/methods/registrar.h"
#include "api/study_workers.h"

namespace kalamo::api {

// Runs `work` on a worker thread and replies from there (a raised error becomes its message).
void onWorker(StudyWorkers& workers, const ReplyFn& reply, std::function<nlohmann::json()> work);

// Enters `name` as a method whose arguments `prepare` reads at once (a bad one is refused before
// any work starts) and whose returned work then runs on a worker thread.
void addWorkerMethod(Registrar& def, StudyWorkers& workers, const std::string& name,
                     std::function<std::function<nlohmann::json()>(const ArgReader&)> prepare);

// Runs `call` with the stored session ("Você não entrou numa conta neste aparelho." without
// one). A 401 means the session is over: it is forgotten here and the user is told to sign in
// again.
nlohmann::json guarded(CloudRuntime& cloud,
                       const std::function<nlohmann::json(const cloud::CloudSession&)>& call);

void addCloudMethods(Registrar& def, CloudRuntime& cloud, StudyWorkers& workers);

// The study methods whose success schedules a sync.
inline constexpr const char* kSyncedWrites[] = {"createNote",
                                                "deleteNote",
                                                "updateNote",
                                                "addAttachment",
                                                "removeAttachment",
                                                "setMark",
                                                "clearMark",
                                                "setTextMark",
                                                "clearTextMarks",
                                                "setPref",
                                                "startPlan",
                                                "stopPlan",
                                                "setPlanDay",
                                                "importSync",
                                                "notes.importMarkdownZip",
                                                "files.importNotesFromFolder"};

// Wraps each synced write so that its success asks the scheduler for a run.
void wrapSyncedWrites(MethodTable& table, CloudRuntime& cloud);

}  // namespace kalamo::api
