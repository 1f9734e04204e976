// Accounts over real HTTP on both engines: register and login, the profile and its photo,
// devices, password change, account deletion, idle sessions, administration and the login
// throttle.

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "server/server_fixture.h"
#include "server/sql.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// The class adds nothing to ServerTest. It gives the suite its own name, which TEST_P and the
// engine list below both refer to.
class AccountsTest : public ServerTest {};
KALAMO_ON_BOTH_ENGINES(AccountsTest);

TEST_P(AccountsTest, RegisterLoginProfileDevicesAndLogout) {
  const Api a = api();
  const Answer reg = a.json("POST", "/v1/auth/register",
                            {{"email", "  Ana@Exemplo.COM "},
                             {"password", "çççççççç"},  // 8 characters, 16 bytes
                             {"name", "Ana"},
                             {"device", "Kalamo para Windows"}});
  // An ASSERT, not an EXPECT, because the rest of the test reads the token and user from this
  // answer.
  ASSERT_EQ(reg.status, 200) << reg.raw;
  EXPECT_EQ(reg.body["token"].get<std::string>().size(), 64u);
  const json user = reg.body["user"];
  EXPECT_EQ(user["email"], "ana@exemplo.com");
  EXPECT_EQ(user["name"], "Ana");
  EXPECT_EQ(user["role"], "user");
  EXPECT_TRUE(user["avatarUpdatedAt"].is_null());
  const std::string first = reg.body["token"];

  // A second login opens a session of its own and leaves the first one valid. The steps below use
  // the two as two devices of one account.
  const std::string second = a.login("ANA@exemplo.com", "çççççççç", "Notebook");
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, second).body["user"], user);

  EXPECT_EQ(a.json("PATCH", "/v1/me", {{"name", "  Ana Lima  "}}, first).body["user"]["name"],
            "Ana Lima");
  // A profile name is optional, so a name that is blank after trimming clears it just as null
  // does. Device names follow the opposite rule further down.
  EXPECT_TRUE(a.json("PATCH", "/v1/me", {{"name", "   "}}, first).body["user"]["name"].is_null());
  EXPECT_TRUE(a.json("PATCH", "/v1/me", {{"name", nullptr}}, first).body["user"]["name"].is_null());

  const Answer devices = a.call("GET", "/v1/me/devices", {}, first);
  ASSERT_EQ(devices.body["devices"].size(), 2u) << devices.raw;
  std::string other;
  for (const auto& d : devices.body["devices"]) {
    EXPECT_TRUE(d["lastUsedAt"].is_number());
    // The list is fetched with the first token, so the entry marked current must be the device
    // given at registration. The id of the remaining one is kept for the renaming and removal
    // below.
    if (d["current"].get<bool>())
      EXPECT_EQ(d["name"], "Kalamo para Windows");
    else
      other = d["id"];
  }
  // Renamed by its owner (trimmed); a blank or too long name, or another account's device, is
  // refused and leaves the name as it was.
  const Answer renamed =
      a.json("PATCH", "/v1/me/devices/" + other, {{"name", "  Notebook da sala "}}, first);
  ASSERT_EQ(renamed.status, 200) << renamed.raw;
  EXPECT_EQ(renamed.body["device"]["name"], "Notebook da sala");
  EXPECT_EQ(renamed.body["device"]["current"], false);
  const std::string stranger = a.signUp("bia@exemplo.com").first;
  // The token is held by reference, so the strings named in the rows must outlive the table. Both
  // are locals of this test.
  const struct {
    json body;
    const std::string& token;
    int status;
  } refused[] = {
      {{{"name", "   "}}, first, 400},
      {{{"name", nullptr}}, first, 400},
      {{{"name", std::string(101, 'x')}}, first, 400},
      {{{"name", "Meu"}}, stranger, 404},
  };
  // The stranger's valid session gets 404, the same as for a device that does not exist, so the
  // answer does not reveal that the id belongs to someone else.
  for (const auto& r : refused)
    expectEnvelope(a.json("PATCH", "/v1/me/devices/" + other, r.body, r.token), r.status);
  // Read again from the server, because a refusal status alone would not show that the stored name
  // was left untouched.
  for (const auto& d : a.call("GET", "/v1/me/devices", {}, first).body["devices"])
    if (d["id"] == other) {
      EXPECT_EQ(d["name"], "Notebook da sala");
    }

  // Removing a device ends its session: the second token stops working at once, while the first
  // can still make calls. Removing it again finds nothing and gives 404.
  EXPECT_EQ(a.call("DELETE", "/v1/me/devices/" + other, {}, first).status, 204);
  expectEnvelope(a.call("GET", "/v1/me", {}, second), 401, "unauthorized");
  expectEnvelope(a.call("DELETE", "/v1/me/devices/" + other, {}, first), 404);

  EXPECT_EQ(a.call("POST", "/v1/auth/logout", {}, first).status, 204);
  expectEnvelope(a.call("GET", "/v1/me", {}, first), 401, "unauthorized");
}

