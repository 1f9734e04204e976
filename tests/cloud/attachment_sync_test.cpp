// Attachment files between two devices through the real server: upload after the note that uses
// them syncs, download checked against the record's size and SHA-256, the 30-minute pause for a
// file the server does not hold yet, the on-demand fetch, removal everywhere, and a 401 in the
// middle of a pass.

#include <atomic>
#include <random>

#include "api/base64.h"
#include "cloud/attachment_transfer.h"
#include "cloud/sync_server_error.h"
#include "cloud_fixture.h"
#include "data/attachments/sha256_hex.h"
#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;
using nlohmann::ordered_json;

constexpr const char* kBinary = "application/octet-stream";

std::string pngBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out = "\x89PNG\r\n\x1a\n";
  while (out.size() < n) out.push_back(static_cast<char>(rng()));
  return out;
}

// Attaches `bytes` on the device and writes a note that shows it; returns the attachment id.
std::string attachToNote(Device& d, const std::string& bytes, const std::string& name) {
  const json a = d.ok(
      "attachFile", {{{"name", name}, {"mime", "image/png"}, {"data", api::encodeBase64(bytes)}}});
  const std::string id = a["id"];
  d.note("Foto ![" + name + "](anexo:" + id + ")");
  return id;
}

std::optional<std::string> blobOn(Device& d, const std::string& id) {
  const json blob = d.ok("attachments.getBlob", {id});
  if (blob.is_null()) return std::nullopt;
  return api::decodeBase64(blob["data"].get<std::string>());
}

class AttachmentSyncTest : public CloudTest {};

TEST_F(AttachmentSyncTest, APhotoReachesTheOtherDeviceAndItsRemovalToo) {
  Device a;
  const std::string photo = pngBytes(300'000, 1);
  const std::string id = attachToNote(a, photo, "culto.png");
  a.ok("attachFile", {{{"name", "solta.png"}, {"data", api::encodeBase64(pngBytes(100, 2))}}});
  a.signIn("ana@exemplo.com", true);

  // Attached offline: sent with the first run, uploaded by its pass; the one no note uses stays.
  const json first = a.ok("cloud.syncNow");
  EXPECT_EQ(first["attachments"], (json{{"uploaded", 1}, {"downloaded", 0}, {"pending", 0}}));
  // The upload stamped the record anew, and that record travels on the next run, with the
  // unused one, which goes every run until its bytes are confirmed on the server.
  EXPECT_EQ(a.ok("cloud.syncNow")["sent"], 2);

  Device b;
  b.signIn("ana@exemplo.com", false);
  const json got = b.ok("cloud.syncNow");
  EXPECT_EQ(got["attachments"]["downloaded"], 1);
  EXPECT_EQ(blobOn(b, id), photo);

  a.ok("removeAttachment", {id});
  a.ok("cloud.syncNow");
  b.ok("cloud.syncNow");
  EXPECT_EQ(blobOn(b, id), std::nullopt);
}

TEST_F(AttachmentSyncTest, BytesThatDoNotMatchTheRecordAreNeverStored) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  const std::string photo = pngBytes(50'000, 3);
  const std::string id = attachToNote(a, photo, "igreja.png");
  a.ok("cloud.syncNow");
  a.ok("cloud.syncNow");
  const std::string token = api().login("ana@exemplo.com");

  Device b;
  b.signIn("ana@exemplo.com", false);
  std::string otherDigest = photo;
  otherDigest[100] ^= 0x5a;
  const struct {
    const char* what;
    std::string served;
  } cases[] = {{"one byte short", photo.substr(0, photo.size() - 1)},
               {"same size, another digest", otherDigest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(api().call("PUT", "/v1/attachments/" + id, c.served, token, kBinary).status, 204);
    EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["pending"], 1);
    EXPECT_EQ(blobOn(b, id), std::nullopt);
    EXPECT_TRUE(b.ok("cloud.fetchAttachment", {id}).is_null());
  }
  ASSERT_EQ(api().call("PUT", "/v1/attachments/" + id, photo, token, kBinary).status, 204);
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["downloaded"], 1);
  EXPECT_EQ(blobOn(b, id), photo);
}

