// Attachments and the profile photo on both engines, and the pack list with its downloads.

#include <netinet/in.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <thread>

#include "server/server_fixture.h"
#include "server/sql.h"
#include "support/fixture_packs.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// The generator's sequence is fixed by the C++ standard, so the same length and seed give the same
// bytes on every run and platform. Each draw keeps only its low eight bits, so zero bytes and
// invalid UTF-8 turn up, and a body handled as text somewhere on the way would not compare equal.
std::string randomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng());
  return out;
}

// Sent with the photos as well, so a content type the server later reports for one cannot have
// come from the upload's header.
constexpr const char* kBinary = "application/octet-stream";

class FilesTest : public ServerTest {};
KALAMO_ON_BOTH_ENGINES(FilesTest);

TEST_P(FilesTest, AttachmentsAreKeptPerUserWithinTheirLimit) {
  const Api a = api();
  const auto [ana, anaId] = a.signUp("ana@exemplo.com");
  const auto [bia, biaId] = a.signUp("bia@exemplo.com");
  const std::string photo = randomBytes(700'000, 1);  // several chunks, the last one partial

  EXPECT_EQ(a.call("PUT", "/v1/attachments/foto-001", photo, ana, kBinary).status, 204);
  const Answer back = a.call("GET", "/v1/attachments/foto-001", {}, ana);
  EXPECT_EQ(back.status, 200);
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both 700,000-byte strings on a
  // mismatch.
  EXPECT_TRUE(back.raw == photo);
  // The id exists, but under Ana's account; Bia gets a 404 just as for an id nobody has used.
  expectEnvelope(a.call("GET", "/v1/attachments/foto-001", {}, bia), 404, "not-found");
  expectEnvelope(a.call("GET", "/v1/attachments/nada-aqui", {}, ana), 404);

  // Bia's file of the same id is hers alone.
  EXPECT_EQ(a.call("PUT", "/v1/attachments/foto-001", "GIF89a", bia, kBinary).status, 204);
  EXPECT_TRUE(a.call("GET", "/v1/attachments/foto-001", {}, ana).raw == photo);

  // Over the limit: refused, and the stored file stays as it was.
  const std::string tooBig(15 * 1024 * 1024 + 1, 'x');
  expectEnvelope(a.call("PUT", "/v1/attachments/foto-001", tooBig, ana, kBinary), 413, "too-large");
  EXPECT_TRUE(a.call("GET", "/v1/attachments/foto-001", {}, ana).raw == photo);
  expectEnvelope(a.call("PUT", "/v1/attachments/abc", "x", ana, kBinary), 400);  // id too short

  // Exactly at the limit is fine, and replaces the old bytes.
  const std::string largest = randomBytes(15 * 1024 * 1024, 2);
  EXPECT_EQ(a.call("PUT", "/v1/attachments/foto-001", largest, ana, kBinary).status, 204);
  EXPECT_TRUE(a.call("GET", "/v1/attachments/foto-001", {}, ana).raw == largest);
  // A zero-length body is a valid attachment too, not a missing one.
  EXPECT_EQ(a.call("PUT", "/v1/attachments/vazio-1", "", ana, kBinary).status, 204);
  EXPECT_EQ(a.call("GET", "/v1/attachments/vazio-1", {}, ana).raw, "");

  // The attachment's tombstone takes its bytes away.
  ordered_json gone = {{"id", "foto-001"},
                       {"kind", "image"},
                       {"mime", "image/png"},
                       {"name", "f.png"},
                       {"size", 1},
                       {"durationMs", nullptr},
                       {"sha256", std::string(64, 'a')},
                       {"createdAt", 1},
                       {"updatedAt", 5},
                       {"deletedAt", 5}};
  // The record's size of 1 and its made-up hash do not match the 15 MB stored, so the removal has
  // to go by id and account. Bia's file of the same id must survive it.
  ASSERT_EQ(a.json("POST", "/v1/sync", syncBody(0, changeSet({}, {gone})), ana).status, 200);
  expectEnvelope(a.call("GET", "/v1/attachments/foto-001", {}, ana), 404);
  EXPECT_EQ(a.call("GET", "/v1/attachments/foto-001", {}, bia).raw, "GIF89a");
}

// Counts the chunks of all accounts and blobs together, over a connection of its own, so the
// numbers expected by the callers are totals for the whole database.
std::int64_t chunkCount(const std::string& databaseUrl) {
  return server::openDatabase(databaseUrl)->acquire()->scalar("SELECT count(*) FROM blob_chunks");
}

// Polls until the database holds `expected` chunks (true) or a generous bound passes.
bool chunksBecome(const std::string& databaseUrl, std::int64_t expected) {
  // 3000 tries with 10 ms between them give at least 30 seconds. The count is checked before the
  // first sleep, so a number that is already there returns at once, and it must match exactly:
  // more or fewer chunks keep the loop going.
  for (int i = 0; i < 3000; ++i) {
    if (chunkCount(databaseUrl) == expected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class UploadSweepTest : public ServerTest {
 protected:
  // A sweep every 20 ms lets many of them run within the time chunksBecome is ready to wait.
  std::function<void(server::ServerOptions&)> tweak() override {
    return [](server::ServerOptions& o) { o.uploadSweepMs = 20; };
  }
};
KALAMO_ON_BOTH_ENGINES(UploadSweepTest);

TEST_P(UploadSweepTest, ChunksWithoutAFinishedUploadGoWhileTheServerRuns) {
  const Api a = api();
  const std::string ana = a.signUp("ana@exemplo.com").first;
  const std::string photo = randomBytes(600'000, 3);  // three chunks
  ASSERT_EQ(a.call("PUT", "/v1/attachments/foto-001", photo, ana, kBinary).status, 204);
  ASSERT_EQ(chunkCount(databaseUrl()), 3);

  // What a killed instance leaves: an upload that stopped moving, and chunks nobody names.
  {
    const auto db = server::openDatabase(databaseUrl());
    auto c = db->acquire();
    // Only 'morto' gets a row in uploads, last active at the server's starting time, so it still
    // looks like an upload under way. The chunks of 'orfao' below have no such row and need no
    // clock change to be swept.
    c->query("INSERT INTO uploads (blob_id, started_at, active_at) VALUES ('morto', $1, $1)",
             {TestServer::kStart});
    for (const char* blob : {"morto", "orfao"})
      for (std::int64_t n = 0; n < 2; ++n)
        c->query("INSERT INTO blob_chunks (blob_id, n, bytes) VALUES ($1, $2, $3)",
                 {std::string(blob), n, server::Bytes{"xyz"}});
  }
  // A client gone in the middle of its upload.
  {
    // A bare socket, because an HTTP client would send the whole body it announced.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(server_->port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The header promises 2,000,000 bytes and only 700,000 follow, which leaves the server waiting
    // in the middle of the body until the socket is closed.
    const std::string head =
        "PUT /v1/attachments/foto-002 HTTP/1.1\r\nHost: x\r\nAuthorization: "
        "Bearer " +
        ana + "\r\nContent-Length: 2000000\r\n\r\n";
    const std::string part = head + randomBytes(700'000, 4);
    // With MSG_NOSIGNAL a connection the server has already closed makes send fail, instead of
    // raising SIGPIPE and ending the whole test process.
    ASSERT_EQ(::send(fd, part.data(), part.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(part.size()));
    // The orphans go with the next sweep, and the upload's first two chunks are in.
    ASSERT_TRUE(chunksBecome(databaseUrl(), 3 + 2 + 2));
    ::close(fd);
  }
  // The lost client's chunks go at once; the dead upload once it has been still for long
  // enough. The finished attachment keeps its three.
  EXPECT_TRUE(chunksBecome(databaseUrl(), 3 + 2));
  // Moves the server's clock eleven minutes on without waiting for them; 'morto' has then been
  // still since the start, and its two chunks may go.
  server_->advance(11 * 60'000);
  EXPECT_TRUE(chunksBecome(databaseUrl(), 3));
  EXPECT_TRUE(a.call("GET", "/v1/attachments/foto-001", {}, ana).raw == photo);
}

TEST_P(FilesTest, RacingUploadsOfOneAttachmentOnTwoInstancesLeaveOnlyTheWinnersChunks) {
  // The two servers share nothing but the database, so the uploads have to be kept apart there; a
  // lock inside one server would not be enough.
  const TestServer second(databaseUrl());
  const Api a = api(), b = second.api();
  const std::string ana = a.signUp("ana@exemplo.com").first;
  std::vector<std::string> versions;
  // Sizes run from 300,000 to 311,000 bytes with seeds 10 to 21: no two versions are alike, yet
  // each fills two chunks, so the final count is the same whichever wins.
  for (unsigned i = 0; i < 12; ++i) versions.push_back(randomBytes(300'000 + i * 1000, 10 + i));
  std::vector<std::thread> uploads;
  for (std::size_t i = 0; i < versions.size(); ++i)
    uploads.emplace_back([&, i] {
      // Odd versions go through one server and even ones through the other, six each. Those that
      // lose the race must still be answered 204.
      const Api& via = i % 2 ? a : b;
      EXPECT_EQ(via.call("PUT", "/v1/attachments/foto-001", versions[i], ana, kBinary).status, 204);
    });
  for (auto& t : uploads) t.join();
  const std::string stored = a.call("GET", "/v1/attachments/foto-001", {}, ana).raw;
  // The stored bytes must be one version whole; chunks mixed from two uploads would match none.
  EXPECT_NE(std::find(versions.begin(), versions.end(), stored), versions.end());
  EXPECT_EQ(chunkCount(databaseUrl()), 2);  // 300 KB and a little: two chunks, nothing else
}

TEST_P(FilesTest, TheProfilePhotoIsAnImageOfLimitedSize) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  expectEnvelope(a.call("GET", "/v1/me/avatar", {}, token), 404);
  // Only the eight-byte PNG signature is real and the rest is noise, so the photo is accepted by
  // its first bytes, without being decoded.
  const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + randomBytes(5000, 3);

  const Answer set = a.call("PUT", "/v1/me/avatar", png, token, kBinary);
  ASSERT_EQ(set.status, 200) << set.raw;
  EXPECT_EQ(set.body["user"]["avatarUpdatedAt"], TestServer::kStart);
  const Answer photo = a.call("GET", "/v1/me/avatar", {}, token);
  EXPECT_TRUE(photo.raw == png);
  EXPECT_EQ(photo.header("Content-Type"), "image/png");

  expectEnvelope(a.call("PUT", "/v1/me/avatar", "texto qualquer", token, kBinary), 415);
  // The body opens with a GIF signature and is 2,097,158 bytes long, so it is the size that gets
  // it refused, not the format.
  expectEnvelope(
      a.call("PUT", "/v1/me/avatar", "GIF89a" + std::string(2 * 1024 * 1024, 'x'), token, kBinary),
      413);
  EXPECT_TRUE(a.call("GET", "/v1/me/avatar", {}, token).raw == png);

  const Answer removed = a.call("DELETE", "/v1/me/avatar", {}, token);
  EXPECT_TRUE(removed.body["user"]["avatarUpdatedAt"].is_null());
  expectEnvelope(a.call("GET", "/v1/me/avatar", {}, token), 404);
}

// Gives lower-case hex, the form the pack list is compared with. The buffer holds 65 characters:
// two for each of the 32 digest bytes and the terminating zero that sodium_bin2hex writes.
std::string sha256Of(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  char hex[sizeof digest * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
  return hex;
}

// The stream-buffer iterator skips no whitespace and binary mode translates nothing, so the bytes
// are exactly those on disk. A file that cannot be opened gives an empty string.
std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(PackListTest, PacksAreDescribedFromTheirFilesAndDownloadedWhole) {
  TempDir packs;
  writeLivrePack(packs.path());
  writeHymnalPack(packs.path());
  writeBookPack(packs.path());
  std::ofstream(packs / "notas.db") << "isto não é um pacote";
  // A real pack under a name with a space: its contents are fine, but it must be neither listed
  // nor served.
  std::filesystem::copy_file(packs / "livre.db", packs / "nome errado.db");
  TempDir data;
  TestServer server("sqlite:" + (data / "s.db").string(),
                    [&](server::ServerOptions& o) { o.packsDir = packs.path(); });
  const Api a = server.api();

  const Answer list = a.call("GET", "/v1/packs");
  ASSERT_EQ(list.status, 200) << list.raw;
  std::map<std::string, json> byId;
  for (const auto& p : list.body["packs"]) byId[p["id"]] = p;
  ASSERT_EQ(byId.size(), 3u) << list.raw;
  const json& bible = byId.at("livre");
  EXPECT_EQ(bible["kind"], "bible");
  EXPECT_EQ(bible["lang"], "pt");
  EXPECT_TRUE(bible["name"].is_string());
  EXPECT_TRUE(bible["crossReferences"].is_boolean());
  // The id is also the file's name without ".db", which ties each entry to its file and its
  // download address.
  for (const auto& [id, p] : byId) {
    const std::string bytes = fileBytes(packs / (id + ".db"));
    EXPECT_EQ(p["sizeBytes"], bytes.size()) << id;
    EXPECT_EQ(p["sha256"], sha256Of(bytes)) << id;
    const Answer download = a.call("GET", "/v1/packs/" + id + ".db");
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.header("Content-Length"), std::to_string(bytes.size()));
    EXPECT_TRUE(download.raw == bytes) << id;
  }
  EXPECT_EQ(byId.at("hinos")["kind"], "hymnal");
  EXPECT_EQ(byId.at("catecismo")["kind"], "book");
  EXPECT_EQ(byId.at("catecismo")["author"], "Assembleia de Westminster");
  EXPECT_EQ(byId.at("catecismo")["lang"], "pt");

  // In turn: a file that is no pack, a missing one, an encoded slash that would climb out of the
  // directory, the badly named copy, and an id without its extension.
  for (const char* path : {"/v1/packs/notas.db", "/v1/packs/nada.db", "/v1/packs/..%2Fs.db",
                           "/v1/packs/nome%20errado.db", "/v1/packs/livre"})
    expectEnvelope(a.call("GET", path), 404);

  // A changed file is described again.
  std::ofstream(packs / "livre.db", std::ios::app) << std::string(4096, '\0');
  // The 4096 added bytes change the file's hash, so a description kept from the first request
  // would no longer match.
  const Answer again = a.call("GET", "/v1/packs");
  for (const auto& p : again.body["packs"]) {
    if (p["id"] == "livre") {
      EXPECT_EQ(p["sha256"], sha256Of(fileBytes(packs / "livre.db")));
    }
  }
}

}  // namespace
}  // namespace kalamo::testing
