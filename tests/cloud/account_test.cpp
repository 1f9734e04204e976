// The account, profile, device and administration calls through the page's methods, against the
// real server; and the request conventions and error texts, where a stand-in answers what
// kalamo-server never sends (an HTML error page from a proxy in front of it).

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "api/base64.h"
#include "cloud/account_api.h"
#include "cloud/server_address.h"
#include "cloud/server_request.h"
#include "cloud_fixture.h"
#include "server/accounts.h"
#include "server/credentials.h"
#include "server/sql.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// Adds to the shared fixture a way to make an administrator, which these tests do directly in the
// server's database instead of through a page method.
class AccountTest : public CloudTest {
 protected:
  void grantSuperadmin(const std::string& email) {
    server::initCredentials();
    auto db = server::openDatabase(database_.url());
    server::Accounts accounts(*db, [] { return std::int64_t{0}; });
    // A failed ASSERT leaves only this helper, not the calling test, which would go on and fail at
    // its first administrator call.
    ASSERT_TRUE(accounts.grantSuperadmin(email));
  }
};

// Device a creates the account, then device b tries the refusals before it opens the same account,
// so each refusal is seen from a device with no session.
TEST_F(AccountTest, SignInCreatesOrOpensTheAccountAndAnswersWithoutTheToken) {
  Device a;
  const json created = a.ok("cloud.signIn", {{{"email", "ana@exemplo.com"},
                                              {"password", "senha-forte-1"},
                                              {"name", "Ana"},
                                              {"create", true}}});
  EXPECT_EQ(created["session"]["user"]["email"], "ana@exemplo.com");
  EXPECT_EQ(created["session"]["user"]["name"], "Ana");
  // Searches the whole serialized session, so the word would be found at any depth, as a key or
  // inside a value.
  EXPECT_EQ(created["session"].dump().find("token"), std::string::npos);
  EXPECT_FALSE(created["tokenKeptOnDevice"]);  // no credential store in this test program
  EXPECT_EQ(a.ok("cloud.devices")[0]["name"], cloud::deviceName());

  Device b;
  // The account exists by now, so this is a wrong password, and the next line checks that the
  // failed attempt left no session behind.
  EXPECT_FALSE(
      b.error("cloud.signIn",
              {{{"email", "ana@exemplo.com"}, {"password", "errada-123"}, {"create", false}}})
          .empty());
  EXPECT_TRUE(b.ok("cloud.session").is_null());
  // "curta" has five characters, below the minimum of eight.
  EXPECT_EQ(b.error("cloud.signIn",
                    {{{"email", "bia@exemplo.com"}, {"password", "curta"}, {"create", true}}}),
            "A senha precisa de 8 ou mais caracteres.");
  EXPECT_EQ(b.error("cloud.signIn", {{{"email", " "}, {"password", "senha-forte-1"}}}),
            "Informe o e-mail.");
  b.signIn("ana@exemplo.com", false);
  // Device b never sent a name, so "Ana" can only have come from the server with the account.
  EXPECT_EQ(b.ok("cloud.session")["user"]["name"], "Ana");
}