TEST_P(AccountsTest, RegistrationAndLoginRefusals) {
  const Api a = api();
  // This account must exist before the table runs, for the case of the taken address and the one
  // with the wrong password.
  a.signUp("joao@exemplo.com");
  // A wrong password and an unknown address share the code invalid-credentials, so a login attempt
  // does not tell which addresses are registered. A password of the wrong type is a malformed
  // request instead, hence 400 and not 401.
  const struct {
    const char* path;
    json body;
    int status;
    const char* code;
  } cases[] = {
      {"/v1/auth/register",
       {{"email", "x@exemplo.com"}, {"password", "1234567"}},
       400,
       "bad-request"},
      {"/v1/auth/register",
       {{"email", "sem-arroba"}, {"password", "12345678"}},
       400,
       "bad-request"},
      {"/v1/auth/register", {{"email", "x@y"}, {"password", "12345678"}}, 400, "bad-request"},
      {"/v1/auth/register",
       {{"email", " JOAO@exemplo.com"}, {"password", "12345678"}},
       409,
       "email-taken"},
      {"/v1/auth/register", {{"email", 5}, {"password", "12345678"}}, 400, "bad-request"},
      {"/v1/auth/register",
       {{"email", "y@exemplo.com"}, {"password", 12345678}},
       400,
       "bad-request"},
      {"/v1/auth/register", {{"email", "y@exemplo.com"}}, 400, "bad-request"},
      {"/v1/auth/register",
       {{"email", "y@exemplo.com"}, {"password", "12345678"}, {"name", json::array()}},
       400,
       "bad-request"},
      {"/v1/auth/login",
       {{"email", "joao@exemplo.com"}, {"password", "errada-123"}},
       401,
       "invalid-credentials"},
      {"/v1/auth/login",
       {{"email", "ninguem@exemplo.com"}, {"password", "senha-forte-1"}},
       401,
       "invalid-credentials"},
      {"/v1/auth/login",
       {{"email", "joao@exemplo.com"}, {"password", nullptr}},
       400,
       "bad-request"},
  };
  for (const auto& c : cases) {
    // The request body is printed with a failure, since the loop's line number would not show
    // which case it was.
    SCOPED_TRACE(c.body.dump());
    expectEnvelope(a.json("POST", c.path, c.body), c.status, c.code);
  }
  // None of the refused registrations made an account.
  for (const char* email : {"x@exemplo.com", "y@exemplo.com"}) {
    expectEnvelope(a.json("POST", "/v1/auth/login", {{"email", email}, {"password", "12345678"}}),
                   401);
  }
}

