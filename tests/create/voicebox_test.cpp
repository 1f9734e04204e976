// The Voicebox client. Voicebox is an outside program that cannot be installed here, so a small
// HTTP server in this test stands in for it: it answers GET /profiles and POST /speak the way
// Voicebox does and remembers what it was sent.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "create/narration_text.h"
#include "create/voicebox_client.h"
#include "support/hostile_json.h"
#include "support/hostile_server.h"
#include "support/loopback_socket.h"
#include "text/utf16.h"

namespace kalamo::create {
namespace {

using nlohmann::json;

// The server runs on its own thread, so its handlers and the getters the test calls share one
// mutex. Only the latest request of each kind is kept.
class VoiceboxStandIn {
 public:
  struct Spoken {
    std::string clientId;
    json body;
  };

  // The profiles body is sent exactly as given, even when it is not JSON, and the status applies
  // to /speak alone.
  VoiceboxStandIn(std::string profilesBody, int speakStatus = 200)
      : profilesBody_(std::move(profilesBody)), speakStatus_(speakStatus) {
    http_.Get("/profiles", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      profilesClientId_ = req.get_header_value("X-Voicebox-Client-Id");
      res.set_content(profilesBody_, "application/json");
    });
    http_.Post("/speak", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      // Parsing without exceptions turns a malformed body into a discarded value, which then fails
      // the test's comparison, where a throw would happen inside the handler.
      spoken_ = {req.get_header_value("X-Voicebox-Client-Id"),
                 json::parse(req.body, nullptr, false)};
      res.status = speakStatus_;
      // The error body has 423 characters, long enough to show that the client shortens the detail
      // it keeps.
      if (speakStatus_ >= 300)
        res.set_content(std::string("Internal Server Error: ") + std::string(400, 'x'),
                        "text/plain");
      else
        res.set_content(R"({"ok":true})", "application/json");
    });
    // Binding comes before the thread starts, so the system has already chosen a free port when
    // the test asks for it.
    port_ = http_.bind_to_any_port("127.0.0.1");
    // The constructor then waits until the server runs, so the first request finds it listening
    // and the destructor has a running server to stop.
    thread_ = std::thread([this] { http_.listen_after_bind(); });
    while (!http_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~VoiceboxStandIn() {
    // Stopping must come before joining, because the thread ends only when the listening call
    // returns. The join must happen before the members go, as destroying a joinable thread ends
    // the program.
    http_.stop();
    thread_.join();
  }
  VoiceboxOptions options() const {
    VoiceboxOptions o;
    o.port = port_;
    return o;
  }
  // Returns a copy made under the lock, so the caller can read it while the server goes on
  // handling requests.
  Spoken spoken() {
    std::lock_guard lock(mutex_);
    return spoken_;
  }
  std::string profilesClientId() {
    std::lock_guard lock(mutex_);
    return profilesClientId_;
  }

 private:
  httplib::Server http_;
  std::thread thread_;
  std::mutex mutex_;
  std::string profilesBody_;
  int speakStatus_;
  std::string profilesClientId_;
  Spoken spoken_;
  int port_ = 0;
};

// Flattens the profiles into one string, so a single comparison checks ids, names, order and
// count.
std::string names(const std::vector<VoiceboxProfile>& profiles) {
  std::string out;
  for (const VoiceboxProfile& p : profiles) out += p.id + "=" + p.name + ";";
  return out;
}

TEST(Voicebox, TheProfilesItAnswersInItsSeveralShapes) {
  // An id may be a number and becomes text, and an id or a name stands in for the other when one
  // is missing. In the fifth case "items" is no list and "data" is taken before "results". Entries
  // whose id is null or a boolean and that have no name are dropped.
  const struct {
    const char* body;
    const char* profiles;  // id=name; ...
  } cases[] = {
      {R"({"data":[{"profile_id":7,"title":"Pastor"}]})", "7=Pastor;"},
      {R"({"data":{"profile_id":7,"title":"Pastor"}})", "7=Pastor;"},
      {R"(["Ana","Bia"])", "Ana=Ana;Bia=Bia;"},
      {R"({"profiles":[{"id":"a1","name":"Ana"},{"name":"Bia"}]})", "a1=Ana;Bia=Bia;"},
      // The first of the known fields that holds a list wins.
      {R"({"items":"nada","results":[{"id":3}],"data":[{"id":1}]})", "1=1;"},
      {R"({"results":[{"id":null,"name":null},{"id":true},{"id":2.5,"name":"Meio"}]})",
       "2.5=Meio;"},
      {R"({"outra":[1,2]})", ""},
      {"isto não é JSON", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    VoiceboxStandIn voicebox(c.body);
    const VoiceboxStatus status = voiceboxStatus(voicebox.options());
    // Available means that the program answered, so even a body that is not JSON counts, with no
    // profiles.
    EXPECT_TRUE(status.available);
    EXPECT_EQ(names(status.profiles), c.profiles);
    EXPECT_EQ(voicebox.profilesClientId(), "kalamo");
  }
}

TEST(Voicebox, SpeakSendsTheTextAndTheChosenProfile) {
  VoiceboxStandIn voicebox("[]");
  // The line break becomes a plain space here, without the comma that cleanNarrationText would put
  // in.
  voiceboxSpeak(voicebox.options(), "  No princípio\n era   o Verbo. ", "Pastor");
  EXPECT_EQ(voicebox.spoken().clientId, "kalamo");
  EXPECT_EQ(voicebox.spoken().body,
            json({{"text", "No princípio era o Verbo."}, {"profile", "Pastor"}}));
  // Without a chosen profile the key is left out of the body and not sent as null.
  voiceboxSpeak(voicebox.options(), "Amém.", std::nullopt);
  EXPECT_EQ(voicebox.spoken().body, json({{"text", "Amém."}}));
}

TEST(Voicebox, ALongPassageIsCutAfterAWholeWord) {
  // 6000 characters of words of varied lengths; the cut must not fall inside one.
  std::string passage;
  // Each word has 1 to 9 letters plus "ção", so the word ends fall at uneven distances and the cut
  // cannot land on one merely by regular spacing.
  for (int i = 0; text::utf16Length(passage) < 6000; ++i)
    passage += std::string(1 + i % 9, static_cast<char>('a' + i % 26)) + "ção ";
  passage = text::utf16Prefix(passage, 6000);
  VoiceboxStandIn voicebox("[]");
  voiceboxSpeak(voicebox.options(), passage, std::nullopt);
  const std::string sent = voicebox.spoken().body["text"];
  EXPECT_LE(text::utf16Length(sent), 4000u);
  // The longest word takes 12 units and a space, so backing up to a word end loses only a few
  // units below 4000; a much shorter text would mean too much was dropped.
  EXPECT_GT(text::utf16Length(sent), 3980u);
  // The ellipsis is one UTF-16 unit but three bytes, hence the 3 in these byte offsets.
  ASSERT_EQ(sent.substr(sent.size() - 3), "…");
  const std::string kept = sent.substr(0, sent.size() - 3);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(passage.rfind(kept, 0), 0u) << "a prefix of the passage";
  EXPECT_EQ(passage[kept.size()], ' ') << "ends where a word ends";
  EXPECT_EQ(narrationTextOf(sent), sent) << "a cut text is not cut again";
}

TEST(Voicebox, RefusalsAndSilenceBecomeItsMessages) {
  VoiceboxStandIn failing("[]", 500);
  try {
    voiceboxSpeak(failing.options(), "Amém.", std::nullopt);
    // Reached only if the call does not throw; without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const VoiceboxError& e) {
    EXPECT_STREQ(e.what(), "O Voicebox respondeu 500 em /speak.");
    EXPECT_EQ(e.status(), 500);
    // The detail is the server's 423-character body cut to 300.
    EXPECT_EQ(text::utf16Length(e.detail()), 300u);
  }

  const testing::LoopbackSocket closed(testing::LoopbackSocket::Closed);
  const testing::LoopbackSocket silent(testing::LoopbackSocket::Silent);
  const struct {
    const char* what;
    int port;
  } cases[] = {{"nothing listening", closed.port()}, {"never answers", silent.port()}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    VoiceboxOptions o;
    o.port = c.port;
    // The silent socket is given up on after this time, which keeps the case short.
    o.timeoutMs = 300;
    const std::string message =
        "Não consegui falar com o Voicebox em http://127.0.0.1:" + std::to_string(c.port) +
        ". Ele está instalado e aberto?";
    // The status call reports the failure in its result while speaking throws, both with the same
    // message.
    const VoiceboxStatus status = voiceboxStatus(o);
    EXPECT_FALSE(status.available);
    EXPECT_EQ(status.reason, message);
    try {
      voiceboxSpeak(o, "Amém.", std::nullopt);
      ADD_FAILURE() << "no error";
    } catch (const VoiceboxError& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_FALSE(e.detail().empty());
    }
  }
}

TEST(Voicebox, AnAnswerTooDeepTooLongOrTooSlowIsNoneOrNoAnswerAndNulTextIsNotSent) {
  using testing::HostileServer;
  // The deeply nested list still counts as an answer, only without profiles. In the trickled case
  // a byte arrives every 100 ms, so a limit on the silence between bytes would not run out; the
  // 1,500 ms have to cover the whole answer.
  const struct {
    const char* what;
    HostileServer::Script script;
    bool available;
  } cases[] = {
      {"a list nested 200,000 deep", HostileServer::whole(200, testing::nestedArrays(200'000)),
       true},
      {"a list of 5 MB", HostileServer::whole(200, "[\"" + std::string(5'000'000, 'a') + "\"]"),
       false},
      {"a list trickled a byte at a time",
       HostileServer::trickledBody(std::chrono::milliseconds(100)), false},
  };
  HostileServer voicebox;
  VoiceboxOptions o;
  o.port = voicebox.port();
  o.timeoutMs = 1500;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    voicebox.answer(c.script);
    const VoiceboxStatus status = voiceboxStatus(o);
    EXPECT_EQ(status.available, c.available) << status.reason;
    EXPECT_TRUE(status.profiles.empty());
  }

  // The count taken here is compared after the loop, to show that the bad texts were refused
  // before any request went out.
  const int before = voicebox.requests();
  // The explicit length of 7 bytes keeps the text from ending at its null character. In the second
  // pair the text is fine but the profile is not: C3 opens a two-byte sequence and 28 cannot
  // continue it.
  for (const auto& [text, profile] :
       {std::pair<std::string, std::optional<std::string>>{std::string("Am\0ém.", 7), std::nullopt},
        {"Amém.", std::string("Pas\xC3\x28tor")}}) {
    try {
      voiceboxSpeak(o, text, profile);
      ADD_FAILURE() << "sent";
    } catch (const VoiceboxError& e) {
      EXPECT_STREQ(e.what(),
                   "O texto tem um caractere nulo (U+0000) ou não é UTF-8 válido; nada foi "
                   "enviado ao Voicebox.");
    }
  }
  EXPECT_EQ(voicebox.requests(), before);
}

TEST(Voicebox, ThePortSettingFallsBackToTheDefault) {
  // The whole string must be a number from 1 to 65535, so "80a" is not read as 80 and 70000 is too
  // large.
  const struct {
    std::optional<std::string> stored;
    int port;
  } cases[] = {{std::nullopt, 17493}, {"18000", 18000}, {"0", 17493},
               {"70000", 17493},      {"80a", 17493},   {"", 17493}};
  for (const auto& c : cases) EXPECT_EQ(voiceboxPort(c.stored), c.port) << c.stored.value_or("-");
}

TEST(WholeNarrationText, VersesJoinedCollapsedAndCutToTheLimit) {
  // Items are joined by one space, the blank verse leaves no double space, and the line break and
  // the no-break space become ordinary spaces.
  const std::vector<NarrationItem> items = {{std::nullopt, "Salmos 23."},
                                            {1, "O Senhor é o meu pastor;\nnada me faltará. "},
                                            {2, "   "},
                                            {3, "Deitar-me faz\u00a0em verdes pastos."}};
  EXPECT_EQ(narrationText(items),
            "Salmos 23. O Senhor é o meu pastor; nada me faltará. Deitar-me faz em verdes pastos.");
  EXPECT_EQ(narrationText({}), "");
  // The limit is inclusive: exactly 4000 characters pass unchanged, with no ellipsis.
  const std::string exact(4000, 'a');
  EXPECT_EQ(narrationTextOf(exact), exact);
}

}  // namespace
}  // namespace kalamo::create
