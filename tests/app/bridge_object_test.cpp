// The desktop bridge's invoke on hostile argument lists: what cannot be read is refused with
// "Argumentos inválidos para <method>: <reason>" and the bridge answers the next call.

#include "app/bridge_object.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <nlohmann/json.hpp>

#include "data/study_packs.h"
#include "support/hostile_json.h"
#include "support/temp_dir.h"

namespace kalamo::app {
namespace {

using nlohmann::json;

struct Answer {
  bool ok = false;
  json payload;
};

// Members are built in declaration order and destroyed in reverse, and that order matters: the
// application exists before any event loop runs, the data directory is set before the Core is
// made, and the bridge goes away before the Core it was given.
class BridgeObjectTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::writeBiblePack(testing::packFile(dir_.path(), "ara"), "ara"); }

  // Turns the bridge's reply signal into a return value by running a local event loop until the
  // matching id arrives. The reply must come while the loop runs, since a quit() before exec() has
  // no effect and there is no timeout.
  Answer invoke(const QString& method, const QString& args) {
    Answer answer;
    QEventLoop loop;
    const int id = ++lastId_;
    const auto connection = QObject::connect(&bridge_, &BridgeObject::reply,
                                             [&](int replyId, bool ok, const QString& payload) {
                                               if (replyId != id) return;
                                               answer = {ok, json::parse(payload.toStdString())};
                                               loop.quit();
                                             });
    bridge_.invoke(id, method, args);
    loop.exec();
    // The lambda holds references to locals of this call, so it must not stay connected after the
    // return.
    QObject::disconnect(connection);
    return answer;
  }

  int argc_ = 0;
  QCoreApplication app_{argc_, nullptr};
  testing::TempDir dir_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  api::Core core_{{dir_.path()}};
  BridgeObject bridge_{core_};
  int lastId_ = 0;
};

TEST_F(BridgeObjectTest, RefusesWhatItCannotReadAndAnswersTheNextCall) {
  for (const auto& c :
       testing::hostileJson([](std::string value) { return "[" + value + "]"; }, 1)) {
    if (c.name == testing::kInvalidUtf8) continue;  // a QString cannot carry it to the bridge
    SCOPED_TRACE(c.name);
    const Answer answer = invoke("getPassage", QString::fromStdString(c.text));
    // `ok` is tested first because the payload of a successful call need not be a string, and
    // get<std::string>() would throw on it.
    const bool refused = !answer.ok && answer.payload.get<std::string>().starts_with(
                                           "Argumentos inválidos para getPassage: JSON inválido");
    EXPECT_EQ(refused, !c.readable) << answer.payload.dump().substr(0, 200);
    const Answer passage = invoke("getPassage", R"([{"ref": "Jo 3:16"}])");
    ASSERT_TRUE(passage.ok);
    EXPECT_EQ(passage.payload["title"], "João 3:16");
  }
}

}  // namespace
}  // namespace kalamo::app
