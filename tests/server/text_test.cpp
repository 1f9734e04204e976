// Text fields as the server takes them, on both engines alike: a NUL or bytes that are not UTF-8
// anywhere in a request (a JSON value or key, the path, the query) are a 400 with a Portuguese
// message and change nothing, and length cuts count characters, never bytes.

#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

class TextTest : public ServerTest {
 protected:
  std::function<void(server::ServerOptions&)> tweak() override {
    return [](server::ServerOptions& o) { o.voiceTestMode = true; };
  }
};

// A note record's JSON text with `body` spliced in as written (escapes or raw bytes).
std::string rawNoteSync(const std::string& body) {
  std::string note = noteRecord("5e0c2b8e-1111-4a6b-9c1d-000000000001", TestServer::kStart).dump();
  const std::string placeholder = "\"Graça sobre graça\"";
  note.replace(note.find(placeholder), placeholder.size(), "\"" + body + "\"");
  return R"({"since":0,"changes":{"format":"kalamo-sync","version":1,"exportedAt":1,"notes":[)" +
         note + "]}}";
}

TEST_P(TextTest, NulAndInvalidUtf8AreRefusedEverywhereAndChangeNothing) {
  const Api a = api();
  const std::string token =
      a.json("POST", "/v1/auth/register",
             {{"email", "ana@exemplo.com"}, {"password", "senha-forte-1"}, {"name", "Ana"}})
          .body["token"];
  const std::string sample = "UklGRg==";
  const struct {
    const char* what;
    std::string method, path, body;
    bool signedIn;
    std::string field;  // named in the message
  } cases[] = {
      {"NUL in a note body", "POST", "/v1/sync", rawNoteSync("Graça\\u0000sobre"), true, "body"},
      {"raw bytes in a note body", "POST", "/v1/sync", rawNoteSync("Gra\xff\xfe"), true, "corpo"},
      {"a lone surrogate", "POST", "/v1/sync", rawNoteSync("x\\ud800y"), true, "corpo"},
      {"an overlong encoding", "POST", "/v1/sync", rawNoteSync("\xc0\xaf"), true, "corpo"},
      {"NUL in a key", "POST", "/v1/sync", R"({"since":0,"a\u0000b":1})", true, "corpo"},
      {"NUL in the profile name", "PATCH", "/v1/me", R"({"name":"Ana\u0000Maria"})", true, "name"},
      {"raw bytes in the profile name", "PATCH", "/v1/me", "{\"name\":\"Ana\xed\xa0\x80\"}", true,
       "corpo"},
      {"NUL in a registration", "POST", "/v1/auth/register",
       R"({"email":"bia@exemplo.com","password":"senha-forte-1","name":"B\u0000"})", false, "name"},
      {"NUL in a device name", "POST", "/v1/auth/login",
       R"({"email":"ana@exemplo.com","password":"senha-forte-1","device":"Tel\u0000"})", false,
       "device"},
      {"NUL in a password", "POST", "/v1/me/password",
       R"({"current":"senha-forte-1","next":"nova\u0000senha-1"})", true, "next"},
      {"NUL in a voice name", "POST", "/v1/voice/profiles",
       R"({"name":"Minha\u0000voz","language":"pt","audioBase64":")" + sample + "\"}", true,
       "name"},
      {"NUL in a spoken text", "POST", "/v1/voice/synthesize", R"({"text":"Olá\u0000"})", true,
       "text"},
      {"NUL in the path", "DELETE", "/v1/voice/profiles/clone%00abc", "{}", true, "endereço"},
      {"raw bytes in the path", "DELETE", "/v1/me/devices/%C3%28", "{}", true, "endereço"},
      {"raw bytes in the query", "GET", "/v1/voice/voices?lang=%FF", "", true, "lang"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer r = a.call(
        c.method, c.path, c.method == "GET" ? std::optional<std::string>() : std::optional(c.body),
        c.signedIn ? token : std::string());
    expectEnvelope(r, 400);
    if (!r.body.is_object()) continue;
    const std::string message = r.body["error"]["message"];
    EXPECT_NE(message.find("“" + c.field + "”"), std::string::npos) << message;
    EXPECT_TRUE(message.find("nulo") != std::string::npos ||
                message.find("UTF-8") != std::string::npos)
        << message;
  }

  // Nothing was stored: no note, the name, one device, no voice, no second account, the password.
  EXPECT_TRUE(pullAll(a, token).ids.empty());
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).body["user"]["name"], "Ana");
  EXPECT_EQ(a.call("GET", "/v1/me/devices", {}, token).body["devices"].size(), 1u);
  EXPECT_TRUE(a.call("GET", "/v1/voice/profiles", {}, token).body["profiles"].empty());
  EXPECT_EQ(a.json("POST", "/v1/auth/login",
                   {{"email", "bia@exemplo.com"}, {"password", "senha-forte-1"}})
                .status,
            401);
  EXPECT_FALSE(a.login("ana@exemplo.com").empty());

  // The same texts without the fault go through.
  EXPECT_EQ(a.call("POST", "/v1/sync", rawNoteSync("Graça sobre graça \\u00e9"), token).status,
            200);
  EXPECT_EQ(a.json("PATCH", "/v1/me", {{"name", "Ana Maria"}}, token).status, 200);
}

TEST_P(TextTest, LengthsCountCharactersAndACutNeverSplitsOne) {
  const Api a = api();
  std::string hundred;
  for (int i = 0; i < 100; ++i) hundred += "ç";  // two bytes each
  std::string longDevice = hundred;
  for (int i = 0; i < 50; ++i) longDevice += "🙏";  // four bytes each
  const std::string token = a.signUp("ana@exemplo.com", "senha-forte-1", longDevice).first;
  ASSERT_FALSE(token.empty());

  // The device name is cut at 100 characters, whole, and the account still signs in and lists.
  const Answer devices = a.call("GET", "/v1/me/devices", {}, token);
  ASSERT_EQ(devices.status, 200) << devices.raw;
  EXPECT_EQ(devices.body["devices"][0]["name"], hundred);
  EXPECT_FALSE(a.login("ana@exemplo.com", "senha-forte-1", longDevice + "ç").empty());

  // A name of 100 two-byte characters fits; one more does not.
  EXPECT_EQ(a.json("PATCH", "/v1/me", {{"name", hundred}}, token).body["user"]["name"], hundred);
  expectEnvelope(a.json("PATCH", "/v1/me", {{"name", hundred + "ç"}}, token), 400);
  EXPECT_EQ(a.call("GET", "/v1/me", {}, token).body["user"]["name"], hundred);
}

KALAMO_ON_BOTH_ENGINES(TextTest);

}  // namespace
}  // namespace kalamo::testing