TEST_F(AttachmentSyncTest, AFileNotOnTheServerYetIsAskedForAgainAfterHalfAnHourOrANewRecord) {
  auto now = std::make_shared<std::atomic<std::int64_t>>(data::systemNowMs());
  api::CloudOptions options = manualSync();
  options.clock = [now] { return now->load(); };
  Device b(options);
  b.signIn("ana@exemplo.com", true);
  const std::string token = api().login("ana@exemplo.com");

  // Two records whose uploader has not sent the bytes yet.
  const std::string bytes = pngBytes(4000, 4);
  const auto record = [&](const std::string& id, std::int64_t stamp) {
    return ordered_json{{"id", id},
                        {"kind", "image"},
                        {"mime", "image/png"},
                        {"name", id + ".png"},
                        {"size", bytes.size()},
                        {"durationMs", nullptr},
                        {"sha256", data::sha256Hex(bytes)},
                        {"createdAt", stamp},
                        {"updatedAt", stamp},
                        {"deletedAt", nullptr}};
  };
  const auto push = [&](const std::vector<ordered_json>& records) {
    ASSERT_EQ(api().json("POST", "/v1/sync", syncBody(0, changeSet({}, records)), token).status,
              200);
  };
  // Stamped now: records older than a day that no note uses are purged as orphans.
  const std::int64_t t = data::systemNowMs();
  push({record("espera-1", t), record("espera-2", t)});
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["pending"], 2);

  for (const char* id : {"espera-1", "espera-2"})
    ASSERT_EQ(api().call("PUT", std::string("/v1/attachments/") + id, bytes, token, kBinary).status,
              204);
  // Paused: not asked for, though the server has them now.
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"],
            (json{{"uploaded", 0}, {"downloaded", 0}, {"pending", 2}}));
  // The on-demand fetch is not paused.
  const json shown = b.ok("cloud.fetchAttachment", {"espera-2"});
  EXPECT_EQ(api::decodeBase64(shown["data"].get<std::string>()), bytes);

  // A new version of the record is asked for at once.
  push({record("espera-1", t + 1)});
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["downloaded"], 1);
  EXPECT_EQ(blobOn(b, "espera-1"), bytes);

  // espera-2 is held (the on-demand fetch stored it) and so needs nothing more; a third record
  // without bytes waits the whole half hour.
  push({record("espera-3", t)});
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["pending"], 1);
  ASSERT_EQ(api().call("PUT", "/v1/attachments/espera-3", bytes, token, kBinary).status, 204);
  *now += cloud::kMissingPauseMs - 1000;
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["pending"], 1);
  *now += 2000;
  EXPECT_EQ(b.ok("cloud.syncNow")["attachments"]["downloaded"], 1);
}

TEST_F(AttachmentSyncTest, A401StopsThePassWhetherUploadingOrDownloading) {
  TempDir dir;
  data::BlobStore blobs(dir.path());
  const std::string bytes = pngBytes(500, 5);
  blobs.putBlob("subir-1", bytes, "image/png", false);
  data::Attachment up{
      "subir-1", "image", "image/png", "a.png", 500, std::nullopt, data::sha256Hex(bytes), 1, 1};
  data::Attachment down = up;
  down.id = "descer-1";

  cloud::CloudSession expired;
  expired.server = address_;
  expired.token = "nao-vale";
  cloud::MissingPause pause;
  const struct {
    const char* what;
    data::Attachment record;
  } cases[] = {{"upload", up}, {"download", down}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    bool marked = false;
    cloud::TransferDeps deps;
    deps.state = [&] { return data::AttachmentSyncState{{{c.record, false, true}}, {}}; };
    deps.blobs = &blobs;
    deps.markInDatabase = [&](const std::string&, bool) { marked = true; };
    deps.pause = &pause;
    deps.now = [] { return std::int64_t{1000}; };
    try {
      cloud::transferAttachments(expired, deps);
      ADD_FAILURE() << "the pass went on";
    } catch (const cloud::SyncServerError& e) {
      EXPECT_EQ(e.status(), 401);
      EXPECT_EQ(e.code(), "unauthorized");
    }
    EXPECT_FALSE(marked);
  }
  EXPECT_FALSE(blobs.isUploaded("subir-1"));
  EXPECT_FALSE(blobs.has("descer-1"));
}

}  // namespace
}  // namespace kalamo::testing