TEST_P(AccountsTest, RacingRegistrationsOfOneEmailMakeOneAccountAndRefuseTheRest) {
  // Two server processes on one database, two sign-ups of one address at the same moment. On
  // PostgreSQL the test holds back every insert into users until both sign-ups have looked for
  // the address and found none, which is the moment a check-then-insert gets wrong.
  const TestServer other(databaseUrl());
  // One client per server process, so a lock held inside a single process could not make this test
  // pass.
  const Api apis[] = {api(), other.api()};
  auto db = server::openDatabase(databaseUrl());
  const bool postgres = db->engine() == server::Engine::Postgres;
  // The transaction belongs to this one connection, so BEGIN, LOCK and COMMIT must all go through
  // gate.
  auto gate = db->acquire();
  if (postgres) {
    gate->script("BEGIN");
    // In PostgreSQL this mode conflicts with the lock an INSERT takes but not with the one a
    // SELECT takes. The sign-ups can therefore look for the address, and then wait when they try
    // to insert.
    gate->script("LOCK TABLE users IN SHARE ROW EXCLUSIVE MODE");
  }
  // Sized before the threads start, so each writes to its own element and the vector does not move
  // under them.
  std::vector<Answer> answers(2);
  {
    // A jthread joins when destroyed, so both answers are complete once this block ends. The
    // COMMIT must come before that point, or the join would wait for inserts that are themselves
    // waiting for the table lock.
    std::vector<std::jthread> tries;
    for (int i = 0; i < 2; ++i)
      tries.emplace_back([&, i] {
        answers[i] = apis[i].json("POST", "/v1/auth/register",
                                  {{"email", "disputado@exemplo.com"}, {"password", "12345678"}});
      });
    if (postgres) {
      // The watcher needs a connection outside the open transaction, because PostgreSQL keeps
      // showing the same activity snapshot until a transaction ends.
      auto watch = db->acquire();
      // Waits at most 600 times 50 ms, which is 30 seconds. If the two inserts are not seen by
      // then, the lock is released anyway so that the threads can finish.
      for (int i = 0; i < 600; ++i) {
        if (watch->scalar("SELECT count(*) FROM pg_stat_activity WHERE wait_event_type = 'Lock' "
                          "AND query LIKE 'INSERT INTO users%'") == 2)
          break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      // Releases both waiting inserts together. One stores the address, and the other must be
      // answered as a conflict, not as a server error.
      gate->script("COMMIT");
    }
  }
  int created = 0;
  for (const Answer& a : answers) {
    if (a.status == 200)
      ++created;
    else
      expectEnvelope(a, 409, "email-taken");
  }
  // Either sign-up may win, so the test counts successes instead of expecting a particular one.
  EXPECT_EQ(created, 1);
}

TEST_P(AccountsTest, ADatabaseFaultAnswersTheEnvelopeAndTheServerKeepsServing) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  // Breaks the database behind the running server, over a connection of the test's own. The
  // unnamed objects live until the end of the statement, so the connection is open while the
  // script runs.
  server::openDatabase(databaseUrl())->acquire()->script("DROP TABLE records");
  // Sync needs the dropped table. The two calls after it do not, so they show that the fault stays
  // within one request and that the session survives it.
  expectEnvelope(a.json("POST", "/v1/sync", {{"since", 0}}, token), 500, "server");
  EXPECT_EQ(a.call("GET", "/healthz").status, 200);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).status, 200);
}

TEST_P(AccountsTest, PasswordChangeKeepsTheCallingSessionAndEndsTheOthers) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  const std::string other = a.login("ana@exemplo.com");

  // The status is 401 as for an ended session, but the code is wrong-password, so a client can
  // tell a mistyped password from the need to log in again.
  expectEnvelope(a.json("POST", "/v1/me/password",
                        {{"current", "errada-123"}, {"next", "nova-senha-1"}}, token),
                 401, "wrong-password");
  expectEnvelope(
      a.json("POST", "/v1/me/password", {{"current", "senha-forte-1"}, {"next", "curta"}}, token),
      400);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, other).status, 200);  // nothing changed so far

  EXPECT_EQ(a.json("POST", "/v1/me/password",
                   {{"current", "senha-forte-1"}, {"next", "nova-senha-1"}}, token)
                .status,
            204);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).status, 200);
  // The session that made the change goes on, and the one opened by the separate login ends.
  // Somebody who changes a password is thereby signed out elsewhere but not here.
  expectEnvelope(a.call("GET", "/v1/me", {}, other), 401);
  expectEnvelope(a.json("POST", "/v1/auth/login",
                        {{"email", "ana@exemplo.com"}, {"password", "senha-forte-1"}}),
                 401);
  EXPECT_FALSE(a.login("ana@exemplo.com", "nova-senha-1").empty());
}

