// The system's speech engine against real speech-dispatcher and espeak-ng, playing into a
// PulseAudio null sink (speech_session.sh starts both).

#include "app/speech_engine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "api/method_table.h"
#include "api/methods/registrar.h"
#include "create/narration_voices.h"
#include "data/study_service.h"
#include "host/databases.h"

namespace kalamo::app {
namespace {

using nlohmann::json;

struct Heard {
  std::int64_t id;
  std::string type;
  std::string message;
  qint64 atMs;
};

// The engine reports through a callback that appends to `heard_`, and the tests pump the event
// loop and inspect that list. `clock_` and `heard_` are declared before `engine_` so that they
// outlive it and its callback.
class SpeechEngineTest : public ::testing::Test {
 protected:
  SpeechEngineTest() { clock_.start(); }

  // Runs the event loop until `done` or 30 s.
  template <class Done>
  bool waitFor(Done done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30'000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(5);
    }
    return done();
  }
  std::vector<std::string> typesOf(std::int64_t id) const {
    std::vector<std::string> out;
    for (const Heard& h : heard_)
      if (h.id == id) out.push_back(h.type);
    return out;
  }
  // Any report other than "start" counts as the end, so a failed utterance stops the wait at once
  // instead of using up the 30 seconds; tests that care check the types afterwards.
  bool ended(std::int64_t id) const {
    for (const Heard& h : heard_)
      if (h.id == id && h.type != "start") return true;
    return false;
  }

  QElapsedTimer clock_;
  std::vector<Heard> heard_;
  SpeechEngine engine_{[this](const std::string& name, const json& d) {
    // A failed ASSERT returns from the lambda, so an event with another name is not recorded.
    ASSERT_EQ(name, "kalamo:speech");
    heard_.push_back({d["id"].get<std::int64_t>(), d["type"].get<std::string>(),
                      d.value("message", std::string()), clock_.elapsed()});
  }};
};

TEST_F(SpeechEngineTest, ListsPortugueseAndEnglishVoicesWithTheirTags) {
  ASSERT_TRUE(engine_.supported());
  const json answer = engine_.voices();
  EXPECT_TRUE(answer["supported"]);
  bool brazil = false, english = false;
  for (const json& v : answer["voices"]) {
    brazil = brazil || v["lang"] == "pt-BR";
    // rfind with position 0 can match only at the beginning, which makes this a prefix test: any
    // regional English voice will do, while Portuguese must be exactly pt-BR.
    english = english || v["lang"].get<std::string>().rfind("en-", 0) == 0;
    EXPECT_FALSE(v["name"].get<std::string>().empty());
  }
  EXPECT_TRUE(brazil);
  EXPECT_TRUE(english);
}

// espeak-ng's Portugal is "pt" and Brazil "pt-BR"; each has its variants ("+Adam"...). Whatever
// the program's own locale, Portuguese text reads with the Brazilian voice itself.
TEST_F(SpeechEngineTest, PortugueseVoicesKeepTheirRegionAndTextReadsWithTheBrazilianOne) {
  const json answer = engine_.voices();
  std::map<std::string, json> byName;
  for (const json& v : answer["voices"]) byName[v["name"].get<std::string>()] = v;
  ASSERT_TRUE(byName.count("Portuguese (Brazil)") && byName.count("Portuguese (Portugal)"));
  EXPECT_EQ(byName["Portuguese (Brazil)"]["lang"], "pt-BR");
  EXPECT_EQ(byName["Portuguese (Portugal)"]["lang"], "pt");
  EXPECT_EQ(byName["Portuguese (Brazil)"]["variant"], false);
  ASSERT_TRUE(byName.count("Portuguese (Brazil)+Adam"));
  EXPECT_EQ(byName["Portuguese (Brazil)+Adam"]["variant"], true);
  EXPECT_EQ(byName["Portuguese (Brazil)+Adam"]["lang"], "pt-BR");

  const auto voices = answer["voices"].get<std::vector<create::SystemVoice>>();
  const auto chosen = create::chooseVoice(voices, "pt", {});
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name, "Portuguese (Brazil)");
  // Speaking with it starts and ends.
  const std::int64_t id = engine_.speak({"Amém.", chosen->name, chosen->lang, 1.5});
  ASSERT_TRUE(waitFor([&] { return ended(id); }));
  EXPECT_EQ(typesOf(id), (std::vector<std::string>{"start", "end"}));
}

