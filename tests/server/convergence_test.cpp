// Several devices of two users, each with its own real user database, make random creates, edits
// and deletes of notes and verse marks, go offline for a while, and sync at the same moment
// through the data layer's own sync file export, validation and merge, following the program's
// exchange (pushedUntil, the `ahead` map, the cursor). At the end every device of a user holds
// exactly the server's set for that user, and no record is lost or crosses to the other user.

#include <atomic>
#include <random>
#include <set>
#include <thread>

#include "data/repos/marks_repo.h"
#include "data/repos/notes_repo.h"
#include "data/support.h"
#include "data/sync/entity_key.h"
#include "data/sync/sync_file.h"
#include "data/sync/sync_repo.h"
#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

// Entity key → compact record, for the lists this test writes.
using RecordSet = std::map<std::string, std::string>;

template <class Record>
void addAll(RecordSet& out, const std::vector<Record>& list) {
  for (const auto& r : list) out[data::entityKey(r)] = ordered_json(r).dump();
}

RecordSet recordsOf(const data::SyncFile& f) {
  RecordSet out;
  addAll(out, f.notes);
  addAll(out, f.marks);
  return out;
}

class Device {
 public:
  Device(int index, std::atomic<std::int64_t>& now) : index_(index), now_(now) {}

  // Distinct, increasing stamps on every device, a few seconds off the common time.
  data::Clock clock() {
    return [this] { return now_.load() + index_ * 3 - 4000 + (++ticks_) * 16; };
  }

  void edit(std::mt19937& rng, std::vector<std::string>& created) {
    data::NotesRepo notes(db_.client(), clock());
    data::MarksRepo marks(db_.client(), clock());
    const auto live = notes.recent(1000);
    switch (rng() % 5) {
      case 0:
      case 1:
        created.push_back(notes
                              .create({43, 3, 16, std::nullopt, "nota " + std::to_string(rng()),
                                       std::nullopt, std::nullopt, std::nullopt})
                              .id);
        break;
      case 2:
        if (!live.empty())
          notes.update(live[rng() % live.size()].id, {"editada " + std::to_string(rng()), {}, {}});
        break;
      case 3:
        if (!live.empty()) notes.remove(live[rng() % live.size()].id);
        break;
      default:
        if (rng() % 2)
          marks.set(19, 23, 1 + rng() % 3, "highlight", rng() % 2 ? "yellow" : "green");
        else
          marks.clear(19, 23, 1 + rng() % 3, "highlight");
    }
  }

  // One sync run: push what changed since the last run, pull and merge every page.
  void sync(const Api& api) {
    const std::int64_t start = clock()();
    data::SyncRepo repo(db_.client(), clock());
    data::SyncFile outgoing = repo.exportAll();
    auto keep = [&](auto& list) {
      std::erase_if(list, [&](const auto& r) {
        const auto it = ahead_.find(data::entityKey(r));
        return r.stamp.updatedAt <= pushedUntil_ ||
               (it != ahead_.end() && it->second == r.stamp.updatedAt);
      });
    };
    keep(outgoing.notes);
    keep(outgoing.marks);
    keep(outgoing.prefs);
    std::vector<std::pair<std::string, std::int64_t>> received;
    bool first = true;
    for (int request = 0; request < 1000; ++request) {
      json body = {{"since", cursor_}};
      if (first && data::recordCount(outgoing) > 0)
        body["changes"] = json::parse(data::syncFileText(outgoing));
      first = false;
      const Answer answer = api.json("POST", "/v1/sync", body, token_);
      ASSERT_EQ(answer.status, 200) << answer.raw.substr(0, 300);
      const data::SyncFile pulled = data::parseSyncFile(answer.body["changes"]);
      if (data::recordCount(pulled) > 0) {
        repo.merge(pulled);
        for (const auto& r : pulled.notes)
          received.emplace_back(data::entityKey(r), r.stamp.updatedAt);
        for (const auto& r : pulled.marks)
          received.emplace_back(data::entityKey(r), r.stamp.updatedAt);
      }
      cursor_ = answer.body["cursor"];
      if (!answer.body["more"].get<bool>()) break;
    }
    pushedUntil_ = std::max(pushedUntil_, start);
    std::map<std::string, std::int64_t> ahead;
    for (const auto& [key, at] : ahead_)
      if (at > pushedUntil_) ahead[key] = at;
    for (const auto& [key, at] : received)
      if (at > pushedUntil_) ahead[key] = at;
    ahead_ = std::move(ahead);
  }

