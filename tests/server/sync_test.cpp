// The sync exchange on both engines: newest wins with the stored copy on ties, the caller's own
// changes are not sent back, pages and cursors, users kept apart, a whole change set refused for
// one bad record, and concurrent pushes that neither lose a record nor let a reader's cursor pass
// a change that commits later.

#include <atomic>
#include <set>
#include <thread>

#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

class SyncTest : public ServerTest {
 protected:
  std::function<void(server::ServerOptions&)> tweak() override {
    // Small pages make 120 notes span three of them: 50, 50 and 20.
    return [](server::ServerOptions& o) { o.syncPageSize = 50; };
  }
  // One exchange does both halves: it sends the notes and gets back the first page of changes
  // after `since`.
  Answer push(const std::string& token, const std::vector<ordered_json>& notes,
              std::int64_t since = 0) {
    return api().json("POST", "/v1/sync", syncBody(since, changeSet(notes)), token);
  }
};
KALAMO_ON_BOTH_ENGINES(SyncTest);

TEST_P(SyncTest, NewestWinsTheStoredCopyStaysOnTiesAndOwnChangesDoNotComeBack) {
  const Api a = api();
  const auto [phone, id] = a.signUp("ana@exemplo.com");
  const std::string laptop = a.login("ana@exemplo.com");

  Answer first = push(phone, {noteRecord("n-1", 100, "do celular"), noteRecord("n-2", 100)});
  ASSERT_EQ(first.status, 200) << first.raw;
  EXPECT_EQ(first.body["accepted"], 2);
  EXPECT_TRUE(first.body["changes"]["notes"].empty());  // its own changes
  EXPECT_EQ(first.body["changes"]["format"], "kalamo-sync");
  EXPECT_EQ(first.body["changes"]["version"], 1);
  for (const char* list : {"notes", "marks", "textMarks", "prefs", "plans", "planDays"})
    EXPECT_TRUE(first.body["changes"][list].is_array()) << list;
  EXPECT_FALSE(first.body["more"].get<bool>());

  const Pulled onLaptop = pullAll(a, laptop);
  EXPECT_EQ(onLaptop.notes.size(), 2u);
  EXPECT_EQ(onLaptop.notes.at("n-1")["body"], "do celular");

  // The stored n-1 is stamped 100, so a push at 100 ties and one at 99 is older: neither is
  // counted as accepted.
  EXPECT_EQ(push(laptop, {noteRecord("n-1", 100, "empate")}, onLaptop.cursor).body["accepted"], 0);
  EXPECT_EQ(push(laptop, {noteRecord("n-1", 99, "mais velha")}, onLaptop.cursor).body["accepted"],
            0);
  // Both records beat their stored stamp of 100, n-1 with 150 and n-2 with a deletion at 160.
  const Answer newer =
      push(laptop, {noteRecord("n-1", 150, "do notebook"), noteRecord("n-2", 160, "", true)},
           onLaptop.cursor);
  EXPECT_EQ(newer.body["accepted"], 2);

  // Resuming from the cursor of its own push, the phone gets just what the laptop changed. The
  // deleted n-2 still arrives, as a record carrying deletedAt, so that the other device can learn
  // of the deletion.
  const Pulled onPhone = pullAll(a, phone, first.body["cursor"]);
  ASSERT_EQ(onPhone.notes.size(), 2u);
  EXPECT_EQ(onPhone.notes.at("n-1")["body"], "do notebook");
  EXPECT_EQ(onPhone.notes.at("n-1")["updatedAt"], 150);
  EXPECT_EQ(onPhone.notes.at("n-2")["deletedAt"], 160);
  EXPECT_TRUE(pullAll(a, phone, onPhone.cursor).ids.empty());
}

TEST_P(SyncTest, PagesFollowTheCursorAndUsersStayApart) {
  const Api a = api();
  const auto [ana, anaId] = a.signUp("ana@exemplo.com");
  const auto [bia, biaId] = a.signUp("bia@exemplo.com");
  std::vector<ordered_json> notes;
  for (int i = 0; i < 120; ++i) notes.push_back(noteRecord("ana-" + std::to_string(i), 10 + i));
  ASSERT_EQ(push(ana, notes).body["accepted"], 120);
  ASSERT_EQ(push(bia, {noteRecord("bia-1", 5)}).body["accepted"], 1);

  const std::string anaLaptop = a.login("ana@exemplo.com");
  // A body with `since` alone pushes nothing and only reads.
  const Answer page = a.json("POST", "/v1/sync", {{"since", 0}}, anaLaptop);
  EXPECT_EQ(page.body["changes"]["notes"].size(), 50u);
  EXPECT_TRUE(page.body["more"].get<bool>());

  const Pulled all = pullAll(a, anaLaptop);
  EXPECT_EQ(all.ids.size(), 120u);
  // The list and the set both hold 120 ids, so no note came twice across the pages.
  EXPECT_EQ(std::set<std::string>(all.ids.begin(), all.ids.end()).size(), 120u);
  for (const auto& id : all.ids) EXPECT_EQ(id.rfind("ana-", 0), 0u) << id;
  // A cursor from a database that lost changes (past its end) starts over.
  EXPECT_EQ(pullAll(a, anaLaptop, all.cursor + 1000).ids.size(), 120u);
  EXPECT_EQ(pullAll(a, a.login("bia@exemplo.com")).ids, std::vector<std::string>{"bia-1"});
}