TEST_F(SpeechEngineTest, ChunksSpokenOneAfterTheOtherReportInOrder) {
  const std::vector<std::string> chunks = {"Salmos vinte e três.", "O Senhor é o meu pastor.",
                                           "Nada me faltará."};
  std::vector<std::int64_t> ids;
  for (const std::string& text : chunks) {
    ids.push_back(engine_.speak({text, std::nullopt, "pt-BR", 1.6}));
    // The next chunk is spoken only once this one has ended, so the list below must show strict
    // start and end pairs with no overlap.
    ASSERT_TRUE(waitFor([&] { return ended(ids.back()); })) << text;
  }
  std::vector<std::string> order;
  for (const Heard& h : heard_) order.push_back(std::to_string(h.id) + " " + h.type);
  EXPECT_EQ(order, (std::vector<std::string>{
                       std::to_string(ids[0]) + " start", std::to_string(ids[0]) + " end",
                       std::to_string(ids[1]) + " start", std::to_string(ids[1]) + " end",
                       std::to_string(ids[2]) + " start", std::to_string(ids[2]) + " end"}));
  EXPECT_LT(ids[0], ids[1]);
}

TEST_F(SpeechEngineTest, CancelSilencesTheUtteranceAndTheRateChangesItsLength) {
  const std::string longText =
      "Ainda que eu andasse pelo vale da sombra da morte, não temeria mal algum, porque tu "
      "estás comigo; a tua vara e o teu cajado me consolam.";
  const std::int64_t cancelled = engine_.speak({longText, std::nullopt, "pt-BR", 1});
  // Waits for the start to be reported, so that cancel() acts on an utterance already under way
  // and "start" is certain to be in its list.
  ASSERT_TRUE(waitFor([&] { return !typesOf(cancelled).empty(); }));
  engine_.cancel();
  // A later utterance still starts and ends, and the cancelled one never reports an end.
  const std::int64_t after = engine_.speak({"Amém.", std::nullopt, "pt-BR", 1});
  ASSERT_TRUE(waitFor([&] { return ended(after); }));
  // Checked only after the later utterance has ended, which leaves time for a stray end of the
  // cancelled one to show up.
  EXPECT_EQ(typesOf(cancelled), std::vector<std::string>{"start"});
  EXPECT_EQ(typesOf(after), (std::vector<std::string>{"start", "end"}));

  // The same sentence at twice the speed and at 0.6: the slow one lasts far longer.
  const auto duration = [&](double rate) {
    const std::int64_t id = engine_.speak({longText, std::nullopt, "pt-BR", rate});
    EXPECT_TRUE(waitFor([&] { return ended(id); }));
    qint64 start = 0, end = 0;
    // The conditional picks which variable receives the time: "start" sets the beginning, any
    // other report the end. Both are readings of the fixture's clock, so their difference is the
    // length in milliseconds.
    for (const Heard& h : heard_)
      if (h.id == id) (h.type == "start" ? start : end) = h.atMs;
    return end - start;
  };
  const qint64 fast = duration(2);
  const qint64 slow = duration(0.6);
  // The nominal ratio is 2 / 0.6, about 3.3, but only more than 1.5 is required, which leaves room
  // for pauses and start-up time. With a fast run of 4000 ms, the slow one must exceed 6000 ms.
  EXPECT_GT(slow, fast * 3 / 2) << "fast " << fast << " ms, slow " << slow << " ms";
}

TEST_F(SpeechEngineTest, ALanguageWithoutAVoiceIsRefusedWithItsText) {
  try {
    engine_.speak({"ܫܠܡܐ", std::nullopt, "syc", 1});
    FAIL() << "spoke Syriac";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kNoVoiceText);
  }
  // Through the page's method table too, answered on the engine's thread, once the system's
  // voices are known (until then a language is read by the system's voice for it).
  ASSERT_FALSE(engine_.voices()["voices"].empty());
  api::MethodTable table;
  host::Databases databases;
  data::StudyService study(databases);
  api::Registrar def(table, study);
  engine_.addMethods(def);
  std::optional<api::Reply> reply;
  (*table.find("speech.speak"))(json::array({{{"text", "Hello."}, {"lang", "xx-YY"}}}),
                                [&](api::Reply r) { reply = std::move(r); });
  ASSERT_TRUE(waitFor([&] { return reply.has_value(); }));
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->error, kNoVoiceText);
}

