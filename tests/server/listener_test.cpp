// The listener itself, whatever the engine: HTTPS from a certificate and key, and the access log.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <sstream>

#include "server/server_harness.h"
#include "support/temp_dir.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

TEST(Listener, ServesTheApiOverHttpsWithTheGivenCertificate) {
  TempDir dir;
  const std::string cert = (dir.path() / "cert.pem").string();
  const std::string key = (dir.path() / "key.pem").string();
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
      "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
      key + "' -out '" + cert + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(make.c_str()), 0) << "openssl could not make a test certificate";

  const TestDatabase db(Backend::Sqlite);
  const TestServer server(db.url(), [&](server::ServerOptions& o) {
    o.tlsCert = cert;
    o.tlsKey = key;
  });

  httplib::SSLClient tls("127.0.0.1", server.port());
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  const auto health = tls.Get("/healthz");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  const auto reg = tls.Post(
      "/v1/auth/register", json{{"email", "ana@exemplo.com"}, {"password", "senha-forte-1"}}.dump(),
      "application/json");
  ASSERT_TRUE(reg);
  EXPECT_EQ(reg->status, 200) << reg->body;

  // Plain HTTP on the HTTPS port gets no answer from the API.
  const auto plain = server.api().call("GET", "/healthz");
  EXPECT_NE(plain.status, 200);

  // A certificate without its key (or the other way round) is refused at start.
  server::ServerOptions half;
  half.database = db.url();
  half.tlsCert = cert;
  EXPECT_THROW(server::KalamoServer{half}, std::invalid_argument);
}

TEST(Listener, LogsOneLinePerRequestWithoutTokensPasswordsOrBodies) {
  const TestDatabase db(Backend::Sqlite);
  std::ostringstream log;
  std::string token;
  {
    // The log is read once the server has stopped, when no request thread writes to it any more.
    const TestServer server(db.url(), [&](server::ServerOptions& o) { o.log = &log; });
    const Api api = server.api();
    token = api.signUp("ana@exemplo.com", "segredo-da-ana").first;
    api.json("PATCH", "/v1/me", {{"name", "Nome Secreto"}}, token);
    api.call("GET", "/v1/me", {}, token);
    api.json("POST", "/v1/auth/login", {{"email", "ana@exemplo.com"}, {"password", "errada-123"}});
  }
  const std::string text = log.str();
  std::size_t lines = 0;
  for (const char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 4u) << text;
  for (const std::string& secret : {token, std::string("segredo-da-ana"), std::string("errada-123"),
                                    std::string("Nome Secreto"), std::string("ana@exemplo.com")})
    EXPECT_EQ(text.find(secret), std::string::npos) << secret << " in:\n" << text;
  EXPECT_NE(text.find("PATCH /v1/me"), std::string::npos) << text;
}

}  // namespace
}  // namespace kalamo::testing
