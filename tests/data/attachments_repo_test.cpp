/*
 * Exercises the attachments table through its repository: adding, replacing, tombstoning, marking
 * as uploaded, finding links in notes and purging. Each test gets its own database, a clock that
 * moves when told to, and predictable random bytes, so ids and stamps can be compared exactly.
 * Results are read back through the repository and, where tombstones or upload stamps matter, from
 * the raw rows. Tests that depend on age or order advance the clock between writes.
 */
#include "data/repos/attachments_repo.h"

#include <gtest/gtest.h>

#include "data/attachment_limit.h"
#include "data/support.h"
#include "store_checks.h"

namespace kalamo::data {
namespace {

using testing::ManualClock;
using testing::tableRows;
using testing::UserDb;
using testing::validationMessage;

constexpr std::int64_t kHour = 3'600'000;
constexpr std::int64_t kDay = 24 * kHour;

// Random bytes 0, 1, 2, ... continuing across calls, so ids are predictable and distinct.
RandomBytes countingBytes() {
  // The counter sits behind a shared pointer because a std::function may be copied; with a plain
  // captured value, copies would each restart at 0 and repeat ids. It wraps after 255, far beyond
  // what one test draws.
  auto next = std::make_shared<std::uint8_t>(0);
  return [next](std::span<std::uint8_t> out) {
    for (auto& b : out) b = (*next)++;
  };
}

// The fields are id, type, name, size, duration and hash. The repository sees no file bytes here,
// so the hash can be any text.
AttachmentInput image(std::optional<std::string> id = std::nullopt, std::string name = "foto.png") {
  return {std::move(id), "image/png", std::move(name), 2048, std::nullopt, "ab12"};
}

class AttachmentsRepoTest : public ::testing::Test {
 protected:
  // Members are built in this order, and the repository's initializer uses the database and the
  // clock, so both must stay above it.
  UserDb db;
  ManualClock clock;
  AttachmentsRepo repo{db.client(), clock.clock(), countingBytes()};

  // Includes tombstoned rows, which get() and all() hide. The index-based checks below depend on
  // the rows coming in id order.
  nlohmann::json rows() { return tableRows(db.client(), "attachments"); }
  void note(const std::string& body, bool deleted = false) {
    // Static, so note ids stay distinct across calls and tests.
    static int n = 0;
    db.client().run(
        "INSERT INTO notes (id, book, chapter, verse_start, verse_end, body, created_at, "
        "updated_at, deleted_at) VALUES (?, 1, 1, 1, 1, ?, 0, 0, ?)",
        {"note-" + std::to_string(++n), body,
         deleted ? std::optional<std::int64_t>(1) : std::nullopt});
  }
};

TEST_F(AttachmentsRepoTest, AddMakesIdsNamesAndStamps) {
  const auto first = repo.add(image(std::nullopt, "  "));
  // The first sixteen bytes, 0 to 15, become "a" to "p". The next add draws 16 to 31, which gives
  // "q" to "z" and then "0" to "5".
  EXPECT_EQ(first.id, "abcdefghijklmnop");
  EXPECT_EQ(first.kind, "image");
  // A name that is blank after trimming is replaced by a default for the kind; the audio with an
  // empty name below gets its own.
  EXPECT_EQ(first.name, "Imagem");
  EXPECT_EQ(first.createdAt, clock.now());
  EXPECT_EQ(first.updatedAt, clock.now());

  const auto audio = repo.add({std::nullopt, "audio/webm", " culto.webm ", 10, 61000, "cd34"});
  EXPECT_EQ(audio.id, "qrstuvwxyz012345");
  EXPECT_EQ(audio.kind, "audio");
  EXPECT_EQ(audio.name, "culto.webm");
  EXPECT_EQ(audio.durationMs, 61000);
  EXPECT_EQ(repo.add({std::nullopt, "audio/ogg", "", 1, std::nullopt, "x"}).name, "Áudio");

  EXPECT_EQ(repo.get(first.id), first);
  EXPECT_EQ(repo.get(audio.id), audio);
  const nlohmann::json j = first;
  // A missing duration is written as an explicit null, so the key is still there for readers.
  EXPECT_TRUE(j.at("durationMs").is_null());
  EXPECT_EQ(j.at("createdAt"), clock.now());
}

TEST_F(AttachmentsRepoTest, AddReplacesARowWithTheSameIdAndClearsItsMarkers) {
  repo.add(image("foto01"));
  // Sets both the upload and the deletion marker, so that the second add has something to clear.
  repo.markUploaded("foto01");
  ASSERT_TRUE(repo.remove("foto01"));
  clock.advance(10);
  repo.add(image("foto01", "nova.png"));
  const auto all = rows();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0]["name"], "nova.png");
  EXPECT_TRUE(all[0]["deleted_at"].is_null());
  EXPECT_TRUE(all[0]["uploaded_at"].is_null());
  // The replacement counts as a new file: its creation time is that of the second add, not of the
  // row it took over.
  EXPECT_EQ(all[0]["created_at"], clock.now());
}