// The first "Ouvir" comes before the system has listed its voices: the utterance starts while
// the list is still being made, and the list answers once it is.
TEST_F(SpeechEngineTest, SpeaksAtOnceWhileTheVoiceListIsStillBeingMade) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  SpeechEngine engine(
      [this](const std::string&, const json& d) {
        heard_.push_back({d["id"].get<std::int64_t>(), d["type"].get<std::string>(),
                          d.value("message", std::string()), clock_.elapsed()});
      },
      QStringLiteral("speechd"), nullptr,
      [released] {
        released.wait();
        ListedVoice brazil;
        brazil.name = "Portuguese (Brazil)";
        brazil.lang = "pt-BR";
        brazil.module = "espeak-ng";
        return std::vector<ListedVoice>{brazil};
      });
  // A failed step still lets the list finish, so that the engine can be destroyed.
  struct Release {
    std::promise<void>& promise;
    bool done = false;
    void operator()() {
      if (!std::exchange(done, true)) promise.set_value();
    }
    ~Release() { (*this)(); }
  } releaseList{release};
  api::MethodTable table;
  host::Databases databases;
  data::StudyService study(databases);
  api::Registrar def(table, study);
  engine.addMethods(def);
  std::optional<api::Reply> listed;
  (*table.find("speech.voices"))(json::array(), [&](api::Reply r) { listed = std::move(r); });

  const std::int64_t first = engine.speak({"Paz.", std::nullopt, "pt-BR", 1.5});
  ASSERT_TRUE(waitFor([&] { return ended(first); }));
  EXPECT_EQ(typesOf(first), (std::vector<std::string>{"start", "end"}));
  EXPECT_FALSE(listed.has_value());
  // A language no voice reads at all is refused without the list.
  EXPECT_THROW(engine.speak({"ܫܠܡܐ", std::nullopt, "syc", 1}), std::runtime_error);

  releaseList();
  ASSERT_TRUE(waitFor([&] { return listed.has_value(); }));
  ASSERT_TRUE(listed->ok) << listed->error;
  EXPECT_EQ(listed->value["voices"].size(), 1U);
  EXPECT_EQ(listed->value["voices"][0]["name"], "Portuguese (Brazil)");
  // With the list made, the named voice reads, and a language none of its voices reads is refused.
  const std::int64_t named = engine.speak({"Amém.", "Portuguese (Brazil)", "pt-BR", 1.5});
  ASSERT_TRUE(waitFor([&] { return ended(named); }));
  EXPECT_EQ(typesOf(named), (std::vector<std::string>{"start", "end"}));
  try {
    engine.speak({"Hello.", std::nullopt, "en-US", 1});
    FAIL() << "read English without an English voice";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kNoVoiceText);
  }
}

// The window's thread hands speech to a thread of its own: the voice list (slow to make) and an
// utterance's events are made there, so the thread that carries the bridge replies never waits.
TEST(SpeechThread, ListsVoicesAndSpeaksOffTheCallersThread) {
  std::mutex mutex;
  std::vector<std::string> types;
  std::set<QThread*> eventThreads;
  std::optional<SpeechThread> speech(std::in_place, [&](const std::string&, const json& d) {
    std::lock_guard lock(mutex);
    types.push_back(d["type"].get<std::string>());
    eventThreads.insert(QThread::currentThread());
  });
  api::MethodTable table;
  host::Databases databases;
  data::StudyService study(databases);
  api::Registrar def(table, study);
  speech->engine().addMethods(def);
  const auto callAndWait = [&](const char* method, const json& args) {
    auto done = std::make_shared<std::promise<std::pair<api::Reply, QThread*>>>();
    auto answer = done->get_future();
    (*table.find(method))(args, [done](api::Reply r) {
      done->set_value({std::move(r), QThread::currentThread()});
    });
    // No event loop runs here: only the engine's own thread can answer.
    if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << method << " unanswered";
      return std::make_pair(api::Reply::failure("sem resposta"), static_cast<QThread*>(nullptr));
    }
    return answer.get();
  };
  const auto [voices, listedOn] = callAndWait("speech.voices", json::array());
  ASSERT_TRUE(voices.ok) << voices.error;
  EXPECT_TRUE(voices.value["supported"]);
  EXPECT_FALSE(voices.value["voices"].empty());
  EXPECT_NE(listedOn, QThread::currentThread());

  const auto [spoken, spokenOn] =
      callAndWait("speech.speak", json::array({{{"text", "Paz."}, {"lang", "pt-BR"}}}));
  ASSERT_TRUE(spoken.ok) << spoken.error;
  EXPECT_EQ(spokenOn, listedOn);
  QElapsedTimer t;
  t.start();
  for (bool ended = false; !ended && t.elapsed() < 30'000; QThread::msleep(10)) {
    std::lock_guard lock(mutex);
    ended = !types.empty() && types.back() != "start";
  }
  speech.reset();  // stops the thread, the engine destroyed on it
  EXPECT_EQ(types, (std::vector<std::string>{"start", "end"}));
  EXPECT_EQ(eventThreads, std::set<QThread*>{listedOn});
}

// The expected values follow 170 × (rate − 1), divided by 90 below normal speed and by 220 above
// it. So 0.6 gives −68 / 90 and 2 gives 170 / 220. Results are held within −1 and 1: 0.2 would
// give −136 / 90 and becomes −1, and 4 would give 510 / 220 and becomes 1. NaN is treated as
// normal speed, 0.
TEST(DispatcherRate, SpansTheSynthesizersWordsPerMinute) {
  struct Case {
    double rate;
    double expected;
  };
  for (const Case& c : std::vector<Case>{
           {1, 0}, {0.6, -68.0 / 90}, {2, 170.0 / 220}, {0.2, -1}, {4, 1}, {std::nan(""), 0}}) {
    SCOPED_TRACE(c.rate);
    EXPECT_NEAR(dispatcherRate(c.rate), c.expected, 1e-9);
  }
}

}  // namespace
}  // namespace kalamo::app

int main(int argc, char** argv) {
  // Created before the tests run because their waits process events, which needs an application
  // object.
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
