// Hostile JSON through every door of the core that reads JSON text: the browser-mode /rpc body,
// `kalamo call -` lines, a sync file given to importSync and the device storage file. Each
// document gets its bounded refusal or its normal answer, and the process goes on serving.

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "api/core_test.h"
#include "api/http/http_server.h"
#include "data/study_packs.h"
#include "support/hostile_json.h"

namespace kalamo::api {
namespace {

using nlohmann::json;
using testing::HostileJson;
using testing::hostileJson;

const json kPassageArgs = json::array({{{"ref", "Jo 3:16"}}});

// getPassage with the value as its only argument: {"method":..., "args":[value]}.
std::vector<HostileJson> hostileCalls() {
  // The 2 matches the nesting around the value here, an object and the args array. The callers
  // that wrap the value in one object pass 1.
  return hostileJson(
      [](std::string value) { return R"({"method":"getPassage","args":[)" + value + "]}"; }, 2);
}

// Compares the start only, so whatever detail follows in the message can vary.
bool isJsonRefusal(const std::string& message) { return message.starts_with("JSON inválido"); }

class JsonEntryPointsTest : public CoreTest {
 protected:
  void SetUp() override { testing::writeBiblePack(pack("ara"), "ara"); }
};

TEST_F(JsonEntryPointsTest, BrowserModeRefusesWhatItCannotReadAndKeepsServing) {
  testing::TempDir assets;
  HttpServer server(core(), assets.path(), "tok");
  server.bind(0);
  server.start();
  httplib::Client client("127.0.0.1", server.port());
  // A normal call with a known answer, repeated after each document to show that the server still
  // works and not merely that it replied.
  const auto passage = [&] {
    auto r =
        client.Post("/rpc?token=tok", json{{"method", "getPassage"}, {"args", kPassageArgs}}.dump(),
                    "application/json");
    ASSERT_TRUE(r);
    EXPECT_EQ(json::parse(r->body)["value"]["title"], "João 3:16");
  };
  for (const auto& c : hostileCalls()) {
    SCOPED_TRACE(c.name);
    auto r = client.Post("/rpc?token=tok", c.text, "application/json");
    ASSERT_TRUE(r);
    // A document that can be read gets 200 even if getPassage then rejects the value, since that
    // failure is reported inside the reply.
    EXPECT_EQ(r->status, c.readable ? 200 : 400);
    if (!c.readable) {
      EXPECT_EQ(json::parse(r->body), json({{"ok", false}, {"error", "Pedido inválido."}}));
    }
    passage();
  }
  server.stop();
}

TEST_F(JsonEntryPointsTest, CallLinesAnswerEachHostileLineAndGoOn) {
  const auto cases = hostileCalls();
  {
    // The block closes the file before the command runs, so that the child process sees all of its
    // lines. Binary mode keeps the bytes as they are, which matters for documents with unusual
    // characters.
    std::ofstream in(dir_ / "in.txt", std::ios::binary);
    for (const auto& c : cases) in << c.text << '\n';
    in << json{{"method", "getPassage"}, {"args", kPassageArgs}}.dump() << '\n';
  }
  // Runs the built program itself through the shell, with the paths in single quotes so that
  // spaces in them do no harm.
  const std::string command = std::string("'") + KALAMO_BINARY + "' --data-dir '" +
                              dir_.path().string() + "' call - < '" + (dir_ / "in.txt").string() +
                              "' > '" + (dir_ / "out.txt").string() + "'";
  // The exit code must be 0 although some of the lines are refused: a bad line is answered, not
  // treated as a failure of the whole run.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::ifstream out(dir_ / "out.txt");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line;
    // One line of output is read per line of input, so a missing or extra answer would shift the
    // remaining ones and fail the checks after it.
    ASSERT_TRUE(std::getline(out, line));
    const json answer = json::parse(line);
    // A readable document may still get an error from getPassage, so only the message for
    // unreadable JSON counts as a refusal here.
    const bool refused = answer.contains("error") && isJsonRefusal(answer["error"]);
    EXPECT_EQ(refused, !c.readable) << line.substr(0, 200);
  }
  std::string last;
  ASSERT_TRUE(std::getline(out, last));
  // The ordinary call written last must still be answered after the documents before it.
  EXPECT_EQ(json::parse(last)["ok"]["title"], "João 3:16");
}

TEST_F(JsonEntryPointsTest, ImportSyncRefusesUnreadableFilesAndReadsTheRest) {
  const auto cases = hostileJson(
      [](std::string value) {
        return R"({"format":"kalamo-sync","version":1,"notes":)" + value + "}";
      },
      1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Reply reply = call("importSync", json::array({c.text}));
    // Looks for this one message because a readable file can be turned down for other reasons,
    // such as notes of the wrong type, and that is not what is tested.
    const bool refused = !reply.ok && reply.error.starts_with("O arquivo não é um JSON válido");
    EXPECT_EQ(refused, !c.readable) << reply.error;
  }
  // The data must still be readable for an export after this series of imports.
  EXPECT_TRUE(call("exportSync", json::array()).ok);
}

TEST_F(JsonEntryPointsTest, AnUnreadableDeviceFileStartsAnEmptyStore) {
  for (const auto& c :
       hostileJson([](std::string value) { return R"({"kalamo.a":)" + value + "}"; }, 1)) {
    SCOPED_TRACE(c.name);
    // Opening the stream truncates the file, so nothing from the previous case remains, and the
    // temporary stream closes at the end of the statement, before the store reads it.
    std::ofstream(dir_ / kDeviceStoreFile, std::ios::binary) << c.text;
    DeviceStore store(dir_ / kDeviceStoreFile);
    // For a readable document the content of the snapshot is left open, because whether "kalamo.a"
    // is kept depends on the type of its value.
    if (!c.readable) {
      EXPECT_EQ(store.snapshot(), json::object());
    }
    store.set("kalamo.b", "2");
    // Read through a new store, so the write must have replaced the unreadable file with a valid
    // one.
    EXPECT_EQ(DeviceStore(dir_ / kDeviceStoreFile).get("kalamo.b"), "2");
  }
}

}  // namespace
}  // namespace kalamo::api
