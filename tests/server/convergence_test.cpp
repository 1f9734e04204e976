// Three devices of each of two accounts, each the program's own cloud::SyncEngine over its own
// real user database, against kalamo-server: random creates, edits and deletes of notes, verse
// marks, text marks, ink and preferences, offline stretches, syncs of several devices at the same
// moment with edits landing while they run, and wrong clocks — one device an hour ahead, one an
// hour behind, one whose clock steps back an hour halfway. At the end every device of an account
// holds exactly the server's set for it, nothing is left unsent, every note body a device last
// wrote is either the winner or one of that device's revisions, and nothing crosses accounts.

#include <atomic>
#include <mutex>
#include <random>
#include <set>
#include <thread>

#include "cloud/sync_engine.h"
#include "data/repos/ink_repo.h"
#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/repos/settings_repo.h"
#include "data/repos/text_marks_repo.h"
#include "data/support.h"
#include "data/sync/entity_key.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "data/sync/sync_stamps.h"
#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::ordered_json;

constexpr std::int64_t kHour = 3'600'000;

// Entity key → compact record.
using RecordSet = std::map<std::string, std::string>;

template <class Record>
void addAll(RecordSet& out, const std::vector<Record>& list) {
  for (const auto& r : list) out[data::entityKey(r)] = ordered_json(r).dump();
}

RecordSet recordsOf(const data::SyncFile& f) {
  RecordSet out;
  addAll(out, f.notes);
  addAll(out, f.marks);
  addAll(out, f.textMarks);
  addAll(out, f.inks);
  addAll(out, f.prefs);
  return out;
}

// How a device's clock is off the common time.
enum class Skew { Ahead, Behind, StepsBack };

class Device {
 public:
  Device(Skew skew, std::atomic<std::int64_t>& now, std::atomic<bool>& halfway)
      : skew_(skew), now_(now), halfway_(halfway) {}

  data::Clock wall() {
    return [this] {
      const std::int64_t t = now_.load();
      switch (skew_) {
        case Skew::Ahead:
          return t + kHour;
        case Skew::Behind:
          return t - kHour;
        case Skew::StepsBack:
          return halfway_ ? t - kHour : t;
      }
      return t;
    };
  }

  void signIn(const std::string& server, const std::string& token) {
    session_.server = server;
    session_.token = token;
    cloud::SyncEngine::Deps deps;
    deps.api.exportChanges = [this](std::int64_t after) {
      std::lock_guard lock(mutex_);
      return data::SyncRepo(db_.client(), wall()).exportChanges(after);
    };
    deps.api.importSync = [this](const data::SyncFile& f, const data::MergeOptions& o) {
      std::lock_guard lock(mutex_);
      return data::SyncRepo(db_.client(), wall()).merge(f, o);
    };
    deps.api.unconfirmedAttachments = [] { return std::vector<data::SyncAttachment>{}; };
    deps.loadSession = [this] {
      std::lock_guard lock(mutex_);
      return std::optional(session_);
    };
    deps.now = wall();
    deps.pushBatch = 3;  // several requests per push
    engine_ = std::make_unique<cloud::SyncEngine>(std::move(deps));
  }

  void edit(std::mt19937& rng) {
    std::lock_guard lock(mutex_);
    const data::Clock stamps = data::hybridClock(db_.client(), wall());
    data::NotesRepo notes(db_.client(), stamps);
    const auto live = notes.recent(1000);
    const auto pick = [&] { return live[rng() % live.size()].id; };
    const std::int64_t verse = 1 + rng() % 3;
    switch (rng() % 8) {
      case 0:
      case 1: {
        const std::string body = "nota " + std::to_string(rng());
        const data::Note n = notes.create({43, 3, 16, std::nullopt, body, {}, {}, {}});
        created_.push_back(n.id);
        lastBody_[n.id] = body;
        break;
      }
      case 2:
      case 3:
        if (!live.empty()) {
          const std::string id = pick(), body = "editada " + std::to_string(rng());
          notes.update(id, {body, {}, {}});
          lastBody_[id] = body;
        }
        break;
      case 4:
        if (!live.empty()) notes.remove(pick());
        break;
      case 5:
        if (rng() % 2)
          data::MarksRepo(db_.client(), stamps)
              .set(19, 23, verse, "highlight", rng() % 2 ? "yellow" : "green");
        else
          data::MarksRepo(db_.client(), stamps).clear(19, 23, verse, "highlight");
        break;
      case 6: {
        data::TextMarksRepo marks(db_.client(), stamps);
        if (rng() % 2)
          marks.set({{},
                     19,
                     23,
                     verse,
                     "ara",
                     0,
                     5,
                     "O Sen",
                     "underline",
                     rng() % 2 ? "blue" : "pink",
                     std::nullopt});
        else
          marks.clearRange(19, 23, verse, "ara", 0, 5);
        break;
      }
      default:
        if (rng() % 2) {
          data::InkRepo(db_.client(), stamps)
              .set({{}, 19, 23, verse, "pen", "#1a2b3c", 2.5, R"({"pts":[[0,0,50],[10,12,60]]})"});
        } else {
          data::SettingsRepo(db_.client(), stamps)
              .setPref("reading_theme", rng() % 2 ? "dark" : "sepia");
        }
    }
  }

  // One run of the real engine; its progress is stored as the program stores it.
  void sync() {
    const cloud::SyncResult result = engine_->runSync(session());
    std::lock_guard lock(mutex_);
    if (result.state) session_ = *result.state;
  }