TEST_P(AccountsTest, DeletingTheAccountRemovesEverythingItHad) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  // A second account with a record of its own, to show that the deletion is limited to the account
  // that asked for it.
  const auto [otherToken, otherId] = a.signUp("bia@exemplo.com");
  ASSERT_EQ(
      a.json("POST", "/v1/sync", syncBody(0, changeSet({noteRecord("n-1", 10)})), token).status,
      200);
  ASSERT_EQ(a.call("PUT", "/v1/attachments/foto123", std::string(300'000, 'x'), token,
                   "application/octet-stream")
                .status,
            204);
  ASSERT_EQ(a.json("POST", "/v1/sync", syncBody(0, changeSet({noteRecord("n-2", 10)})), otherToken)
                .status,
            200);

  // A refused deletion must leave the data whole, which the attachment still being readable
  // confirms.
  expectEnvelope(a.json("DELETE", "/v1/me", {{"password", "errada-123"}}, token), 401,
                 "wrong-password");
  EXPECT_EQ(a.call("GET", "/v1/attachments/foto123", {}, token).status, 200);

  EXPECT_EQ(a.json("DELETE", "/v1/me", {{"password", "senha-forte-1"}}, token).status, 204);
  expectEnvelope(a.call("GET", "/v1/me", {}, token), 401);
  auto db = server::openDatabase(databaseUrl());
  auto c = db->acquire();
  // These tables are read directly, because the deleted account has no valid token left with which
  // to ask the server. The rows are matched by the old user id.
  for (const char* table : {"records", "attachments", "sessions", "voice_profiles"})
    EXPECT_EQ(c->scalar(std::string("SELECT count(*) FROM ") + table + " WHERE user_id = $1", {id}),
              0)
        << table;
  // This counts the whole table, not one user's rows. It holds because the other account uploaded
  // no attachment; giving it one here would make the check fail.
  EXPECT_EQ(c->scalar("SELECT count(*) FROM blob_chunks"), 0);
  EXPECT_EQ(c->scalar("SELECT count(*) FROM records WHERE user_id = $1", {otherId}), 1);

  // The e-mail is free again, for a new and empty account.
  const auto [again, againId] = a.signUp("ana@exemplo.com");
  // The new account must get a different id. With the old one, anything left behind under that id
  // would come back to it.
  EXPECT_NE(againId, id);
  EXPECT_TRUE(pullAll(a, again).ids.empty());
}

TEST_P(AccountsTest, ASessionUnusedForTooLongEnds) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  const auto [idle, idleId] = a.signUp("bia@exemplo.com");
  // In milliseconds. The 64-bit type matters: 100 days are 8,640,000,000 ms, more than a 32-bit
  // int can hold.
  const std::int64_t day = 24LL * 3600 * 1000;
  server_->advance(100 * day);
  // This call is more than a check: it counts as use and restarts the idle time. After the second
  // jump this token has been idle for 100 days and the other for 200, so the limit must lie
  // between the two.
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).status, 200);
  server_->advance(100 * day);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).status, 200);               // used 100 days ago
  expectEnvelope(a.call("GET", "/v1/me", {}, idle), 401, "unauthorized");  // unused for 200 days
}

