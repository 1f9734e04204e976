/*
 * Gives each engine-parameterised test its own database and running server, and builds the JSON
 * that tests push to it. A suite derives from the fixture, may override the server options, and is
 * instantiated once per engine by the macro. The builders nest: a note record goes into a change
 * set, which goes into a sync request body. Pulling runs the other way, following the server's
 * cursor page by page until nothing more is announced.
 */
#pragma once
// The fixture of the server tests that run once per storage engine, and change-set builders.

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/sync_fixtures.h"
#include "server/server_harness.h"

namespace kalamo::testing {

class ServerTest : public ::testing::TestWithParam<Backend> {
 protected:
  // The skip returns from SetUp before server_ is created, so it stays null and the test body does
  // not run. The options hook is called here and not in a constructor, where a derived override
  // would not be reached yet.
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (!database_->skipReason().empty()) GTEST_SKIP() << database_->skipReason();
    server_ = std::make_unique<TestServer>(database_->url(), tweak());
  }
  virtual std::function<void(server::ServerOptions&)> tweak() { return {}; }

  Api api() const { return server_->api(); }
  const std::string& databaseUrl() const { return database_->url(); }

  std::unique_ptr<TestDatabase> database_;
  // Declared after database_ so that it is destroyed first: the server stops before the folder
  // holding the SQLite file goes.
  std::unique_ptr<TestServer> server_;
};

#define KALAMO_ON_BOTH_ENGINES(Suite)                                                             \
  INSTANTIATE_TEST_SUITE_P(Engines, Suite, ::testing::Values(Backend::Sqlite, Backend::Postgres), \
                           [](const auto& info) { return backendName(info.param); })

// A live note record with this id, body and stamp.
inline nlohmann::ordered_json noteRecord(const std::string& id, std::int64_t updatedAt,
                                         const std::string& body = "Graça sobre graça",
                                         bool deleted = false) {
  nlohmann::ordered_json r = validNoteRecord();
  r["id"] = id;
  r["body"] = body;
  r["updatedAt"] = updatedAt;
  // A deletion carries its own stamp: updatedAt 160 with deleted set gives deletedAt 160, and a
  // live note gives null.
  r["deletedAt"] = deleted ? nlohmann::ordered_json(updatedAt) : nlohmann::ordered_json(nullptr);
  return r;
}

inline nlohmann::ordered_json changeSet(
    const std::vector<nlohmann::ordered_json>& notes,
    const std::vector<nlohmann::ordered_json>& attachments = {}) {
  nlohmann::ordered_json doc = {{"format", "kalamo-sync"}, {"version", 1}, {"exportedAt", 1}};
  doc["notes"] = notes;
  if (!attachments.empty()) doc["attachments"] = attachments;
  return doc;
}

inline nlohmann::json syncBody(std::int64_t since, const nlohmann::ordered_json& changes) {
  // The dump and parse turn ordered_json into plain json, which is a different type.
  return {{"since", since}, {"changes", nlohmann::json::parse(changes.dump())}};
}

// Every note id a whole pull (all pages) from `since` brings, with the final cursor.
struct Pulled {
  // Keeps repeats, while the map below holds one copy per id, so a note sent twice makes the two
  // sizes differ.
  std::vector<std::string> ids;
  std::map<std::string, nlohmann::json> notes;
  std::int64_t cursor = 0;
};
inline Pulled pullAll(const Api& api, const std::string& token, std::int64_t since = 0) {
  Pulled out;
  out.cursor = since;
  // The bound ends the loop even if the server keeps answering that there is more.
  for (int i = 0; i < 10000; ++i) {
    const Answer a = api.json("POST", "/v1/sync", {{"since", out.cursor}}, token);
    EXPECT_EQ(a.status, 200) << a.raw;
    if (a.status != 200) break;
    for (const auto& n : a.body["changes"]["notes"]) {
      out.ids.push_back(n["id"]);
      out.notes[n["id"]] = n;
    }
    // Moved before the check for more pages, so the last page's cursor is returned too and a later
    // pull can resume from it.
    out.cursor = a.body["cursor"];
    if (!a.body["more"].get<bool>()) break;
  }
  return out;
}

// The envelope every refusal carries.
inline void expectEnvelope(const Answer& a, int status, const std::string& code = {}) {
  EXPECT_EQ(a.status, status) << a.raw;
  // The object checks are fatal because the lines after them index into the body. A failure here
  // leaves only this function; the calling test goes on.
  ASSERT_TRUE(a.body.is_object()) << a.raw;
  ASSERT_TRUE(a.body["error"].is_object()) << a.raw;
  EXPECT_TRUE(a.body["error"]["message"].is_string()) << a.raw;
  EXPECT_FALSE(a.body["error"]["message"].get<std::string>().empty());
  if (!code.empty()) {
    EXPECT_EQ(a.body["error"]["code"], code) << a.raw;
  }
}

}  // namespace kalamo::testing