TEST_F(AttachmentsRepoTest, RefusedAddsLeaveNothingBehind) {
  struct Case {
    AttachmentInput input;
    std::string message;
  } cases[] = {
      {{std::nullopt, "application/pdf", "a.pdf", 10, std::nullopt, "x"},
       "Só imagens e áudios podem ser anexados."},
      {{std::nullopt, "", "a", 10, std::nullopt, "x"}, "Só imagens e áudios podem ser anexados."},
      {{std::nullopt, "image/jpeg", "a.jpg", 16'000'000, std::nullopt, "x"},
       "O arquivo tem 15.3 MB; o limite é 15 MB."},
      {{std::nullopt, "image/jpeg", "a.jpg", -1, std::nullopt, "x"},
       "Tamanho de arquivo inválido: -1"},
      {{"../../etc", "image/jpeg", "a.jpg", 1, std::nullopt, "x"},
       "Identificador de anexo inválido: ../../etc"},
  };
  // Each case fails on one rule: type, size above the limit, negative size or id. The empty table
  // afterwards shows that the checks come before the insert.
  for (const auto& c : cases) EXPECT_EQ(validationMessage([&] { repo.add(c.input); }), c.message);
  EXPECT_TRUE(rows().empty());
  // The limit itself is allowed.
  EXPECT_NO_THROW(
      repo.add({std::nullopt, "image/jpeg", "a.jpg", kAttachmentMaxBytes, std::nullopt, "x"}));
}

TEST_F(AttachmentsRepoTest, GetAllAndRemove) {
  repo.add(image("older1"));
  // Separates the creation times, so that newest first has one possible answer.
  clock.advance(1);
  repo.add(image("newer1"));
  // A malformed id is answered like an unknown one, while add refuses it with an error.
  EXPECT_EQ(repo.get("bad id"), std::nullopt);
  EXPECT_EQ(repo.get("nothere"), std::nullopt);
  const auto all = repo.all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].id, "newer1");
  EXPECT_TRUE(repo.remove("newer1"));
  // The row still exists as a tombstone, so false means that nothing live was left to remove.
  EXPECT_FALSE(repo.remove("newer1"));
  EXPECT_EQ(repo.get("newer1"), std::nullopt);
  EXPECT_EQ(repo.all().size(), 1u);
  const auto tomb = rows()[0];
  EXPECT_EQ(tomb["id"], "newer1");
  EXPECT_EQ(tomb["deleted_at"], tomb["updated_at"]);
}

TEST_F(AttachmentsRepoTest, ReferencesAreExactLinkTargets) {
  // This id and the next differ just where a LIKE pattern would treat "_" as any character, so a
  // loose search would report both as linked.
  repo.add(image("ab_cde"));
  repo.add(image("abXcde"));
  repo.add(image("ABCDEF"));
  repo.add(image("gone01"));
  note("Veja ![foto](anexo:abXcde) e [áudio](anexo:abcdef).");
  note("[x](anexo:gone01)", /*deleted=*/true);
  EXPECT_TRUE(repo.isReferenced("abXcde"));
  EXPECT_FALSE(repo.isReferenced("ab_cde"));  // "_" is not a wildcard
  EXPECT_FALSE(repo.isReferenced("ABCDEF"));  // ids are case-sensitive
  EXPECT_FALSE(repo.isReferenced("gone01"));  // only live notes count
  EXPECT_FALSE(repo.isReferenced("abXcd"));   // the whole id up to ")"
}