// The steps build on each other: the password changed here is the one that later deletes the
// account, and the device removed is the one signed in at the start.
TEST_F(AccountTest, TheProfileChangesNamePhotoPasswordAndDevices) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  // A second session of the same account, opened straight against the server. Its token is kept to
  // show later that removing the device makes it useless.
  const std::string other = api().login("ana@exemplo.com");

  // Surrounding spaces are trimmed, and the stored session must show the new name as well. A name
  // of spaces alone clears it to null.
  EXPECT_EQ(a.ok("cloud.updateName", {"  Ana Paula  "})["name"], "Ana Paula");
  EXPECT_EQ(a.ok("cloud.session")["user"]["name"], "Ana Paula");
  EXPECT_TRUE(a.ok("cloud.updateName", {"   "})["name"].is_null());

  EXPECT_TRUE(a.ok("cloud.avatar").is_null());
  // 2004 bytes that are not valid UTF-8, so they can't travel as plain JSON text and go both ways
  // as base64. The comparison after decoding shows that no byte changed.
  const std::string jpeg = std::string("\xff\xd8\xff\xe0", 4) + std::string(2000, 'j');
  const json user = a.ok("cloud.uploadAvatar", {api::encodeBase64(jpeg)});
  EXPECT_FALSE(user["avatarUpdatedAt"].is_null());
  // The stored session must carry the same stamp as the reply, not just any value.
  EXPECT_EQ(a.ok("cloud.session")["user"]["avatarUpdatedAt"], user["avatarUpdatedAt"]);
  EXPECT_EQ(api::decodeBase64(a.ok("cloud.avatar")["data"].get<std::string>()), jpeg);
  EXPECT_TRUE(a.ok("cloud.removeAvatar")["avatarUpdatedAt"].is_null());

  // Two devices; the other one is disconnected from here.
  const json devices = a.ok("cloud.devices");
  // Stops here unless there are exactly two, since the loop below takes the one that is not
  // current as the other device.
  ASSERT_EQ(devices.size(), 2u);
  std::string otherId;
  for (const auto& d : devices)
    if (!d["current"].get<bool>()) otherId = d["id"];
  EXPECT_EQ(a.ok("cloud.renameDevice", {otherId, " Celular "})["name"], "Celular");
  EXPECT_EQ(a.error("cloud.renameDevice", {otherId, " "}), "Dê um nome ao aparelho.");
  a.ok("cloud.removeDevice", {otherId});
  // The removed device's own token is now refused by the server, so the removal ended its session
  // and did not just shorten the list.
  EXPECT_EQ(api().call("GET", "/v1/me", std::nullopt, other).status, 401);
  EXPECT_EQ(a.ok("cloud.devices").size(), 1u);

  // A 401 to changing the password or deleting the account is a wrong password: still signed in.
  EXPECT_FALSE(a.error("cloud.changePassword", {"nao-e-esta", "senha-nova-22"}).empty());
  EXPECT_FALSE(a.error("cloud.deleteAccount", {"nao-e-esta"}).empty());
  EXPECT_FALSE(a.ok("cloud.session").is_null());
  EXPECT_EQ(a.error("cloud.changePassword", {"senha-forte-1", "curta"}),
            "A senha nova precisa de 8 ou mais caracteres.");
  a.ok("cloud.changePassword", {"senha-forte-1", "senha-nova-22"});
  EXPECT_FALSE(a.ok("cloud.session").is_null());  // this device keeps its session

  // Written before the account is deleted, to show that deletion ends the session but keeps the
  // notes on this device.
  a.note("Fica aqui");
  a.ok("cloud.deleteAccount", {"senha-nova-22"});
  EXPECT_TRUE(a.ok("cloud.session").is_null());
  EXPECT_EQ(a.noteBodies(), (std::vector<std::string>{"Fica aqui"}));
  // Asks the server directly with the password that was valid a moment ago: 401 shows the account
  // itself is gone, not only the local session.
  EXPECT_EQ(api()
                .json("POST", "/v1/auth/login",
                      {{"email", "ana@exemplo.com"}, {"password", "senha-nova-22"}})
                .status,
            401);
}

TEST_F(AccountTest, AnAdministratorListsAccountsAndEndsTheirSessions) {
  Device admin;
  admin.signIn("pastor@exemplo.com", true);
  Device member;
  member.signIn("membro@exemplo.com", true);
  member.note("Do membro");
  // Sends the member's one note to the server, which the administrator's list then counts as
  // "records" 1.
  member.ok("cloud.syncNow");

  EXPECT_EQ(member.error("cloud.adminUsers").empty(), false);  // not an administrator
  // Being refused an administrator's call must not sign the member out.
  EXPECT_FALSE(member.ok("cloud.session").is_null());
  grantSuperadmin("pastor@exemplo.com");
  // The administrator signed in before the role was granted, so the stored session gets the new
  // role only through this call. It has to come before the check of cloud.session.
  EXPECT_EQ(admin.ok("cloud.me")["user"]["role"], "superadmin");
  EXPECT_EQ(admin.ok("cloud.session")["user"]["role"], "superadmin");  // stored with the change

  std::string memberId;
  for (const auto& u : admin.ok("cloud.adminUsers"))
    if (u["email"] == "membro@exemplo.com") {
      memberId = u["id"];
      EXPECT_EQ(u["records"], 1);
    }
  // Without an id the revocation below would prove nothing, so the test stops if the member was
  // not in the list.
  ASSERT_FALSE(memberId.empty());
  admin.ok("cloud.adminRevoke", {memberId});

  // Any profile call of the member now ends its session here, with the sign-in-again message.
  EXPECT_EQ(member.error("cloud.devices"), "Sua sessão terminou. Entre de novo.");
  // The rejected call cleared the local session, but the member's notes stay on the device.
  EXPECT_TRUE(member.ok("cloud.session").is_null());
  EXPECT_EQ(member.noteBodies(), (std::vector<std::string>{"Do membro"}));
}

