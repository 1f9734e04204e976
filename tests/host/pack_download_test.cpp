// download_pack against a real HTTP server on 127.0.0.1.

#include "host/pack_download.h"

#include <gtest/gtest.h>

#include "host/databases.h"
#include "host/pack_store.h"
#include "host_fixture.h"
#include "pack_server.h"
#include "support/hostile_server.h"

namespace kalamo::host {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::sha256_of;
using testing::write_file;

// The address is judged as written: scheme and loopback host must be in lower case, with nothing
// in front. Over plain HTTP the host must be followed by a slash, or by a port and then a slash,
// so a bare host is refused, as is a longer name that merely starts with a loopback one.
TEST(DownloadAddress, HttpsAnywherePlainHttpOnlyToTheLoopbackHost) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://packs.kalamo.app/v1/packs/nvi.db", true},
      {"https://127.0.0.1/x.db", true},
      {"http://127.0.0.1:8080/v1/packs/nvi.db", true},
      {"http://127.0.0.1/nvi.db", true},
      {"http://localhost:17493/a", true},
      {"http://localhost/a", true},
      {"http://localhost", false},
      {"http://127.0.0.1", false},
      {"http://localhost.evil.com/a", false},
      {"http://127.0.0.1.nip.io/a", false},
      {"http://127.0.0.2/a", false},
      {"http://example.com/nvi.db", false},
      {"http://LOCALHOST/a", false},
      {"HTTPS://packs.kalamo.app/a", false},
      {"Http://localhost/a", false},
      {" https://packs.kalamo.app/a", false},
      {"ftp://localhost/a", false},
      {"file:///etc/passwd", false},
      {"", false},
      // The host must really be the loopback one, not a user name in front of another host.
      {"http://localhost:x@example.com/a", false},
      {"http://127.0.0.1:80@example.com/a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_allowed_download_url(c.url), c.allowed) << c.url;
}

// A matching prefix is not enough in either direction, and an empty digest does not match a real
// one; the failure cases below rely on both.
TEST(DownloadDigest, SameLengthAndLettersIgnoringCase) {
  EXPECT_TRUE(digests_match("00af", "00AF"));
  EXPECT_TRUE(digests_match("00af", "00af"));
  EXPECT_FALSE(digests_match("00af", "00a"));
  EXPECT_FALSE(digests_match("00af", ""));
  EXPECT_FALSE(digests_match("00af", "00af0"));
  EXPECT_FALSE(digests_match("00af", "00ag"));
}

class DownloadTest : public testing::DataDirTest {
 protected:
  // Returns the error's message, or a marker text when nothing was thrown, so a download that
  // wrongly succeeds shows up as a text mismatch. Only HostError is caught; another exception type
  // ends the test as a failure.
  std::string failure(const std::string& id, const std::string& url, const std::string& sha,
                      const TransferLimits& limits = kPackDownloadLimits) {
    try {
      download_pack(id, url, sha, {}, limits);
    } catch (const HostError& e) {
      return e.what();
    }
    return "(sem erro)";
  }
  // The unfinished file sits beside the installed pack under its own name, so both can exist at
  // once.
  fs::path part(const std::string& id) const { return packs() / (id + ".db.part"); }

