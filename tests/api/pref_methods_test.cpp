// The preference bridge through the dispatcher, over a real user database and device storage.

#include "api/methods/pref_methods.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "api/core.h"
#include "data/study_packs.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Exercises the move of preferences from device storage into the user database, and the plain
// reads and writes around it. Migration takes the device's values, merges them with the stored
// ones and returns the values in force. A list of moved keys, kept in device storage, stops a key
// from being taken from the device twice. Without a Bible pack the database stays closed and the
// device's values stand.
class PrefMethodsTest : public ::testing::Test {
 protected:
  // The Core is already built over an empty folder when a test calls this, so the pack must be in
  // place before the first call that needs the database.
  void installBible() { testing::writeBiblePack(testing::packFile(dir_.path(), "ara"), "ara"); }
  json call(const std::string& method, json args) {
    const Reply reply = core_->dispatcher().call(method, std::move(args));
    // A failed reply is recorded without stopping the test, and the reply's value is still
    // returned.
    EXPECT_TRUE(reply.ok) << method << ": " << reply.error;
    return reply.value;
  }
  json migrate(json local) { return call("migratePrefs", json::array({std::move(local)})); }
  json stored(const std::vector<std::string>& keys) {
    return call("getPrefs", json::array({keys}));
  }
  // Empty when no migration has recorded its keys yet.
  std::optional<std::string> moved() { return core_->device().get("kalamo.prefs-moved"); }

  testing::TempDir dir_;
  testing::ScopedEnv env_{"KALAMO_DATA_DIR", dir_.path().string()};
  std::unique_ptr<Core> core_ = std::make_unique<Core>(CoreOptions{dir_.path()});
};

TEST_F(PrefMethodsTest, DeviceValueReachesTheDatabaseOnceAndTheDatabaseWinsAfterwards) {
  installBible();
  call("setPref", {"reading_mode", "read"});

  // The database already had a mode: its value wins and the device's is never written.
  const json local = {
      {"reading_theme", "dark"}, {"reading_mode", "study"}, {"reading_font", nullptr}};
  // The theme exists only on the device and is taken over, the mode keeps the database's value,
  // and the font is null on both sides.
  EXPECT_EQ(migrate(local),
            json({{"reading_theme", "dark"}, {"reading_mode", "read"}, {"reading_font", nullptr}}));
  EXPECT_EQ(stored({"reading_theme", "reading_mode", "reading_font"}),
            json({{"reading_theme", "dark"}, {"reading_mode", "read"}, {"reading_font", nullptr}}));
  // The null font counts as moved too, so the list names every key that was offered.
  EXPECT_EQ(json::parse(moved().value()), json({"reading_font", "reading_mode", "reading_theme"}));

  // Reset to the default on another device: a moved key is not offered again.
  call("setPref", {"reading_theme", nullptr});
  // The key is already on the moved list, so the device's dark is ignored and the reset holds.
  EXPECT_EQ(migrate({{"reading_theme", "dark"}}), json({{"reading_theme", nullptr}}));
  EXPECT_EQ(stored({"reading_theme"}), json({{"reading_theme", nullptr}}));
}

TEST_F(PrefMethodsTest, UnreadableMovedListCountsAsEmpty) {
  installBible();
  // Three ways to be unusable: text that doesn't parse, JSON that is not a list, and a list whose
  // entries are not strings.
  for (const std::string bad : {"não é JSON", "{\"reading_theme\": 1}", "[1, null]"}) {
    SCOPED_TRACE(bad);
    // Clears the value saved by the previous round, which would otherwise satisfy the check
    // without a new migration.
    call("setPref", {"reading_theme", nullptr});
    core_->device().set("kalamo.prefs-moved", bad);
    EXPECT_EQ(migrate({{"reading_theme", "sepia"}}), json({{"reading_theme", "sepia"}}));
    EXPECT_EQ(stored({"reading_theme"}), json({{"reading_theme", "sepia"}}));
  }
}

// The preferences live in the user database, which needs no pack: a device without a Bible
// moves them as one with it does, so that they travel with the account from the start.
TEST_F(PrefMethodsTest, WithoutPacksTheDeviceValuesMoveToTheDatabase) {
  const json local = {{"reading_theme", "dark"}, {"reading_font", nullptr}};
  EXPECT_EQ(migrate(local), local);
  EXPECT_EQ(stored({"reading_theme", "reading_font"}), local);
  EXPECT_EQ(call("savePrefQuietly", {"reading_theme", "sepia"}), nullptr);
  EXPECT_EQ(stored({"reading_theme"}), json({{"reading_theme", "sepia"}}));
  EXPECT_TRUE(moved());
}

TEST_F(PrefMethodsTest, QuietWritesAndAnnouncements) {
  installBible();
  EXPECT_EQ(call("savePrefQuietly", {"reading_theme", "night"}), nullptr);
  EXPECT_EQ(stored({"reading_theme"}), json({{"reading_theme", "night"}}));

  std::vector<std::string> events;
  // Subscribed after the quiet write, so the list holds only what the announcement sends.
  core_->events().subscribe([&](const std::string& name, const json&) { events.push_back(name); });
  call("announcePrefsChanged", json::array());
  EXPECT_EQ(events, std::vector<std::string>{"kalamo:prefs-changed"});
}

TEST_F(PrefMethodsTest, MalformedDeviceValuesAreRefused) {
  // No arguments, a text in place of an object, and an object whose value is a number. No pack is
  // installed, so the refusal comes before the answer that would hand the values back.
  for (const json& args : {json::array(), json::array({"dark"}), json::array({{{"a", 1}}})}) {
    const Reply reply = core_->dispatcher().call("migratePrefs", args);
    EXPECT_FALSE(reply.ok) << args;
    EXPECT_EQ(reply.error, "Argumento 1 de migratePrefs deve ser um objeto de textos.");
  }
}

}  // namespace
}  // namespace kalamo::api