TEST_P(SyncTest, TenThousandRecordsWithOneInvalidAreRefusedWhole) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  std::vector<ordered_json> notes;
  for (int i = 0; i < 10'000; ++i) notes.push_back(noteRecord("n-" + std::to_string(i), 1 + i));
  // The bad record sits in the middle, with thousands of valid ones before and after it.
  notes[6000]["book"] = 0;
  const Answer refused = push(token, notes);
  expectEnvelope(refused, 400, "invalid-changes");
  EXPECT_EQ(
      refused.body["error"]["message"].get<std::string>().rfind("Nota inválida no arquivo: ", 0),
      0u);
  // Read through a new login because a device is not sent its own changes: an empty pull with the
  // pushing token would prove nothing.
  EXPECT_TRUE(pullAll(a, a.login("ana@exemplo.com")).ids.empty());

  notes[6000]["book"] = 1;
  // Also shows that the refusal stored nothing: a note left over from the first push would tie
  // with its equal stamp here and lower the count.
  EXPECT_EQ(push(token, notes).body["accepted"], 10'000);
  EXPECT_EQ(pullAll(a, a.login("ana@exemplo.com")).ids.size(), 10'000u);
}

// A stamp more than a day after the server's clock would win every later merge: the whole push
// is refused with its message, and a day ahead exactly still goes.
TEST_P(SyncTest, APushStampedMoreThanADayAheadIsRefusedWhole) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  constexpr std::int64_t kDay = 86'400'000;
  // Nothing advances the clock in this test, so the limit is exact to the millisecond:
  // 1'800'086'400'000 is taken and 1'800'086'400'001 is refused.
  const std::int64_t now = TestServer::kStart;
  const struct {
    std::int64_t stamp;
    bool deleted;
    int status;
  } cases[] = {
      {now + kDay + 1, false, 422},
      {9'007'199'254'740'991, true, 422},  // a deletion that could never be undone
      {now + kDay, false, 200},
  };
  // The refused cases come first because they expect an empty account. The valid note "boa" goes
  // along in each push, and the last case counts 2 only if no earlier push stored it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stamp);
    const Answer answer =
        push(token, {noteRecord("boa", 10), noteRecord("n", c.stamp, "x", c.deleted)});
    if (c.status == 422) {
      expectEnvelope(answer, 422, "stamp-ahead");
      EXPECT_EQ(answer.body["error"]["message"],
                "O aparelho enviou alterações com data mais de 24 horas à frente do relógio do "
                "servidor. Confira a data e a hora deste aparelho.");
      EXPECT_TRUE(pullAll(a, a.login("ana@exemplo.com")).ids.empty());
    } else {
      EXPECT_EQ(answer.status, 200);
      EXPECT_EQ(answer.body["accepted"], 2);
    }
  }
}

// The reader follows its cursor while four writers commit in parallel. If a page's cursor moved
// past a change not yet committed, that id would never be delivered and the final count would fall
// short.
TEST_P(SyncTest, ConcurrentPushesLoseNothingAndAReaderSkipsNothing) {
  const Api a = api();
  a.signUp("ana@exemplo.com");
  constexpr int kWriters = 4, kBatches = 12, kPerBatch = 20;
  std::vector<std::string> tokens;
  // The reader has a login of its own, so none of the writers' notes are held back from it as its
  // own changes.
  for (int w = 0; w < kWriters; ++w) tokens.push_back(a.login("ana@exemplo.com"));
  const std::string reader = a.login("ana@exemplo.com");

  std::atomic<bool> writing = true;
  // `seen` and `cursor` need no lock: only the reader thread touches them until it is joined.
  std::set<std::string> seen;
  std::int64_t cursor = 0;
  std::thread readerThread([&] {
    while (writing) {
      const Answer page = a.json("POST", "/v1/sync", {{"since", cursor}}, reader);
      // A failed read keeps the cursor where it was and asks again from there.
      if (page.status != 200) continue;
      for (const auto& n : page.body["changes"]["notes"]) seen.insert(n["id"]);
      cursor = page.body["cursor"];
    }
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w)
    writers.emplace_back([&, w] {
      for (int b = 0; b < kBatches; ++b) {
        std::vector<ordered_json> notes;
        for (int i = 0; i < kPerBatch; ++i)
          notes.push_back(noteRecord(
              "w" + std::to_string(w) + "-" + std::to_string(b) + "-" + std::to_string(i), 1000));
        // Ids are unique to writer, batch and position, so the shared stamp of 1000 causes no ties
        // and all 20 are accepted.
        EXPECT_EQ(push(tokens[w], notes).body["accepted"], kPerBatch);
      }
    });
  for (auto& t : writers) t.join();
  // Cleared after the writers are joined, and the reader is joined before this thread uses its set
  // and cursor.
  writing = false;
  readerThread.join();
  // Picks up what the reader had not reached yet. It starts from the reader's cursor, since a pull
  // from 0 would hide a skipped change.
  for (const auto& id : pullAll(a, reader, cursor).ids) seen.insert(id);
  // 4 writers × 12 batches × 20 notes = 960 distinct ids.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kBatches * kPerBatch));
}

}  // namespace
}  // namespace kalamo::testing