  testing::PackServer server;
};

TEST_F(DownloadTest, AVerifiedDownloadWaitsAsPartUntilInstalled) {
  const std::string body = "SQLite format 3 conteúdo do pacote";
  server.serve("nvi.db", body);
  download_pack("nvi", server.url("/files/nvi.db"), sha256_of(body));
  EXPECT_EQ(read_file(part("nvi")), body);
  // The .part file is not listed as a pack; install_pack is what puts it in place as nvi.db.
  EXPECT_TRUE(scan_packs(data()).empty());
  install_pack("nvi");
  EXPECT_EQ(read_file(packs() / "nvi.db"), body);
}

TEST_F(DownloadTest, UpperCaseDigestMatchesAndEmptyBodiesWork) {
  std::string digest = sha256_of("");
  for (char& c : digest) c = static_cast<char>(std::toupper(c));
  server.serve("vazio.db", "");
  download_pack("vazio", server.url("/files/vazio.db"), digest);
  // The file must be there even though the body had no bytes to write.
  EXPECT_TRUE(fs::is_regular_file(part("vazio")));
  EXPECT_EQ(fs::file_size(part("vazio")), 0u);
}

TEST_F(DownloadTest, LargeBodiesStreamIntoTheFileWithTheRightDigest) {
  // 9437184 + 12345 = 9449529 bytes, so the last piece is a partial one.
  const std::uint64_t size = 9 * 1024 * 1024 + 12345;  // not a whole number of chunks
  download_pack("grande", server.url("/generated/" + std::to_string(size)),
                testing::sha256_of_generated(size));
  EXPECT_EQ(fs::file_size(part("grande")), size);
}

TEST_F(DownloadTest, FailuresLeaveNoPartialFile) {
  server.serve("nvi.db", "conteúdo");
  write_file(packs() / "nvi.db", "versão instalada");
  const std::string ok = sha256_of("conteúdo");
  testing::HostileServer trickle(
      testing::HostileServer::trickledBody(std::chrono::milliseconds(100)));
  // Only the trickling server gets these limits; the other cases keep the default ones.
  TransferLimits slow;
  slow.minBytesPerSecond = 1000;
  slow.rateWindowMs = 1000;
  // Where the transfer itself should fail, the digest given is that of a complete body, so the
  // error cannot come from a mismatch. The cut download, for example, must be reported as a lost
  // connection. Only the start of each message is compared, as its ending may carry details.
  struct Case {
    std::string url, sha, starts_with;
    TransferLimits limits = kPackDownloadLimits;
  } cases[] = {
      {server.url("/files/ausente.db"), ok,
       "Não foi possível baixar o pacote: o servidor respondeu com o status HTTP 404"},
      {server.url("/cut/3000000"), testing::sha256_of_generated(3000000),
       "A conexão caiu no meio do download: "},
      {server.url("/files/nvi.db"), sha256_of("outro conteúdo"),
       "O arquivo baixado veio diferente do esperado. Tente de novo."},
      {server.url("/files/nvi.db"), "", "O arquivo baixado veio diferente do esperado."},
      {server.url("/files/nvi.db"), ok.substr(0, 63), "O arquivo baixado veio diferente"},
      {"http://127.0.0.1:1/nvi.db", ok, "Não foi possível baixar o pacote: "},
      // Redirects are followed only to HTTPS.
      {server.url("/redirect/files/nvi.db"), ok, "Não foi possível baixar o pacote: "},
      {trickle.address() + "/nvi.db", ok,
       "O servidor parou de enviar o pacote ou ficou lento demais.", slow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Written anew for each case, because the one before removed it. Even a case that receives
    // nothing, such as the refused connection, must clear this old file.
    write_file(part("nvi"), "resto de um download antigo");
    const std::string text = failure("nvi", c.url, c.sha, c.limits);
    // With position 0, rfind can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(text.rfind(c.starts_with, 0), 0u) << text;
    EXPECT_FALSE(fs::exists(part("nvi")));
    EXPECT_EQ(read_file(packs() / "nvi.db"), "versão instalada");
  }
}

TEST_F(DownloadTest, RefusedAddressesTouchNeitherDiskNorNetwork) {
  EXPECT_EQ(failure("nvi", "http://example.com/nvi.db", ""), "Endereço de download inválido.");
  // Only the scheme's case changes, so the address still points at the running server and the
  // refusal must come from the address check.
  EXPECT_EQ(failure("nvi", server.url("/files/x").replace(0, 4, "HTTP"), ""),
            "Endereço de download inválido.");
  // The fixture names the data directory without creating it, so its absence shows that the
  // refusal came before any folder was made.
  EXPECT_FALSE(fs::exists(data()));
}

}  // namespace
}  // namespace kalamo::host