  RecordSet records() {
    std::lock_guard lock(mutex_);
    return recordsOf(data::SyncRepo(db_.client(), wall()).exportAll());
  }
  std::size_t unsent() {
    std::lock_guard lock(mutex_);
    const data::LocalChanges left =
        data::SyncRepo(db_.client(), wall()).exportChanges(session_.pushedSeq);
    return data::recordCount(left.file);
  }
  // The note bodies this device wrote last, per note, that are neither the note's body here nor
  // one of its revisions here.
  std::vector<std::string> lostEdits() {
    std::lock_guard lock(mutex_);
    data::NotesRepo notes(db_.client());
    std::vector<std::string> lost;
    for (const auto& [id, body] : lastBody_) {
      const auto row = db_.client().get("SELECT body FROM notes WHERE id = ?", {id});
      if (row && row->at("body") == body) continue;
      bool kept = false;
      for (const auto& r : notes.revisions(id)) kept = kept || r.body == body;
      if (!kept) lost.push_back(id + ": " + body);
    }
    return lost;
  }
  const std::vector<std::string>& created() const { return created_; }

 private:
  cloud::CloudSession session() {
    std::lock_guard lock(mutex_);
    return session_;
  }

  Skew skew_;
  std::atomic<std::int64_t>& now_;
  std::atomic<bool>& halfway_;
  std::mutex mutex_;  // the device's one study thread: database work never overlaps
  UserDb db_;
  cloud::CloudSession session_;
  std::unique_ptr<cloud::SyncEngine> engine_;
  std::vector<std::string> created_;
  std::map<std::string, std::string> lastBody_;
};

// The server's whole set for an account, read through a fresh session, page by page.
RecordSet serverSet(const Api& api, const std::string& email) {
  RecordSet all;
  std::int64_t cursor = 0;
  const std::string reader = api.login(email);
  for (int page = 0; page < 10000; ++page) {
    const Answer answer = api.json("POST", "/v1/sync", {{"since", cursor}}, reader);
    EXPECT_EQ(answer.status, 200) << answer.raw.substr(0, 300);
    if (answer.status != 200) break;
    const RecordSet part = recordsOf(data::parseSyncFile(answer.body["changes"]));
    all.insert(part.begin(), part.end());
    cursor = answer.body["cursor"];
    if (!answer.body["more"].get<bool>()) break;
  }
  return all;
}

// Per storage engine and seed.
class ConvergenceTest : public ::testing::TestWithParam<std::tuple<Backend, unsigned>> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(std::get<0>(GetParam()));
    if (!database_->skipReason().empty()) GTEST_SKIP() << database_->skipReason();
    server_ = std::make_unique<TestServer>(database_->url(),
                                           [](server::ServerOptions& o) { o.syncPageSize = 7; });
  }
  unsigned seed() const { return std::get<1>(GetParam()); }

  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<TestServer> server_;
};

TEST_P(ConvergenceTest, EveryDeviceEndsWithItsAccountsSetAndEveryEditIsKept) {
  const Api a = server_->api();
  const std::string address = "http://127.0.0.1:" + std::to_string(server_->port());
  constexpr int kAccounts = 2, kRounds = 24;
  const char* emails[kAccounts] = {"ana@exemplo.com", "bia@exemplo.com"};
  for (const char* email : emails) a.signUp(email);

  std::atomic<std::int64_t> now = TestServer::kStart;
  std::atomic<bool> halfway = false;
  std::vector<std::unique_ptr<Device>> devices;
  for (int i = 0; i < kAccounts * 3; ++i) {
    devices.push_back(std::make_unique<Device>(static_cast<Skew>(i % 3), now, halfway));
    devices.back()->signIn(address, a.login(emails[i / 3]));
  }

  std::mt19937 rng(seed());
  for (int round = 0; round < kRounds; ++round) {
    now += 60'000;
    server_->advance(60'000);
    halfway = round >= kRounds / 2;
    std::vector<bool> online(devices.size());
    for (std::size_t d = 0; d < devices.size(); ++d) {
      for (int e = rng() % 4; e > 0; --e) devices[d]->edit(rng);
      online[d] = rng() % 10 < 6;  // offline stretches
    }
    // The online devices sync at the same moment, while some devices go on writing.
    std::vector<std::thread> syncing;
    for (std::size_t d = 0; d < devices.size(); ++d)
      if (online[d]) syncing.emplace_back([&, d] { devices[d]->sync(); });
    for (int e = rng() % 3; e > 0; --e) devices[rng() % devices.size()]->edit(rng);
    for (auto& t : syncing) t.join();
  }
  // Everyone back online: one pass pushes what is left, the next brings the others' changes.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& d : devices) d->sync();

  for (int u = 0; u < kAccounts; ++u) {
    SCOPED_TRACE(emails[u]);
    const RecordSet server = serverSet(a, emails[u]);
    ASSERT_FALSE(server.empty());
    for (int d = 0; d < 3; ++d) {
      Device& device = *devices[u * 3 + d];
      SCOPED_TRACE("device " + std::to_string(u * 3 + d));
      EXPECT_EQ(device.records(), server);
      EXPECT_EQ(device.unsent(), 0u);
      EXPECT_EQ(device.lostEdits(), std::vector<std::string>{});
      for (const auto& id : device.created()) EXPECT_TRUE(server.count("note:" + id)) << id;
    }
    for (int other = 0; other < static_cast<int>(devices.size()); ++other) {
      if (other / 3 == u) continue;
      for (const auto& id : devices[other]->created()) EXPECT_FALSE(server.count("note:" + id));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EnginesAndSeeds, ConvergenceTest,
                         ::testing::Combine(::testing::Values(Backend::Sqlite, Backend::Postgres),
                                            ::testing::Values(20240611u, 7u, 31337u)),
                         [](const auto& info) {
                           return backendName(std::get<0>(info.param)) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace kalamo::testing
