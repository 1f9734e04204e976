// Server voices on both engines: the engine named in the status, espeak-ng presets answered as
// WAV, cloned profiles, which only the test mode accepts, kept per user, the allowance of texts
// without a session and synthesis queued apart from the other requests.

#include <atomic>
#include <thread>

#include "server/server_fixture.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// Turns voiceTestMode on for the tests of this fixture. The mode shows in two places: the status
// names kalamo-tts-test, and a posted profile is accepted. VoiceModeTest below starts a server
// without it and sees espeak-ng and a 501.
class VoiceTest : public ServerTest {
 protected:
  std::function<void(server::ServerOptions&)> tweak() override {
    return [](server::ServerOptions& o) { o.voiceTestMode = true; };
  }
};
KALAMO_ON_BOTH_ENGINES(VoiceTest);

// Looks for RIFF at byte 0 and WAVE at byte 8, skipping the four size bytes between them. The
// length test comes first: it rules out a bare header and keeps compare from throwing on a reply
// shorter than 8 bytes.
bool isWav(const std::string& bytes) {
  return bytes.size() > 1000 && bytes.compare(0, 4, "RIFF") == 0 &&
         bytes.compare(8, 4, "WAVE") == 0;
}

TEST_P(VoiceTest, PresetsSpeakPortugueseAndEnglishAsWav) {
  const Api a = api();
  const Answer status = a.call("GET", "/v1/voice/status");
  EXPECT_EQ(status.body["available"], true);
  EXPECT_EQ(status.body["engine"], "kalamo-tts-test");

  const Answer pt = a.call("GET", "/v1/voice/voices?lang=pt");
  ASSERT_FALSE(pt.body["presets"].empty()) << pt.raw;
  for (const auto& v : pt.body["presets"]) {
    // With position 0, rfind can match only at the very start, so a result of 0 means the id has
    // this prefix.
    EXPECT_EQ(v["id"].get<std::string>().rfind("server:", 0), 0u);
    EXPECT_EQ(v["language"], "pt");
    EXPECT_TRUE(v["gender"] == "female" || v["gender"] == "male");
  }
  EXPECT_TRUE(pt.body["cloned"].empty());
  EXPECT_EQ(pt.body["voices"], pt.body["presets"]);

  for (const auto& [text, lang] : {std::pair{"A palavra do Senhor permanece para sempre.", "pt"},
                                   std::pair{"The word of the Lord endures forever.", "en"}}) {
    // No token is sent here. These two requests, the chosen voice and the six refusals make nine,
    // below the twelve texts a minute allowed without a session, so no answer can turn into a 429.
    const Answer wav = a.json("POST", "/v1/voice/synthesize", {{"text", text}, {"language", lang}});
    EXPECT_EQ(wav.status, 200);
    EXPECT_EQ(wav.header("Content-Type"), "audio/wav");
    EXPECT_TRUE(isWav(wav.raw)) << lang;
  }
  const Answer chosen = a.json("POST", "/v1/voice/synthesize",
                               {{"text", "Olá"},
                                {"language", "pt"},
                                {"profileId", pt.body["presets"][1]["id"]},
                                {"speed", 1.5}});
  EXPECT_TRUE(isWav(chosen.raw));

  // Each row breaks one rule of an otherwise good request. The 5001 letters are too large, while
  // the 4914 bytes of the last test are accepted. A clone id without a session gives 401, not 404,
  // because there is no user whose profiles could be searched.
  const struct {
    json body;
    int status;
  } refusals[] = {
      {{{"text", "   "}, {"language", "pt"}}, 400},
      {{{"text", "Olá"}, {"language", "xx"}}, 400},
      {{{"text", "Olá"}, {"language", "pt"}, {"profileId", "server:nenhuma"}}, 404},
      {{{"text", "Olá"}, {"language", "pt"}, {"speed", "rápido"}}, 400},
      {{{"text", std::string(5001, 'a')}, {"language", "pt"}}, 413},
      {{{"text", "Olá"}, {"language", "pt"}, {"profileId", "clone:sem-conta"}}, 401},
  };
  for (const auto& r : refusals) {
    // Cuts the trace to 80 bytes, or the row with 5001 letters would flood the log of a failure.
    SCOPED_TRACE(r.body.dump().substr(0, 80));
    expectEnvelope(a.json("POST", "/v1/voice/synthesize", r.body), r.status);
  }
}

