// The server's voices through the page's methods, against kalamo-server in voice test mode on
// 127.0.0.1: the voice lists, the engine's status, synthesis answering playable WAV, and the
// cloned profiles from recording to deletion. Refusals come from the real server with its voice
// table gone; only the server that never answers is a bare socket.

#include <cstdint>
#include <cstring>

#include "api/base64.h"
#include "cloud/voice_api.h"
#include "cloud_fixture.h"
#include "server/sql.h"
#include "support/loopback_socket.h"

namespace kalamo::testing {
namespace {

using nlohmann::json;

// Builds the number from the highest byte down: 10 27 00 00 in hex becomes 0x2710, which is 10000.
// The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the bits
// already gathered. The caller must make sure that at + 3 is inside the string.
std::uint32_t le32(const std::string& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}
// Same byte order as le32 for two bytes: 01 00 reads as 1. The caller must make sure that at + 1
// is inside the string.
std::uint16_t le16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                    (static_cast<unsigned char>(b[at + 1]) << 8));
}

// What a player needs of a WAV file: the RIFF size that matches, a PCM format chunk and a
// non-empty data chunk that ends where the file ends.
void expectPlayableWav(const std::string& wav) {
  // A header with a 16-byte format chunk takes 44 bytes, so a longer file has room for samples and
  // the fixed reads below stay in range. A failed ASSERT leaves this helper but not the test that
  // called it.
  ASSERT_GT(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(wav.substr(8, 4), "WAVE");
  // The RIFF size leaves out its own 8 bytes, the id and the size field.
  EXPECT_EQ(le32(wav, 4), wav.size() - 8);
  // The first chunk starts after RIFF, the size and WAVE, 4 bytes each.
  std::size_t at = 12;
  bool format = false;
  // Goes on only while a whole chunk header, a 4-byte id and a 4-byte size, still fits.
  while (at + 8 <= wav.size()) {
    const std::string id = wav.substr(at, 4);
    const std::uint32_t size = le32(wav, at + 4);
    if (id == "fmt ") {
      format = true;
      EXPECT_EQ(le16(wav, at + 8), 1) << "PCM";
      EXPECT_GE(le16(wav, at + 10), 1) << "channels";
      EXPECT_GT(le32(wav, at + 12), 0u) << "sample rate";
    }
    if (id == "data") {
      ASSERT_TRUE(format) << "data before its format";
      EXPECT_GT(size, 1000u);
      // The data must reach the exact end of the file, so a cut-off body fails, and so does
      // anything written after the samples.
      EXPECT_EQ(at + 8 + size, wav.size());
      return;
    }
    // RIFF chunks are padded to an even length and the pad byte is not counted in the size: a
    // chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  ADD_FAILURE() << "no data chunk";
}

class VoiceTest : public CloudTest {
 protected:
  // The server must be up in voice test mode before pointAtServer, and both come before a test
  // makes its Device.
  void SetUp() override {
    startServer([](server::ServerOptions& o) { o.voiceTestMode = true; });
    pointAtServer();
  }
  // The sample is 4000 bytes of value 1, not real audio, so the tests that use it rely on the
  // server in test mode taking any such bytes. The language decides under which list the voice
  // shows up later.
  static json clone(Device& d, const std::string& name, const std::string& language = "pt") {
    return d.ok("cloud.cloneVoice", {{{"name", name},
                                      {"audioBase64", api::encodeBase64(std::string(4000, '\x01'))},
                                      {"language", language}}});
  }
  // Data that is not valid base64 becomes an empty string, which then fails the size check in
  // expectPlayableWav instead of reading an empty optional.
  static std::string audioOf(const json& answer) {
    EXPECT_EQ(answer["mime"], "audio/wav");
    return api::decodeBase64(answer["data"].get<std::string>()).value_or("");
  }
};

TEST_F(VoiceTest, SignedOutThePresetsOfTheLanguageSpeakAndTheStatusSaysTestMode) {
  Device a;
  const json status = a.ok("cloud.voiceStatus");
  EXPECT_EQ(status["available"], true);
  EXPECT_EQ(status["engine"], "kalamo-tts-test");
  EXPECT_EQ(status["testMode"], true);

  for (const char* lang : {"pt", "en", "es", "it"}) {
    SCOPED_TRACE(lang);
    const json lists = a.ok("cloud.voices", {lang});
    // Fatal, because the first preset is used for the synthesis below.
    ASSERT_FALSE(lists["presets"].empty());
    for (const json& p : lists["presets"]) {
      // rfind with position 0 looks at the start of the string only, so this is a prefix test.
      EXPECT_EQ(p["id"].get<std::string>().rfind("server:", 0), 0u);
      EXPECT_EQ(p["language"], lang);
    }
    EXPECT_EQ(lists["cloned"], json::array());
    // With no account there are no cloned voices, so the combined list is exactly the presets.
    EXPECT_EQ(lists["voices"], lists["presets"]);
    expectPlayableWav(audioOf(a.ok("cloud.synthesize", {{{"text", "No princípio era o Verbo."},
                                                         {"profileId", lists["presets"][0]["id"]},
                                                         {"language", lang},
                                                         {"speed", 0.9}}})));
  }
  // Without a voice the server picks the language's first preset.
  expectPlayableWav(audioOf(a.ok("cloud.synthesize", {{{"text", "Amém."}, {"language", "pt"}}})));

  // An unknown voice gets a different answer by its prefix: server: is reported as not found,
  // while clone: asks the signed-out user to sign in first.
  const struct {
    json request;
    const char* message;
  } refused[] = {
      {{{"text", "   "}, {"language", "pt"}}, "Não há texto para ler."},
      {{{"text", "Olá"}, {"language", "pt"}, {"profileId", "server:nenhuma"}},
       "Voz não encontrada."},
      {{{"text", "Olá"}, {"language", "pt"}, {"profileId", "clone:abc"}},
       "Entre na sua conta para usar a sua voz clonada."},
      {{{"text", "Olá"}, {"language", "xx"}}, "Idioma de voz não suportado."},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.request.dump());
    EXPECT_EQ(a.error("cloud.synthesize", {r.request}), r.message);
  }
  EXPECT_EQ(a.error("cloud.voiceProfiles"), "Você não entrou numa conta neste aparelho.");
  EXPECT_EQ(a.error("cloud.cloneVoice", {{{"name", "Minha Voz"}, {"audioBase64", "AAAA"}}}),
            "Você precisa estar conectado à sua conta do Kalamo para salvar a voz no servidor.");
}

TEST_F(VoiceTest, AClonedVoiceIsListedSpeaksAndIsDeletedOnce) {
  Device a;
  a.signIn("ana@exemplo.com", true);

  // Each request breaks one field and keeps the others acceptable, so the message can be tied to
  // that field. AAAA is valid base64 for three zero bytes.
  const struct {
    json request;
    const char* message;
  } invalid[] = {
      {{{"name", "Minha Voz"}, {"audioBase64", ""}, {"language", "pt"}},
       "Grave ou envie um áudio com a sua voz antes de salvar."},
      {{{"name", "  "}, {"audioBase64", "AAAA"}, {"language", "pt"}}, "Dê um nome para a sua voz."},
      {{{"name", "Minha Voz"}, {"audioBase64", "não é base64"}, {"language", "pt"}},
       "A amostra de voz não está em base64."},
      {{{"name", "Minha Voz"}, {"audioBase64", "AAAA"}, {"language", "xx"}},
       "Idioma de voz não suportado."},
  };
  for (const auto& c : invalid) {
    SCOPED_TRACE(c.request.dump());
    EXPECT_EQ(a.error("cloud.cloneVoice", {c.request}), c.message);
  }
  // None of the refused requests may leave a profile behind, and the single-entry checks below
  // depend on this empty start.
  EXPECT_EQ(a.ok("cloud.voiceProfiles"), json::array());

  // The spaces around the name are there to be trimmed; the answer must hold the trimmed name.
  const json profile = clone(a, "  Voz do Pastor ");
  EXPECT_EQ(profile["name"], "Voz do Pastor");
  EXPECT_TRUE(profile["createdAt"].is_number());
  const std::string id = profile["id"];

  const json pt = a.ok("cloud.voices", {"pt"});
  ASSERT_EQ(pt["cloned"].size(), 1u);
  EXPECT_EQ(pt["cloned"][0]["id"], id);
  // Cloned voices come after the presets in the combined list, so the new one is last.
  EXPECT_EQ(pt["voices"].back()["id"], id);
  // The voice was cloned with the helper's default pt, so the en list must leave it out, while
  // voiceProfiles, asked without a language, still has it.
  EXPECT_EQ(a.ok("cloud.voices", {"en"})["cloned"], json::array());
  EXPECT_EQ(a.ok("cloud.voiceProfiles")[0]["id"], id);

  expectPlayableWav(audioOf(
      a.ok("cloud.synthesize",
           {{{"text", "O Senhor é o meu pastor."}, {"profileId", id}, {"language", "pt"}}})));

  // Another account neither sees nor uses it.
  Device b;
  // The refusal to the second account is the same text an unknown preset gets, so it does not tell
  // that the id exists.
  b.signIn("bia@exemplo.com", true);
  EXPECT_EQ(b.ok("cloud.voices", {"pt"})["cloned"], json::array());
  EXPECT_EQ(b.error("cloud.synthesize", {{{"text", "Olá"}, {"profileId", id}, {"language", "pt"}}}),
            "Voz não encontrada.");

  EXPECT_TRUE(a.ok("cloud.deleteVoiceProfile", {id}).is_null());
  EXPECT_EQ(a.ok("cloud.voiceProfiles"), json::array());
  // Already gone (404): still fine, so the page can drop it from its list.
  EXPECT_TRUE(a.ok("cloud.deleteVoiceProfile", {id}).is_null());
  // A slash and a space cannot stand as they are inside one segment of a URL path, so this id also
  // checks that such characters end as an absent profile and not as an error.
  EXPECT_TRUE(a.ok("cloud.deleteVoiceProfile", {"a/b c"}).is_null());
}

TEST_F(VoiceTest, ARevokedSessionEndsOnTheVoiceCalls) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  const std::string id = clone(a, "Minha Voz")["id"];
  // Another device of the account removes this one, and with it this device's token.
  const std::string other = api().login("ana@exemplo.com");
  // The list is asked for with the new login's token, so current marks that login and the loop
  // removes the device that a signed in with.
  const Answer devices = api().call("GET", "/v1/me/devices", std::nullopt, other);
  for (const json& d : devices.body["devices"])
    if (!d["current"].get<bool>())
      api().call("DELETE", "/v1/me/devices/" + d["id"].get<std::string>(), std::nullopt, other);
  // The refused token must do two things: show the message that the session ended, and clear the
  // stored session checked next.
  EXPECT_EQ(a.error("cloud.synthesize", {{{"text", "Olá"}, {"profileId", id}, {"language", "pt"}}}),
            "Sua sessão terminou. Entre de novo.");
  EXPECT_TRUE(a.ok("cloud.session").is_null());
}

