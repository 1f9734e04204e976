// Sync runs of a device against the real server: what is pushed and pulled, the progress kept in
// the session (cursor, pushedSeq), single flight, the request bound, and how each
// failure ends — always with the local data intact.

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "cloud/cloud_session.h"
#include "cloud/sync_engine.h"
#include "cloud_fixture.h"
#include "server/server_fixture.h"
#include "support/fixture_packs.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

class SyncRunTest : public CloudTest {};

TEST_F(SyncRunTest, FirstRunPushesEverythingAndLaterRunsOnlyWhatChanged) {
  Device a;
  a.note("Primeira");
  a.note("Segunda", 17);
  a.ok("setMark", {{{"book", 43}, {"chapter", 3}, {"verse", 16}}, "highlight", "yellow"});
  const json session = a.signIn("ana@exemplo.com", true)["session"];
  EXPECT_EQ(session["cursor"], 0);
  EXPECT_FALSE(session.contains("token"));

  const json first = a.ok("cloud.syncNow");
  EXPECT_EQ(first["sent"], 3);
  EXPECT_EQ(first["accepted"], 3);
  EXPECT_GT(first["session"]["cursor"].get<std::int64_t>(), 0);
  EXPECT_GT(first["session"]["lastSyncAt"].get<std::int64_t>(), 0);

  // Nothing changed: only `since` goes, nothing comes back.
  const json idle = a.ok("cloud.syncNow");
  EXPECT_EQ(idle["sent"], 0);
  EXPECT_EQ(a.ok("text.summarizeMerge", {idle["merged"]}),
            "Nada novo: este aparelho já estava em dia.");

  a.note("Terceira");
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 1);

  // Another device signing in gets the whole account.
  Device b;
  b.note("De B");
  b.signIn("ana@exemplo.com", false);
  const json joined = b.ok("cloud.syncNow");
  EXPECT_EQ(joined["sent"], 1);
  EXPECT_EQ(a.ok("text.summarizeMerge", {joined["merged"]}), "3 notas novas, 1 marca.");
  EXPECT_EQ(b.noteBodies(), (std::vector<std::string>{"De B", "Primeira", "Segunda", "Terceira"}));
  a.ok("cloud.syncNow");
  EXPECT_EQ(a.noteBodies(), b.noteBodies());
}

TEST_F(SyncRunTest, PulledRecordsAreNotEchoedAndALocalEditGoesWhateverTheStamps) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  a.ok("cloud.syncNow");
  const std::string other = api().login("ana@exemplo.com");

  // Another device whose clock runs an hour ahead, and one whose clock is far behind.
  const std::int64_t future = data::systemNowMs() + 3'600'000;
  ASSERT_EQ(api()
                .json("POST", "/v1/sync",
                      syncBody(0, changeSet({noteRecord("nota-adiante", future, "Do futuro"),
                                             noteRecord("nota-antiga", 1000, "Do passado")})),
                      other)
                .status,
            200);
  const json pulled = a.ok("cloud.syncNow");
  EXPECT_EQ(pulled["merged"]["notes"]["added"], 2);
  EXPECT_EQ(pulled["changed"], 2);
  EXPECT_FALSE(pulled["session"].contains("ahead"));

  // The next run sends nothing back.
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 0);

  // Edited here, the note stamped in the past goes, and its new stamp is past the newest one
  // this device has seen, so it wins over the other device's copy everywhere.
  a.ok("updateNote", {"nota-antiga", {{"body", "Editada aqui"}}});
  const json edited = a.ok("cloud.syncNow");
  EXPECT_EQ(edited["sent"], 1);
  EXPECT_EQ(edited["accepted"], 1);
  const auto onServer = pullAll(api(), other).notes["nota-antiga"];
  EXPECT_EQ(onServer["body"], "Editada aqui");
  EXPECT_GT(onServer["updatedAt"].get<std::int64_t>(), future);
}

TEST_F(SyncRunTest, TwoRunsAtOnceMakeOneSetOfRequests) {
  cloud::CloudSession session;
  session.server = address_;
  session.token = api().signUp("ana@exemplo.com").first;
  std::atomic<int> exports = 0;
  // The first run holds its export until the second call has joined it.
  std::promise<void> secondJoined;
  cloud::SyncEngine::Deps deps;
  deps.api.exportChanges = [&, held = secondJoined.get_future().share()](std::int64_t) {
    if (++exports == 1) held.wait();
    data::LocalChanges changes;
    changes.file.notes.push_back(data::parseSyncFile(changeSet({noteRecord("n-1", 500)})).notes[0]);
    changes.upTo = 1;
    return changes;
  };
  deps.api.importSync = [](const data::SyncFile&, const data::MergeOptions&) {
    return data::MergeReport{};
  };
  deps.api.unconfirmedAttachments = [] { return std::vector<data::SyncAttachment>{}; };
  deps.loadSession = [&] { return std::optional(session); };
  deps.joined = [&] { secondJoined.set_value(); };
  deps.now = data::systemClock();
  cloud::SyncEngine engine(deps);

  cloud::SyncResult results[2];
  std::thread first([&] { results[0] = engine.runSync(session); });
  while (exports == 0) std::this_thread::yield();  // the first run is under way
  std::thread second([&] { results[1] = engine.runSync(session); });
  first.join();
  second.join();
  EXPECT_EQ(exports, 1);
  EXPECT_EQ(results[0].sent, 1);
  EXPECT_EQ(results[1].sent, 1);
  EXPECT_EQ(results[0].state, results[1].state);
  // The next call starts a run of its own.
  engine.runSync(session);
  EXPECT_EQ(exports, 2);
}