TEST_P(VoiceTest, ClonedProfilesInTestModeBelongToTheirUser) {
  const Api a = api();
  const auto [ana, anaId] = a.signUp("ana@exemplo.com");
  const auto [bia, biaId] = a.signUp("bia@exemplo.com");
  // The spaces around the name are deliberate: the stored profile must come back trimmed, as
  // "Minha Voz".
  const json sample = {
      {"name", "  Minha Voz "}, {"audioBase64", "UklGRgAAAABXQVZF"}, {"language", "pt"}};
  const Answer cloned = a.json("POST", "/v1/voice/profiles", sample, ana);
  ASSERT_EQ(cloned.status, 200) << cloned.raw;
  const json profile = cloned.body["profile"];
  EXPECT_EQ(profile["name"], "Minha Voz");
  EXPECT_EQ(profile["createdAt"], TestServer::kStart);

  EXPECT_EQ(a.call("GET", "/v1/voice/profiles", {}, ana).body["profiles"], json::array({profile}));
  EXPECT_EQ(a.call("GET", "/v1/voice/voices?lang=pt", {}, ana).body["cloned"],
            json::array({profile}));
  EXPECT_TRUE(a.call("GET", "/v1/voice/profiles", {}, bia).body["profiles"].empty());
  const json speak = {{"text", "Olá"}, {"language", "pt"}, {"profileId", profile["id"]}};
  EXPECT_TRUE(isWav(a.json("POST", "/v1/voice/synthesize", speak, ana).raw));
  // Another user's profile answers 404, the same as an id that does not exist, so the reply does
  // not reveal that the profile is there.
  expectEnvelope(a.json("POST", "/v1/voice/synthesize", speak, bia), 404);
  expectEnvelope(
      a.call("DELETE", "/v1/voice/profiles/" + profile["id"].get<std::string>(), {}, bia), 404);

  // In turn: a name that is blank once trimmed, text that is not base64, a language that is not
  // accepted, and a number where a string belongs. The last must end as a 400 too, not as a server
  // error.
  for (const json& bad : {json{{"name", " "}, {"audioBase64", "AAAA"}, {"language", "pt"}},
                          json{{"name", "X"}, {"audioBase64", "%%%"}, {"language", "pt"}},
                          json{{"name", "X"}, {"audioBase64", "AAAA"}, {"language", "de"}},
                          json{{"name", "X"}, {"audioBase64", 5}, {"language", "pt"}}})
    expectEnvelope(a.json("POST", "/v1/voice/profiles", bad, ana), 400);

  EXPECT_EQ(
      a.call("DELETE", "/v1/voice/profiles/" + profile["id"].get<std::string>(), {}, ana).status,
      204);
  EXPECT_TRUE(a.call("GET", "/v1/voice/profiles", {}, ana).body["profiles"].empty());
}

TEST(VoiceModeTest, WithoutTestModeCloningIsRefusedClearly) {
  // Declared before the server and so destroyed after it: the directory outlives the server that
  // keeps its database there.
  TempDir data;
  TestServer server("sqlite:" + (data / "s.db").string());
  const Api a = server.api();
  EXPECT_EQ(a.call("GET", "/v1/voice/status").body["engine"], "espeak-ng");
  const auto [token, id] = a.signUp("ana@exemplo.com");
  // The same audio and language are accepted in test mode, so the refusal comes from the mode and
  // not from the input.
  const Answer refused = a.json(
      "POST", "/v1/voice/profiles",
      {{"name", "Minha Voz"}, {"audioBase64", "UklGRgAAAABXQVZF"}, {"language", "pt"}}, token);
  expectEnvelope(refused, 501, "cloning-unavailable");
  EXPECT_TRUE(a.call("GET", "/v1/voice/profiles", {}, token).body["profiles"].empty());
}

TEST_P(VoiceTest, WithoutASessionEachAddressSpeaksALimitedNumberOfTextsAMinute) {
  const Api a = api();
  const std::string token = a.signUp("ana@exemplo.com").first;
  const json speak = {{"text", "Olá"}, {"language", "pt"}};
  // The test clock is not advanced during the loop, so all twelve fall in one minute and the
  // thirteenth, below, is the first refused.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(a.json("POST", "/v1/voice/synthesize", speak).status, 200);
  const Answer over = a.json("POST", "/v1/voice/synthesize", speak);
  expectEnvelope(over, 429, "too-many-requests");
  EXPECT_FALSE(over.header("Retry-After").empty());
  EXPECT_TRUE(isWav(a.json("POST", "/v1/voice/synthesize", speak, token).raw));  // signed in
  // One minute in milliseconds, moved on the test clock without waiting; the allowance is open
  // again afterwards.
  server_->advance(60'000);
  EXPECT_EQ(a.json("POST", "/v1/voice/synthesize", speak).status, 200);
}

TEST_P(VoiceTest, LongSynthesesQueueApartAndNeitherHealthNorSyncWaitsBehindThem) {
  const Api a = api();
  const std::string token = a.signUp("ana@exemplo.com").first;
  // Repeats a sentence of 54 bytes 91 times, giving 4914 bytes: long work, yet short of the size
  // refused with 413.
  std::string text;
  while (text.size() < 4900) text += "No princípio era o Verbo, e o Verbo estava com Deus. ";
  const json speak = {{"text", text}, {"language", "pt"}};

  constexpr int kRequests = 20;
  std::atomic<int> finished{0};
  // The checks made before the join are EXPECT, not ASSERT: an early return would destroy threads
  // still joinable and end the whole process.
  std::vector<std::thread> speakers;
  for (int i = 0; i < kRequests; ++i)
    speakers.emplace_back([&] {
      // Sent with a token, since twenty requests without one would run into the limit of twelve a
      // minute.
      const Answer r = a.json("POST", "/v1/voice/synthesize", speak, token);
      // How many are refused depends on how fast the queue drains, so either outcome passes, but a
      // 503 must say when to retry.
      EXPECT_TRUE(r.status == 200 || (r.status == 503 && !r.header("Retry-After").empty()))
          << r.status;
      ++finished;
    });
  // The health check and a sync are answered meanwhile, by the request threads that synthesis
  // does not hold.
  EXPECT_EQ(a.call("GET", "/healthz").status, 200);
  EXPECT_EQ(a.json("POST", "/v1/sync", {{"since", 0}}, token).status, 200);
  for (auto& t : speakers) t.join();
  EXPECT_EQ(finished.load(), kRequests);
}

}  // namespace
}  // namespace kalamo::testing