TEST_P(AccountsTest, AdministrationIsForTheSuperadminGrantedOnTheServerMachine) {
  const Api a = api();
  const auto [admin, adminId] = a.signUp("admin@igreja.org");
  const auto [member, memberId] = a.signUp("membro@igreja.org");
  ASSERT_EQ(a.json("POST", "/v1/sync",
                   syncBody(0, changeSet({noteRecord("n-1", 1), noteRecord("n-2", 1)})), member)
                .status,
            200);
  // A newly registered account is an ordinary user, whatever its address looks like.
  expectEnvelope(a.call("GET", "/v1/admin/users", {}, admin), 403, "forbidden");

  // The address is given in capitals to show that the command matches it as login does. The quotes
  // keep the shell from interpreting characters in the database URL, and the output is discarded
  // because the exit status is what counts.
  const std::string grant = std::string(KALAMO_SERVER_BIN) + " admin grant ADMIN@igreja.org " +
                            "--database '" + databaseUrl() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(grant.c_str()), 0);
  // Granting to an address without an account must fail with a nonzero status, so a typing mistake
  // does not pass for success.
  const std::string missing = std::string(KALAMO_SERVER_BIN) + " admin grant ninguem@igreja.org " +
                              "--database '" + databaseUrl() + "' >/dev/null 2>&1";
  EXPECT_NE(std::system(missing.c_str()), 0);

  // The token from before the grant is used again, so the new role has to take effect without
  // another login.
  const Answer users = a.call("GET", "/v1/admin/users", {}, admin);
  ASSERT_EQ(users.status, 200) << users.raw;
  ASSERT_EQ(users.body["users"].size(), 2u);
  for (const auto& u : users.body["users"]) {
    // The member stored two records and the admin none, so the counts must be kept per user and an
    // account with no records must still be listed.
    EXPECT_EQ(u["records"], u["id"] == memberId ? 2 : 0);
    EXPECT_EQ(u["role"], u["id"] == adminId ? "superadmin" : "user");
    EXPECT_TRUE(u["createdAt"].is_number());
  }
  // An ordinary member is refused with 403, and the next call shows that the refused request did
  // not sign the admin out.
  expectEnvelope(a.call("POST", "/v1/admin/users/" + adminId + "/revoke", {}, member), 403);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, admin).status, 200);
  expectEnvelope(a.call("POST", "/v1/admin/users/nao-existe/revoke", {}, admin), 404);
  // Revoking ends the member's sessions, so the token that could sync above now gets 401.
  EXPECT_EQ(a.call("POST", "/v1/admin/users/" + memberId + "/revoke", {}, admin).status, 204);
  expectEnvelope(a.call("GET", "/v1/me", {}, member), 401);
}

TEST_P(AccountsTest, RepeatedFailedLoginsAreRefusedForAWhile) {
  const Api a = api();
  a.signUp("ana@exemplo.com");
  const json wrong = {{"email", "ana@exemplo.com"}, {"password", "errada-123"}};
  // The first ten failures are answered as ordinary wrong passwords. The block shows from the
  // eleventh attempt on.
  for (int i = 0; i < 10; ++i) expectEnvelope(a.json("POST", "/v1/auth/login", wrong), 401);
  // Now even the right password waits.
  expectEnvelope(a.json("POST", "/v1/auth/login",
                        {{"email", "ana@exemplo.com"}, {"password", "senha-forte-1"}}),
                 429, "too-many-attempts");
  // Moves the server's clock on by 16 minutes, 960,000 ms, instead of waiting. The right password
  // then works again without any reset.
  server_->advance(16 * 60'000);
  EXPECT_FALSE(a.login("ana@exemplo.com").empty());
}

// Every call that needs a session, with no token, an unknown one and one of a signed-out session.
TEST_P(AccountsTest, EveryCallWithASessionRefusesAMissingOrEndedToken) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  // A separate session is opened and logged out, which gives a token that was once valid, while
  // the first session stays open for the comparison at the end.
  const std::string ended = a.login("ana@exemplo.com");
  ASSERT_EQ(a.call("POST", "/v1/auth/logout", {}, ended).status, 204);
  const json before = a.call("GET", "/v1/me", {}, token).body;
  // A null body means that none is sent. Several calls would do real damage if the token were
  // checked late: DELETE /v1/me carries the right password. Ids such as abc belong to nothing, so
  // 401 has to come before any 404.
  const struct {
    const char* method;
    const char* path;
    const char* body;
  } calls[] = {
      {"POST", "/v1/auth/logout", nullptr},
      {"GET", "/v1/me", nullptr},
      {"PATCH", "/v1/me", R"({"name":"X"})"},
      {"DELETE", "/v1/me", R"({"password":"senha-forte-1"})"},
      {"PUT", "/v1/me/avatar", "GIF89a"},
      {"GET", "/v1/me/avatar", nullptr},
      {"DELETE", "/v1/me/avatar", nullptr},
      {"POST", "/v1/me/password", R"({"current":"senha-forte-1","next":"outra-senha"})"},
      {"GET", "/v1/me/devices", nullptr},
      {"DELETE", "/v1/me/devices/abc", nullptr},
      {"PATCH", "/v1/me/devices/abc", R"({"name":"X"})"},
      {"GET", "/v1/admin/users", nullptr},
      {"POST", "/v1/admin/users/abc/revoke", nullptr},
      {"POST", "/v1/sync", R"({"since":0})"},
      {"PUT", "/v1/attachments/abcdef", "bytes"},
      {"GET", "/v1/attachments/abcdef", nullptr},
      {"GET", "/v1/voice/profiles", nullptr},
      {"POST", "/v1/voice/profiles", R"({"name":"X","audioBase64":"AAAA","language":"pt"})"},
      {"DELETE", "/v1/voice/profiles/x", nullptr},
  };
  for (const auto& c : calls) {
    // The made-up token has the 64 characters of a real one, so it must be refused because it is
    // unknown and not because of its length.
    for (const std::string& t : {std::string(), std::string(64, 'a'), ended}) {
      SCOPED_TRACE(std::string(c.method) + " " + c.path + " token " + t.substr(0, 4));
      // An absent optional sends no body at all, which differs from sending an empty one.
      const auto body = c.body ? std::optional<std::string>(c.body) : std::nullopt;
      expectEnvelope(a.call(c.method, c.path, body, t), 401, "unauthorized");
    }
  }
  // The account must still exist, with the same name and photo time, after all these refused
  // calls.
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).body, before);
}

