/*
 * Registers the account, device and sync calls and ties them to the session stored on this device.
 * Calls that may reach the server read their arguments first, then run on a worker that loads the
 * session itself and answers through the reply callback. Most signed-in calls go through guarded,
 * which drops the stored session when the server answers 401. Calls that need only local state
 * answer at once. Successful synced writes are wrapped to schedule a sync, which requires those
 * methods to be in the table already.
 */
#include "api/methods/cloud_methods.h"

#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "api/base64.h"
#include "api/methods/registrar.h"
#include "cloud/account_api.h"
#include "cloud/server_address.h"
#include "cloud/sync_server_error.h"

namespace kalamo::api {

namespace {

using cloud::CloudSession;
using cloud::SyncServerError;

constexpr const char* kSessionEnded = "Sua sessão terminou. Entre de novo.";

// Hands out a copy of the stored session, so a call keeps working with the same token even if the
// stored one is replaced or forgotten meanwhile.
CloudSession requireSession(CloudRuntime& cloud) {
  std::optional<CloudSession> s = cloud.sessions().load();
  if (!s) throw std::runtime_error("Você não entrou numa conta neste aparelho.");
  return std::move(*s);
}

// Stores a user record the server returned into the session it belongs to.
void storeUser(CloudRuntime& cloud, const CloudSession& from, const json& user) {
  if (!user.is_object()) return;
  std::optional<CloudSession> stored = cloud.sessions().load();
  // The user may have signed out or changed accounts while the request was under way. Comparing
  // tokens keeps a late answer from restoring a forgotten session or putting one account's user
  // into another's.
  if (!stored || stored->token != from.token) return;
  stored->user = user;
  cloud.sessions().save(stored);
}

// Absent values are sent as null, so each key is present in the answer. The address in use and the
// text in the server field are separate entries because the field may be unset while an address
// still applies.
json statusOf(CloudRuntime& cloud) {
  const auto session = cloud.sessions().load();
  const auto error = cloud.lastSyncError();
  const auto field = cloud.device().get(cloud::kServerFieldKey);
  return {{"session", session ? cloud::sessionRecord(*session) : json(nullptr)},
          {"lastError", error ? json(*error) : json(nullptr)},
          {"tokenKeptOnDevice", cloud.sessions().tokenKeptOnDevice()},
          {"credentialStore", cloud.sessions().hasCredentialStore()},
          {"server", cloud.server()},
          // What the user wrote in the server field on this device, if anything.
          {"serverField", field ? json(*field) : json(nullptr)}};
}

json runReport(const cloud::SyncResult& r, const std::optional<CloudSession>& session) {
  return {{"sent", r.sent},
          {"accepted", r.accepted},
          {"merged", r.merged},
          // What the page reloads for: the merge's counted changes, and of them the preferences.
          {"changed", data::countMergedChanges(r.merged)},
          {"prefsChanged", r.merged.prefs.added + r.merged.prefs.updated},
          {"attachments",
           {{"uploaded", r.attachments.uploaded},
            {"downloaded", r.attachments.downloaded},
            {"pending", r.attachments.pending}}},
          {"session", session ? cloud::sessionRecord(*session) : json(nullptr)}};
}

// Handles errors itself instead of using guarded, because a failure other than 401 must also be
// kept as the sync status. The original exception is rethrown in both cases, so the caller still
// gets the failure.
json syncNow(CloudRuntime& cloud) {
  const CloudSession session = requireSession(cloud);
  try {
    const cloud::SyncResult result = cloud.runSync(session);
    // Saved before the report is built, since the report loads the session again and should show
    // the state this run left behind.
    if (result.state) cloud.sessions().save(result.state);
    const std::string refused = data::refusedSentence(data::refusedCount(result.merged));
    // A run that succeeds can still leave a message, when merged records were refused. With none
    // refused, the empty status clears the error of an earlier run.
    cloud.reportStatus(refused.empty() ? std::nullopt : std::optional(refused));
    if (data::countMergedChanges(result.merged) > 0) cloud.reportMerged(result.merged);
    return runReport(result, cloud.sessions().load());
  } catch (const SyncServerError& e) {
    // A 401 ends the session, so no sync error is recorded for it. Any other server error keeps
    // the session and becomes the last status.
    if (e.status() == 401)
      cloud.forgetSession();
    else
      cloud.reportStatus(std::string(e.what()));
    throw;
  } catch (const std::exception& e) {
    cloud.reportStatus(std::string(e.what()));
    throw;
  }
}

// Missing email or password becomes an empty text and is passed on to signInRequest, while a
// missing name stays distinct from an empty one. Only a JSON true asks for a new account: 1 or
// "true" counts as false.
cloud::SignInInput signInInput(const ArgReader& a) {
  const json& in = a.object(0);
  const auto text = [&](const char* key) -> std::optional<std::string> {
    const auto it = in.find(key);
    if (it == in.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
      throw ArgumentError(std::string("O campo ") + key + " de cloud.signIn deve ser um texto.");
    return it->get<std::string>();
  };
  std::string email = text("email").value_or("");
  std::string password = text("password").value_or("");
  const std::optional<std::string> name = text("name");
  const auto create = in.find("create");
  return cloud::signInRequest(std::move(email), std::move(password), name,
                              create != in.end() && create->is_boolean() && create->get<bool>());
}

// The session is saved before the user record is fetched, so a failure of that second request
// leaves the user signed in.
json signIn(CloudRuntime& cloud, const cloud::SignInInput& input) {
  CloudSession session = cloud::signIn(cloud.server(), input);
  cloud.sessions().save(session);
  try {
    const json me = cloud::fetchMe(session);
    if (me.contains("user") && me["user"].is_object()) {
      session.user = me["user"];
      cloud.sessions().save(session);
    }
  } catch (...) {
    // The session stands; the panel shows the user record the sign-in returned.
  }
  // Clears any sync error left from before this sign-in.
  cloud.reportStatus(std::nullopt);
  return statusOf(cloud);
}

json fetchMeAndStore(CloudRuntime& cloud) {
  return guarded(cloud, [&](const CloudSession& s) {
    json me = cloud::fetchMe(s);
    const json user = me.value("user", json());
    const auto differs = [&](const char* key) {
      return user.value(key, json()) != (s.user.is_object() ? s.user.value(key, json()) : json());
    };
    // The stored session is rewritten only when one of these three fields changed. An absent key
    // compares as null, so a missing name equals a null one. The object test must come first,
    // because value() throws on a JSON value that is not an object.
    if (user.is_object() && (differs("name") || differs("role") || differs("avatarUpdatedAt")))
      storeUser(cloud, s, user);
    return me;
  });
}

// Each entry has two stages: the outer function reads the arguments, and the function it returns
// does the work on a worker. The inner one must own copies of what it needs, since the arguments
// belong to the call that is ending.
void addAccountMethods(Registrar& def, CloudRuntime& cloud, StudyWorkers& workers) {
  const auto async = [&](const std::string& name,
                         std::function<std::function<json()>(const ArgReader&)> prepare) {
    addWorkerMethod(def, workers, name, std::move(prepare));
  };
  // The closures copy this pointer, so the runtime must outlive the registered methods and any
  // work still queued.
  CloudRuntime* c = &cloud;
  async("cloud.signIn", [c](const ArgReader& a) {
    return [c, input = signInInput(a)] { return signIn(*c, input); };
  });
  async("cloud.syncNow", [c](const ArgReader&) { return [c] { return syncNow(*c); }; });
  // Without a stored session the server call is skipped, but the local session is still cleared.
  async("cloud.signOut", [c](const ArgReader&) {
    return [c]() -> json {
      if (const auto s = c->sessions().load()) cloud::signOut(*s);
      c->forgetSession();
      return nullptr;
    };
  });
  async("cloud.me", [c](const ArgReader&) { return [c] { return fetchMeAndStore(*c); }; });
  async("cloud.updateName", [c](const ArgReader& a) {
    return [c, name = a.optText(0)] {
      return guarded(*c, [&](const CloudSession& s) {
        json user = cloud::updateName(s, name);
        storeUser(*c, s, user);
        return user;
      });
    };
  });
  async("cloud.uploadAvatar", [c](const ArgReader& a) {
    // Decoded before any work is queued, so bad base64 or an empty picture is refused without a
    // request to the server.
    std::optional<std::string> bytes = decodeBase64(a.text(0));
    if (!bytes || bytes->empty()) throw ArgumentError("A foto enviada não está em base64.");
    return [c, bytes = std::move(*bytes)] {
      return guarded(*c, [&](const CloudSession& s) {
        json user = cloud::uploadAvatar(s, bytes);
        storeUser(*c, s, user);
        return user;
      });
    };
  });
  async("cloud.removeAvatar", [c](const ArgReader&) {
    return [c] {
      return guarded(*c, [&](const CloudSession& s) {
        json user = cloud::removeAvatar(s);
        storeUser(*c, s, user);
        return user;
      });
    };
  });
  // Being signed out gives null here, the same as having no picture, instead of the error
  // requireSession would raise.
  async("cloud.avatar", [c](const ArgReader&) {
    return [c]() -> json {
      const auto s = c->sessions().load();
      const auto bytes = s ? cloud::fetchAvatar(*s) : std::nullopt;
      if (!bytes) return nullptr;
      return {{"data", encodeBase64(*bytes)}};
    };
  });
  // The new password is checked before the session is loaded or the server called. Without
  // guarded, a 401 reaches the page with its own message and the stored session stays.
  async("cloud.changePassword", [c](const ArgReader& a) {
    return [c, current = a.text(0), next = a.text(1)]() -> json {
      cloud::checkNewPassword(next);
      cloud::changePassword(requireSession(*c), current, next);
      return nullptr;
    };
  });
  // The local session is forgotten only after the server call returns; if that throws, the user
  // remains signed in on this device.
  async("cloud.deleteAccount", [c](const ArgReader& a) {
    return [c, password = a.text(0)]() -> json {
      cloud::deleteAccount(requireSession(*c), password);
      c->forgetSession();
      return nullptr;
    };
  });
  async("cloud.devices", [c](const ArgReader&) {
    return [c] { return guarded(*c, [](const CloudSession& s) { return cloud::listDevices(s); }); };
  });
  async("cloud.removeDevice", [c](const ArgReader& a) {
    return [c, id = a.text(0)] {
      return guarded(*c, [&](const CloudSession& s) {
        cloud::removeDevice(s, id);
        return json(nullptr);
      });
    };
  });
  async("cloud.renameDevice", [c](const ArgReader& a) {
    return [c, id = a.text(0), name = a.text(1)] {
      return guarded(*c, [&](const CloudSession& s) { return cloud::renameDevice(s, id, name); });
    };
  });
  async("cloud.adminUsers", [c](const ArgReader&) {
    return
        [c] { return guarded(*c, [](const CloudSession& s) { return cloud::adminListUsers(s); }); };
  });
  async("cloud.adminRevoke", [c](const ArgReader& a) {
    return [c, id = a.text(0)] {
      return guarded(*c, [&](const CloudSession& s) {
        cloud::adminRevokeSessions(s, id);
        return json(nullptr);
      });
    };
  });
  // Needs the server address only, so it works without a session.
  async("cloud.packList",
        [c](const ArgReader&) { return [c] { return cloud::fetchPackList(c->server()); }; });
  async("cloud.fetchAttachment", [c](const ArgReader& a) {
    return [c, id = a.text(0)]() -> json {
      const auto blob = c->fetchAttachmentOnDemand(id);
      if (!blob) return nullptr;
      return {{"mime", blob->mime}, {"data", encodeBase64(blob->bytes)}};
    };
  });
}

}  // namespace

// Turns every exception from the work into a failure reply, so the page is not left waiting. The
// reply runs on the worker's thread. The returned Task is empty because the answer has already
// been given.
void onWorker(StudyWorkers& workers, const ReplyFn& reply, std::function<json()> work) {
  workers.run([reply, work = std::move(work)]() -> StudyWorkers::Task {
    try {
      reply(Reply::success(work()));
    } catch (const std::exception& e) {
      reply(Reply::failure(e.what()));
    } catch (...) {
      reply(Reply::failure("Erro inesperado."));
    }
    return nullptr;
  });
}

void addWorkerMethod(Registrar& def, StudyWorkers& workers, const std::string& name,
                     std::function<std::function<json()>(const ArgReader&)> prepare) {
  def.async(name, [&workers, prepare = std::move(prepare)](const A& a, ReplyFn reply) {
    // prepare runs here, on the calling thread, before onWorker is entered. An argument error
    // therefore leaves through this call and nothing is queued.
    onWorker(workers, reply, prepare(a));
  });
}

// Runs a call with the stored session. Only a 401 is translated: the session is forgotten and the
// page gets a request to sign in again. Other errors pass through unchanged and keep the session.
json guarded(CloudRuntime& cloud, const std::function<json(const CloudSession&)>& call) {
  const CloudSession session = requireSession(cloud);
  try {
    return call(session);
  } catch (const SyncServerError& e) {
    if (e.status() != 401) throw;
    cloud.forgetSession();
    throw std::runtime_error(kSessionEnded);
  }
}

// The calls registered directly here use local state, so they answer without a worker.
void addCloudMethods(Registrar& def, CloudRuntime& cloud, StudyWorkers& workers) {
  addAccountMethods(def, cloud, workers);
  CloudRuntime* c = &cloud;
  def.plain("cloud.session", [c](const A&) -> json {
    const auto s = c->sessions().load();
    return s ? cloud::sessionRecord(*s) : json(nullptr);
  });
  def.plain("cloud.status", [c](const A&) { return statusOf(*c); });
  def.plain("cloud.server", [c](const A&) -> json {
    const auto field = c->device().get(cloud::kServerFieldKey);
    return {{"address", c->server()},
            {"field", field ? json(*field) : json(nullptr)},
            {"build", cloud::buildServer()}};
  });
  def.plain("cloud.setServer", [c](const A& a) -> json {
    const std::string address = cloud::normalizeServer(a.optText(0).value_or(""));
    // An empty address removes the stored field instead of saving an empty text. A refused address
    // throws before anything is written, so the previous setting stays. The answer is the address
    // now in effect, which can differ from the argument.
    if (address.empty()) {
      c->device().remove(cloud::kServerFieldKey);
    } else {
      if (!cloud::isAllowedServer(address))
        throw ArgumentError(
            "Endereço do servidor inválido: use https://… (http:// só para este computador).");
      c->device().set(cloud::kServerFieldKey, address);
    }
    return c->server();
  });
  def.plain("cloud.visibility", [c](const A& a) -> json {
    c->windowVisible(a.boolean(0));
    return nullptr;
  });
}

// Call after the methods named in kSyncedWrites are registered, because wrap throws on an unknown
// name.
void wrapSyncedWrites(MethodTable& table, CloudRuntime& cloud) {
  for (const char* name : kSyncedWrites)
    table.wrap(name, [&cloud](AsyncMethod inner) -> AsyncMethod {
      return [&cloud, inner = std::move(inner)](const json& args, ReplyFn reply) {
        inner(args, [&cloud, reply](Reply r) {
          // Scheduling waits for the method's own reply, so it also works for methods that answer
          // later. A failed call schedules nothing, and the reply is passed on unchanged either
          // way.
          if (r.ok) cloud.scheduler().schedule();
          reply(std::move(r));
        });
      };
    });
}

}  // namespace kalamo::api