TEST_F(AccountTest, SigningOutWorksEvenWithTheServerGone) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  // Destroys the server while the device is still signed in, so signing out has to succeed with
  // nobody answering.
  server_.reset();
  a.ok("cloud.signOut");
  EXPECT_TRUE(a.ok("cloud.session").is_null());
}

// A small HTTP server that answers what a proxy might, and remembers the last request.
class StandIn {
 public:
  StandIn() {
    // Builds a handler with a fixed reply. The inner lambda captures by copy because it runs on
    // the server's threads, after these parameters are gone.
    const auto answer = [](int status, std::string body, std::string type) {
      return [=](const httplib::Request&, httplib::Response& res) {
        res.status = status;
        res.set_content(body, type);
      };
    };
    http_.Get("/v1/vazio",
              [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    http_.Get("/v1/html", answer(500, "<html><body>Erro interno</body></html>", "text/html"));
    http_.Get("/v1/envelope", answer(409, R"({"error":{"code":"conflito","message":"Já existe."}})",
                                     "application/json"));
    http_.Get("/v1/sem-codigo",
              answer(400, R"({"error":{"message":"Faltou algo."}})", "application/json"));
    http_.Get("/v1/texto", answer(200, "ok", "text/plain"));
    // Runs before routing, so each request is recorded whatever its reply. Returning Unhandled
    // lets the routes answer as usual.
    http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(mutex_);
      last_ = {req.method, req.target, req.get_header_value("Authorization"),
               req.get_header_value("Content-Type"), req.body};
      return httplib::Server::HandlerResponse::Unhandled;
    });
    http_.Patch("/v1/me", answer(200, R"({"user":{"id":"u"}})", "application/json"));
    http_.Delete(R"(/v1/me/devices/.*)",
                 [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
    // Binding happens before the thread starts, so the port is known as soon as the constructor
    // ends. The wait that follows keeps a first request, or an early stop, from racing the start
    // of the listener.
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~StandIn() {
    // stop() makes the listening call return, and only then can join() finish. Destroying a thread
    // that is still joinable would end the program.
    http_.stop();
    thread_.join();
  }
  int port() const { return port_; }
  struct Seen {
    std::string method, path, authorization, contentType, body;  // path as sent, not decoded
  };
  // Returns a copy made under the lock, since the server's threads write the record while the test
  // reads it.
  Seen last() {
    std::lock_guard lock(mutex_);
    return last_;
  }

 private:
  void remember(const httplib::Request& req) {
    std::lock_guard lock(mutex_);
    last_ = {req.method, req.target, req.get_header_value("Authorization"),
             req.get_header_value("Content-Type"), req.body};
  }

  httplib::Server http_;
  std::thread thread_;
  // Guards last_, which is shared between the server's threads and the test.
  std::mutex mutex_;
  Seen last_;
  int port_ = 0;
};

// The advanced section's server field: what the status says after each change, the address in
// use and the field as written, and a refused address changing neither.
TEST(ServerField, TheStatusCarriesTheAddressInUseAndTheFieldAsWritten) {
  Device d;
  // The address in use before any change, which the last step expects back once the field is
  // cleared.
  const std::string built = d.ok("cloud.status")["server"];
  struct Step {
    json field;            // cloud.setServer's argument
    const char* refusal;   // the start of its message, or nullptr
    json server, written;  // then in cloud.status
  };
  // The steps share one device, so each starts from the state the previous one left: the refused
  // http address still shows the https one from the first step. That first address also loses its
  // closing slash.
  const std::vector<Step> steps = {
      {"https://sync.minha-igreja.org/", nullptr, "https://sync.minha-igreja.org",
       "https://sync.minha-igreja.org"},
      {"http://sync.minha-igreja.org", "Endereço do servidor inválido",
       "https://sync.minha-igreja.org", "https://sync.minha-igreja.org"},
      {nullptr, nullptr, built, nullptr},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.field.dump());
    // rfind with position 0 finds the text only at the very start, so the rest of the message is
    // free to vary.
    if (s.refusal)
      EXPECT_EQ(d.error("cloud.setServer", {s.field}).rfind(s.refusal, 0), 0u);
    else
      d.ok("cloud.setServer", {s.field});
    const json status = d.ok("cloud.status");
    EXPECT_EQ(status["server"], s.server);
    EXPECT_EQ(status["serverField"], s.written);
  }
}

// The name is trimmed and cut at the first dot, and an empty result or "localhost" gives the
// fallback. "localhost.localdomain" is first cut to "localhost", so it ends at the fallback too.
TEST(DeviceName, TheHostNameWithoutItsDomainOrThePlatformsName) {
  const struct {
    const char* host;
    const char* name;
  } cases[] = {
      {"estudo-da-ana", "estudo-da-ana"}, {"notebook.casa.lan", "notebook"},
      {"  escritorio ", "escritorio"},    {"", "Kalamo para Linux"},
      {"localhost", "Kalamo para Linux"}, {"localhost.localdomain", "Kalamo para Linux"},
  };
  for (const auto& c : cases) EXPECT_EQ(cloud::deviceName(c.host), c.name) << c.host;
}

TEST(ServerRequest, AnswersAndRefusalsBecomeResultsAndMessages) {
  StandIn standIn;
  // The address is given with a trailing slash and space on purpose: if they survived, the
  // recorded path would not match the one asked for.
  const std::string server =
      cloud::normalizeServer("http://127.0.0.1:" + std::to_string(standIn.port()) + "/ ");
  // An empty 204 and a 200 that is not JSON both count as success without a result. Among the
  // errors, a JSON envelope supplies its own message and code, a missing code becomes "http", and
  // an HTML page is replaced by a text built from the status.
  const struct {
    const char* path;
    int status;  // -1: a result, no error
    const char* code;
    const char* message;
  } cases[] = {
      {"/v1/vazio", -1, "", ""},
      {"/v1/texto", -1, "", ""},
      {"/v1/html", 500, "http", "O servidor respondeu 500."},
      {"/v1/envelope", 409, "conflito", "Já existe."},
      {"/v1/sem-codigo", 400, "http", "Faltou algo."},
  };
  cloud::RequestOptions withToken;
  withToken.token = "tok";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    // Both outcomes check the status, so a row fails if it throws when a result was expected or
    // returns when an error was.
    try {
      const auto result = cloud::serverRequest(server, c.path, withToken);
      EXPECT_EQ(c.status, -1);
      EXPECT_EQ(result, std::nullopt);
    } catch (const cloud::SyncServerError& e) {
      EXPECT_EQ(e.status(), c.status);
      EXPECT_EQ(e.code(), c.code);
      EXPECT_STREQ(e.what(), c.message);
    }
    EXPECT_EQ(standIn.last().path, c.path);  // one "/" between the address and "v1"
    EXPECT_EQ(standIn.last().authorization, "Bearer tok");
  }

  // A session made by hand with just the address and the token, to call the account functions
  // directly without signing in.
  cloud::CloudSession s;
  s.server = server;
  s.token = "tok";
  // The returned value is ignored, since only the method and content type of the request matter
  // here.
  cloud::updateName(s, "   ");
  EXPECT_EQ(standIn.last().method, "PATCH");
  EXPECT_EQ(standIn.last().contentType, "application/json");

  cloud::removeDevice(s, "abc/def");
  EXPECT_EQ(standIn.last().path, "/v1/me/devices/abc%2Fdef");
}

TEST(ServerRequest, NoAnswerOrAnAddressThatWouldExposeTheTokenFailsWithoutSending) {
  // A port the system just handed out and nobody listens on.
  int freePort = 0;
  {
    // The port in addr stays 0, so bind lets the system choose a free one, and getsockname then
    // reads which it was. Closing the socket leaves the port with no listener.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    freePort = ntohs(addr.sin_port);
    ::close(fd);
  }
  // The first address is allowed but nobody answers. The second is plain http to another computer,
  // refused before any connection. Both arrive as status 0 and code "offline", so only the message
  // tells them apart.
  const struct {
    std::string server;
    const char* message;
  } cases[] = {
      {"http://127.0.0.1:" + std::to_string(freePort),
       "Sem conexão com o servidor. Confira a internet e o endereço."},
      {"http://sync.exemplo.com",
       "Endereço do servidor recusado: use https:// (http:// só para este computador)."},
  };
  cloud::RequestOptions withToken;
  withToken.token = "tok";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    try {
      cloud::serverRequest(c.server, "/v1/me", withToken);
      // Without this, a call that returned normally would pass unnoticed, since the checks stand
      // in the catch block.
      ADD_FAILURE() << "no error";
    } catch (const cloud::SyncServerError& e) {
      EXPECT_EQ(e.status(), 0);
      EXPECT_EQ(e.code(), "offline");
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
}  // namespace kalamo::testing
