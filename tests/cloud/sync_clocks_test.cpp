// The three cases of wrong clocks, through the program's own methods (the study service stamps
// with the same clock the sync runs by): a clock that steps back after a sync, one that runs an
// hour ahead, and two devices editing one note offline. Each ends with every note on the server
// and on every device, and no edit lost.

#include <atomic>
#include <memory>

#include "cloud/account_api.h"
#include "cloud_fixture.h"
#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

constexpr std::int64_t kHour = 3'600'000;

// A device whose clock is the wall clock plus an offset the test moves; `frozen` keeps it on one
// millisecond.
struct SkewedClock {
  std::shared_ptr<std::atomic<std::int64_t>> offset =
      std::make_shared<std::atomic<std::int64_t>>(0);
  std::shared_ptr<std::atomic<std::int64_t>> frozen =
      std::make_shared<std::atomic<std::int64_t>>(0);
  api::CloudOptions options() const {
    api::CloudOptions o = manualSync();
    o.clock = [offset = offset, frozen = frozen] {
      return frozen->load() ? frozen->load() : data::systemNowMs() + offset->load();
    };
    return o;
  }
};

class SyncClocksTest : public CloudTest {
 protected:
  std::string bodyOnServer(const std::string& id) {
    return pullAll(api(), api().login("ana@exemplo.com")).notes[id]["body"];
  }
};

TEST_F(SyncClocksTest, AClockThatStepsBackAfterASyncStillSendsEveryEdit) {
  SkewedClock clock;
  Device a(clock.options());
  a.signIn("ana@exemplo.com", true);
  a.note("Antes do ajuste");
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 1);

  clock.offset->store(-kHour);  // an NTP correction
  const std::string id = a.note("Depois do ajuste")["id"];
  // Two edits within one millisecond.
  clock.frozen->store(data::systemNowMs() - kHour);
  a.ok("updateNote", {id, {{"body", "Primeira edição"}}});
  a.ok("updateNote", {id, {{"body", "Segunda edição"}}});
  clock.frozen->store(0);
  const json run = a.ok("cloud.syncNow");
  EXPECT_EQ(run["sent"], 1);
  EXPECT_EQ(run["accepted"], 1);
  EXPECT_EQ(bodyOnServer(id), "Segunda edição");

  Device b;
  b.signIn("ana@exemplo.com", false);
  b.ok("cloud.syncNow");
  EXPECT_EQ(b.noteBodies(), a.noteBodies());
}

TEST_F(SyncClocksTest, ACorrectDevicesLaterEditWinsOverADeviceAnHourAhead) {
  SkewedClock ahead;
  ahead.offset->store(kHour);
  Device fast(ahead.options());
  Device right;
  fast.signIn("ana@exemplo.com", true);
  right.signIn("ana@exemplo.com", false);
  const std::string id = fast.note("Do aparelho adiantado")["id"];
  fast.ok("cloud.syncNow");
  right.ok("cloud.syncNow");

  right.ok("updateNote", {id, {{"body", "Corrigida depois"}}});
  const json run = right.ok("cloud.syncNow");
  EXPECT_EQ(run["accepted"], 1);
  fast.ok("cloud.syncNow");
  EXPECT_EQ(bodyOnServer(id), "Corrigida depois");
  EXPECT_EQ(fast.noteBodies(), (std::vector<std::string>{"Corrigida depois"}));
  EXPECT_EQ(right.noteBodies(), fast.noteBodies());
}

TEST_F(SyncClocksTest, TwoDevicesEditingOneNoteOfflineKeepTheLoserAsARevision) {
  Device laptop, desktop;
  laptop.signIn("ana@exemplo.com", true);
  desktop.signIn("ana@exemplo.com", false);
  const std::string id = laptop.note("Esboço do sermão")["id"];
  laptop.ok("cloud.syncNow");
  desktop.ok("cloud.syncNow");

  // Both offline: the desktop edits first, the laptop later.
  desktop.ok("updateNote", {id, {{"body", "Versão do escritório"}}});
  laptop.ok("updateNote", {id, {{"body", "Versão do notebook"}}});
  laptop.ok("cloud.syncNow");
  const json merged = desktop.ok("cloud.syncNow");
  EXPECT_EQ(merged["merged"]["notes"]["conflicts"], 1);
  EXPECT_EQ(desktop.ok("text.summarizeMerge", {merged["merged"]}),
            "1 nota atualizada. 1 conflito: a versão deste aparelho foi guardada em Versões "
            "anteriores.");
  laptop.ok("cloud.syncNow");

  EXPECT_EQ(bodyOnServer(id), "Versão do notebook");
  EXPECT_EQ(laptop.noteBodies(), (std::vector<std::string>{"Versão do notebook"}));
  EXPECT_EQ(desktop.noteBodies(), laptop.noteBodies());
  const json kept = desktop.ok("getNoteRevisions", {id});
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]["body"], "Versão do escritório");
  EXPECT_EQ(kept[0]["device"], cloud::deviceName());  // this computer's name
}

}  // namespace
}  // namespace kalamo::testing