// Bodies that are not JSON, of the wrong shape or too large: a 400 or 413 and nothing changed.
TEST_P(AccountsTest, MalformedWrongTypedAndOversizedBodiesChangeNothing) {
  const Api a = api();
  const auto [token, id] = a.signUp("ana@exemplo.com");
  const json before = a.call("GET", "/v1/me", {}, token).body;
  // 71,680 spaces. JSON allows spaces between its parts, so the bodies that include them are
  // otherwise well formed and the size is the reason for the 413.
  const std::string huge(70 * 1024, ' ');
  // The cases run from text that does not parse, through the wrong type at the top or in a field,
  // to well-formed values out of range, such as a negative since or a sync version of 2.
  const struct {
    const char* method;
    const char* path;
    std::string body;
    int status;
  } calls[] = {
      {"POST", "/v1/auth/register", "{not json", 400},
      {"POST", "/v1/auth/register", "[1,2]", 400},
      {"POST", "/v1/auth/register", R"({"email":"b@exemplo.com","password":"12345678"})" + huge,
       413},
      {"POST", "/v1/auth/login", "", 400},
      {"PATCH", "/v1/me", "{}", 400},
      {"PATCH", "/v1/me", R"({"name":7})", 400},
      {"PATCH", "/v1/me", "{\"name\":\"" + std::string(101, 'a') + "\"}", 400},
      {"PATCH", "/v1/me", "{\"name\":\"x\"" + huge + "}", 413},
      {"DELETE", "/v1/me", "nada", 400},
      {"DELETE", "/v1/me", R"({"password":false})", 400},
      {"POST", "/v1/me/password", R"({"current":"senha-forte-1"})", 400},
      {"POST", "/v1/me/password", R"({"current":"senha-forte-1","next":["x"]})", 400},
      {"POST", "/v1/sync", "{", 400},
      {"POST", "/v1/sync", R"({"since":-1})", 400},
      {"POST", "/v1/sync", R"({"since":"0"})", 400},
      {"POST", "/v1/sync", R"({"since":0,"changes":[]})", 400},
      {"POST", "/v1/sync", R"({"since":0,"changes":{"format":"kalamo-sync","version":2}})", 400},
      {"POST", "/v1/sync",
       R"({"since":0,"changes":{"format":"kalamo-sync","version":1,"notes":{}}})", 400},
      {"POST", "/v1/voice/synthesize", R"({"text":12})", 400},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body.substr(0, 60));
    // A valid token goes with each call, so a refusal comes from the body and not from a missing
    // session.
    expectEnvelope(a.call(c.method, c.path, c.body, token), c.status);
  }
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).body, before);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).status, 200);  // session and password unchanged
  // The login proves that the password was not changed, and the empty pull that none of the
  // refused sync bodies stored a record.
  EXPECT_TRUE(pullAll(a, a.login("ana@exemplo.com")).ids.empty());
  // The oversized registration was complete apart from its size, so its address and password would
  // work here if the account had been made before the size was checked.
  expectEnvelope(
      a.json("POST", "/v1/auth/login", {{"email", "b@exemplo.com"}, {"password", "12345678"}}),
      401);
}

}  // namespace
}  // namespace kalamo::testing