TEST_F(SyncRunTest, ARunAsksAtMostAThousandTimesAndTheNextGoesOn) {
  server_.reset();
  startServer([](server::ServerOptions& o) { o.syncPageSize = 1; });
  pointAtServer();
  Device a;
  a.signIn("ana@exemplo.com", true);
  const std::string other = api().login("ana@exemplo.com");
  std::vector<ordered_json> many;
  for (int i = 0; i < 1003; ++i) many.push_back(noteRecord("n-" + std::to_string(i), 100 + i));
  ASSERT_EQ(api().json("POST", "/v1/sync", syncBody(0, changeSet(many)), other).status, 200);

  const json first = a.ok("cloud.syncNow");
  EXPECT_EQ(first["merged"]["notes"]["added"], 1000);
  const json rest = a.ok("cloud.syncNow");
  EXPECT_EQ(rest["merged"]["notes"]["added"], 3);
  EXPECT_EQ(a.noteBodies().size(), 1003u);
}

// How failing runs end: the message, whether the session stays, and that no note is lost.
TEST_F(SyncRunTest, FailuresEndAsTheUserExpectsAndLoseNothing) {
  Device a;
  a.note("Guardada");
  a.signIn("ana@exemplo.com", true);
  a.ok("cloud.syncNow");

  // A change set the server refuses (a note on book 72, which names no book, put straight into
  // the user database): the server's message, the session and its progress stay, nothing is lost.
  a.note("Estragada");
  const json before = a.ok("cloud.session");
  execOnFile(a.dir() / "user.db", "UPDATE notes SET book = 72 WHERE body = 'Estragada'");
  const std::string refused = a.error("cloud.syncNow");
  EXPECT_EQ(refused.rfind("Nota inválida no arquivo: ", 0), 0u) << refused;
  EXPECT_EQ(a.ok("cloud.session"), before);
  EXPECT_EQ(a.ok("cloud.status")["lastError"], refused);
  execOnFile(a.dir() / "user.db", "UPDATE notes SET book = 43 WHERE body = 'Estragada'");
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 1);
  EXPECT_TRUE(a.ok("cloud.status")["lastError"].is_null());

  // The server stopped: the offline message, the session unchanged.
  const json synced = a.ok("cloud.session");
  server_.reset();
  const std::string offline = "Sem conexão com o servidor. Confira a internet e o endereço.";
  EXPECT_EQ(a.error("cloud.syncNow"), offline);
  EXPECT_EQ(a.ok("cloud.session"), synced);
  EXPECT_EQ(a.noteBodies(), (std::vector<std::string>{"Estragada", "Guardada"}));
}

TEST_F(SyncRunTest, APasswordChangedOnAnotherDeviceSignsThisOneOutKeepingItsNotes) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  a.note("Minha nota");
  a.ok("cloud.syncNow");
  Device b;
  b.signIn("ana@exemplo.com", false);
  b.ok("cloud.changePassword", {"senha-forte-1", "senha-nova-22"});

  a.note("Escrita depois");
  EXPECT_FALSE(a.error("cloud.syncNow").empty());
  EXPECT_TRUE(a.ok("cloud.session").is_null());
  EXPECT_EQ(a.noteBodies(), (std::vector<std::string>{"Escrita depois", "Minha nota"}));
  // B kept its session; A signs in with the new password and its note goes.
  EXPECT_FALSE(b.ok("cloud.session").is_null());
  a.signIn("ana@exemplo.com", false, "senha-nova-22");
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 2);
}

// The synced writes of the study service ask for a run; a write that fails asks for nothing, and
// the other writes (ink, the last read place) wait for the next run.
TEST_F(SyncRunTest, SyncedWritesStartAnAutomaticRunSoonAfter) {
  // A delay no test waits out: whether a run was asked for is read from the scheduler.
  api::CloudOptions later;
  later.delayMs = 3'600'000;
  Device a(later);
  a.signIn("ana@exemplo.com", true);
  cloud::SyncScheduler& scheduler = a.core().cloud().scheduler();

  EXPECT_FALSE(a.error("createNote", {{{"book", 43}, {"chapter", 0}, {"body", "x"}}}).empty());
  a.ok("saveLastRead", {"João 3:16", "ara"});
  EXPECT_FALSE(scheduler.pending());
  a.note("Agendada");
  EXPECT_TRUE(scheduler.pending());

  // With a short delay the run happens by itself.
  api::CloudOptions quick;
  quick.delayMs = 50;
  Device b(quick);
  b.signIn("bia@exemplo.com", true);
  b.note("Agendada");
  const auto lastSync = [&] { return b.ok("cloud.session")["lastSyncAt"].get<std::int64_t>(); };
  for (int i = 0; i < 6000 && lastSync() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GT(lastSync(), 0);
  EXPECT_EQ(pullAll(api(), api().login("bia@exemplo.com")).ids.size(), 1u);
}

}  // namespace
}  // namespace kalamo::testing