TEST_F(VoiceTest, ServerErrorsBecomeTheVoiceMessages) {
  Device a;
  a.signIn("ana@exemplo.com", true);
  // The voice has to be cloned before the table is dropped, since the calls below need a real id.
  const std::string id = clone(a, "Minha Voz")["id"];
  {
    // Opens the test's database directly beside the running server. The block lets go of this
    // connection before the voice calls start.
    auto db = server::openDatabase(database_.url());
    db->acquire()->query("DROP TABLE voice_profiles");
  }
  const json empty = {
      {"presets", json::array()}, {"cloned", json::array()}, {"voices", json::array()}};
  // Listing is the one call here that hides the failure: it answers three empty lists, while the
  // calls in the table below report an error.
  EXPECT_EQ(a.ok("cloud.voices", {"pt"}), empty);
  const struct {
    const char* method;
    json args;
    const char* message;
  } cases[] = {
      {"cloud.voiceProfiles", json::array(), "Falha ao buscar vozes no servidor (HTTP 500)"},
      {"cloud.deleteVoiceProfile", {id}, "Erro ao remover voz (HTTP 500)"},
      // The server's own message wins over the fallback when it sends one.
      {"cloud.cloneVoice",
       {{{"name", "Outra"}, {"audioBase64", "AAAA"}, {"language", "pt"}}},
       "Erro interno do servidor. Tente de novo mais tarde."},
      {"cloud.synthesize",
       {{{"text", "Olá"}, {"profileId", id}, {"language", "pt"}}},
       "Erro interno do servidor. Tente de novo mais tarde."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    EXPECT_EQ(a.error(c.method, c.args), c.message);
  }
  EXPECT_FALSE(a.ok("cloud.session").is_null());  // a 500 is no reason to sign out
}

// Uses a plain TEST because no real server is needed. Both calls must return a usable value once
// they give up, an unavailable status with its reason and empty lists, rather than throw.
TEST(VoiceCalls, AServerThatNeverAnswersIsGivenUpOnWithTheFallbacks) {
  const LoopbackSocket silent(LoopbackSocket::Silent);
  const json status = cloud::voiceStatus(silent.address());
  EXPECT_EQ(status["available"], false);
  EXPECT_EQ(status["reason"],
            "O servidor demorou demais para responder. Tente de novo mais tarde.");
  EXPECT_FALSE(cloud::isTestEngine(status));
  const json lists = cloud::listVoices(silent.address(), "pt", "tok");
  EXPECT_EQ(lists["presets"], json::array());
  EXPECT_EQ(lists["cloned"], json::array());
}

// The name must go as far as kalamo-tts: plain kalamo is not enough. An engine that is a number or
// is absent counts as no test engine and must not throw.
TEST(VoiceCalls, TheTestEngineIsKnownByItsNameWhateverTheCase) {
  const struct {
    json status;
    bool test;
  } cases[] = {
      {{{"engine", "kalamo-tts-test"}}, true},
      {{{"engine", "Kalamo-TTS"}}, true},
      {{{"engine", "espeak-ng"}}, false},
      {{{"engine", "kalamo"}}, false},
      {{{"engine", 3}}, false},
      {json::object(), false},
  };
  for (const auto& c : cases) EXPECT_EQ(cloud::isTestEngine(c.status), c.test) << c.status;
}

}  // namespace
}  // namespace kalamo::testing