TEST_F(AttachmentsRepoTest, SyncStateAndUnconfirmed) {
  // The ids run against the order of creation, so sorting by id instead of time would fail below.
  repo.add(image("zzz111"));
  clock.advance(1);
  repo.add(image("aaa222"));
  clock.advance(1);
  repo.add(image("mmm333"));
  repo.add(image("del444"));
  repo.remove("del444");
  note("![](anexo:aaa222)");
  clock.advance(5);
  repo.markUploaded("zzz111");
  repo.markUploaded("del444");  // tombstoned rows are marked too

  const auto state = repo.syncState();
  ASSERT_EQ(state.live.size(), 3u);
  EXPECT_EQ(state.live[0].record.id, "zzz111");  // oldest first
  EXPECT_TRUE(state.live[0].uploaded);
  EXPECT_FALSE(state.live[0].referenced);
  EXPECT_EQ(state.live[1].record.id, "aaa222");
  EXPECT_FALSE(state.live[1].uploaded);
  EXPECT_TRUE(state.live[1].referenced);
  EXPECT_EQ(state.deleted, std::vector<std::string>{"del444"});
  // In id order del444 comes second, after aaa222.
  EXPECT_EQ(rows()[1]["uploaded_at"], clock.now());  // del444

  const nlohmann::json j = state;
  EXPECT_EQ(j["live"][1]["referenced"], true);
  EXPECT_EQ(j["live"][1]["id"], "aaa222");
  EXPECT_EQ(j["deleted"], nlohmann::json::array({"del444"}));

  std::vector<std::string> ids;
  for (const auto& a : repo.unconfirmed()) ids.push_back(a.id);
  // Neither zzz111, already uploaded, nor del444, deleted, is listed; the rest come oldest first.
  EXPECT_EQ(ids, (std::vector<std::string>{"aaa222", "mmm333"}));
}

TEST_F(AttachmentsRepoTest, MarkUploadedBumpsOnlyWhenAsked) {
  const auto a = repo.add(image("file01"));
  clock.advance(10);
  repo.markUploaded("file01");
  // Confirming an upload does not count as a change to the attachment unless the caller asks for
  // it.
  EXPECT_EQ(repo.get("file01")->updatedAt, a.updatedAt);
  clock.advance(10);
  repo.markUploaded("file01", /*bump=*/true);
  EXPECT_EQ(repo.get("file01")->updatedAt, clock.now());
  EXPECT_EQ(rows()[0]["uploaded_at"], clock.now());
}

TEST_F(AttachmentsRepoTest, PurgeOrphansSparesRecentAndLinkedFiles) {
  repo.add(image("old001"));  // two days old, unlinked: purged
  repo.add(image("old002"));  // two days old, linked: kept
  repo.add(image("old003"));  // created two days ago, changed two hours ago: kept
  note("![](anexo:old002)");
  // Timeline: old003 is bumped at hour 47, new001 is added at hour 48 and the purge runs at hour
  // 49. By last change, old001 is then 49 hours old, old003 two hours and new001 one.
  clock.advance(2 * kDay - kHour);
  repo.markUploaded("old003", /*bump=*/true);
  clock.advance(kHour);
  repo.add(image("new001"));  // created now: kept
  clock.advance(kHour);

  EXPECT_EQ(repo.purgeOrphans(), std::vector<std::string>{"old001"});
  EXPECT_EQ(repo.get("old001"), std::nullopt);
  EXPECT_EQ(repo.all().size(), 3u);
  // A purged attachment is not reported again.
  EXPECT_TRUE(repo.purgeOrphans().empty());
  // With a limit of half an hour, the ages of one and two hours are enough to purge; old002
  // survives because its note still links to it.
  EXPECT_EQ(repo.purgeOrphans(kHour / 2), (std::vector<std::string>{"new001", "old003"}));
}

TEST(AttachmentInputJson, ReadsAndRefuses) {
  const auto in =
      nlohmann::json::parse(
          R"({"mime":"audio/mp4","name":"voz","size":10,"durationMs":1500.4,"sha256":"ff"})")
          .get<AttachmentInput>();
  EXPECT_EQ(in.id, std::nullopt);
  // Fractional milliseconds are accepted and become a whole number.
  EXPECT_EQ(in.durationMs, 1500);
  // A size of the wrong JSON type is refused while reading, with the same wording that add uses
  // for a negative size.
  EXPECT_EQ(testing::validationMessage([] {
              (void)nlohmann::json::parse(R"({"mime":"image/png","size":"grande"})")
                  .get<AttachmentInput>();
            }),
            "Tamanho de arquivo inválido: grande");
}

}  // namespace
}  // namespace kalamo::data