  RecordSet records() { return recordsOf(data::SyncRepo(db_.client(), clock()).exportAll()); }
  void signIn(std::string token) { token_ = std::move(token); }

 private:
  int index_;
  std::atomic<std::int64_t>& now_;
  std::atomic<std::int64_t> ticks_ = 0;
  UserDb db_;
  std::string token_;
  std::int64_t cursor_ = 0, pushedUntil_ = 0;
  std::map<std::string, std::int64_t> ahead_;
};

class ConvergenceTest : public ServerTest {
 protected:
  std::function<void(server::ServerOptions&)> tweak() override {
    return [](server::ServerOptions& o) { o.syncPageSize = 7; };  // many pages
  }
};
KALAMO_ON_BOTH_ENGINES(ConvergenceTest);

TEST_P(ConvergenceTest, EveryDeviceEndsWithExactlyItsUsersSet) {
  const Api a = api();
  constexpr int kUsers = 2, kDevicesPerUser = 3, kRounds = 25;
  const char* emails[kUsers] = {"ana@exemplo.com", "bia@exemplo.com"};
  for (const char* email : emails) a.signUp(email);

  std::atomic<std::int64_t> now = 1'800'000'000'000;
  std::vector<std::unique_ptr<Device>> devices;
  for (int i = 0; i < kUsers * kDevicesPerUser; ++i) {
    devices.push_back(std::make_unique<Device>(i, now));
    devices.back()->signIn(a.login(emails[i / kDevicesPerUser]));
  }
  std::vector<std::vector<std::string>> created(devices.size());

  std::mt19937 rng(20240611);
  for (int round = 0; round < kRounds; ++round) {
    now += 60'000;
    std::vector<bool> online(devices.size());
    for (std::size_t d = 0; d < devices.size(); ++d) {
      for (int e = rng() % 4; e > 0; --e) devices[d]->edit(rng, created[d]);
      online[d] = rng() % 10 < 6;  // offline stretches
    }
    std::vector<std::thread> syncing;  // the online devices push and pull at the same moment
    for (std::size_t d = 0; d < devices.size(); ++d)
      if (online[d]) syncing.emplace_back([&, d] { devices[d]->sync(a); });
    for (auto& t : syncing) t.join();
  }
  // Everyone back online: one run pushes what is left, the next brings the others' changes.
  for (int pass = 0; pass < 2; ++pass)
    for (auto& d : devices) d->sync(a);

  for (int u = 0; u < kUsers; ++u) {
    SCOPED_TRACE(emails[u]);
    RecordSet server;
    for (int d = 0; d < kDevicesPerUser; ++d) {
      const auto index = u * kDevicesPerUser + d;
      const RecordSet mine = devices[index]->records();
      if (d == 0) {
        // The server's set, read whole through a fresh session, page by page.
        RecordSet all;
        std::int64_t cursor = 0;
        const std::string reader = a.login(emails[u]);
        for (;;) {
          const Answer page = a.json("POST", "/v1/sync", {{"since", cursor}}, reader);
          const RecordSet part = recordsOf(data::parseSyncFile(page.body["changes"]));
          all.insert(part.begin(), part.end());
          cursor = page.body["cursor"];
          if (!page.body["more"].get<bool>()) break;
        }
        server = all;
        ASSERT_FALSE(server.empty());
      }
      EXPECT_EQ(mine, server) << "device " << index;
      for (const auto& id : created[index]) EXPECT_TRUE(server.count("note:" + id)) << id;
    }
    for (int other = 0; other < static_cast<int>(devices.size()); ++other) {
      if (other / kDevicesPerUser == u) continue;
      for (const auto& id : created[other]) EXPECT_FALSE(server.count("note:" + id)) << id;
    }
  }
}

}  // namespace
}  // namespace kalamo::testing
