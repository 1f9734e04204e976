/*
 * Exercises the key-value store for device settings, first directly and then through the
 * dispatcher of a Core. The direct tests cover which keys are accepted, what survives reopening
 * the file, how damaged content is filtered, the size limit and a disk that cannot be written.
 * Persistence is checked by opening a second store or Core on the same path, since the first one
 * could answer from memory. The last test also fixes the error texts that callers receive.
 */
#include "api/device/device_store.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "api/core.h"
#include "support/temp_dir.h"

namespace kalamo::api {
namespace {

using kalamo::testing::TempDir;

TEST(DeviceStore, KeysOutsideTheDeviceNamespaceAreRefused) {
  // The prefix "kalamo." takes 7 bytes, so padding with kDeviceKeyMaxBytes - 7 letters lands
  // exactly on the limit and one more letter goes over it. A bare prefix, a space and accented
  // letters are refused too.
  struct Case {
    std::string key;
    bool ok;
  } cases[] = {
      {"kalamo.reading-prefs", true},
      {"kalamo:cloud", true},
      {"kalamo.", false},
      {"kalamox", false},
      {"other.key", false},
      {"kalamo.with space", false},
      {"kalamo.ação", false},
      {"kalamo." + std::string(kDeviceKeyMaxBytes - 7, 'a'), true},
      {"kalamo." + std::string(kDeviceKeyMaxBytes - 6, 'a'), false},
  };
  DeviceStore store({});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(isDeviceKey(c.key), c.ok);
    if (c.ok) {
      store.set(c.key, "1");
      EXPECT_EQ(store.get(c.key), "1");
    } else {
      EXPECT_THROW(store.set(c.key, "1"), DeviceStoreError);
      // Reading a refused key does not throw as writing does; it answers as if the key were
      // absent.
      EXPECT_EQ(store.get(c.key), std::nullopt);
    }
  }
}

TEST(DeviceStore, SurvivesARestartAndLeavesNoTemporaryFile) {
  TempDir dir;
  const auto file = dir / "nested" / kDeviceStoreFile;  // the data directory may not exist yet
  {
    // The inner block destroys this store before the second one opens the file, so what is read
    // back must have reached the disk. Writing the same value twice and removing a key that was
    // never set must both pass without an error.
    DeviceStore store(file);
    store.set("kalamo.reading-prefs", R"({"theme":"dark"})");
    store.set("kalamo.onboarding-done", "1");
    store.set("kalamo.onboarding-done", "1");
    store.set("kalamo:gone", "x");
    store.remove("kalamo:gone");
    store.remove("kalamo:never-there");
  }
  DeviceStore again(file);
  EXPECT_EQ(again.snapshot(), nlohmann::json::parse(R"({
    "kalamo.onboarding-done": "1", "kalamo.reading-prefs": "{\"theme\":\"dark\"}"})"));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
}

TEST(DeviceStore, UnreadableOrForeignContentStartsEmptyOrIsFiltered) {
  // Text that does not parse and a root that is not an object both give an empty store. In the
  // third case the entries are judged one by one: the number and the key outside the namespace are
  // dropped, and the valid string stays.
  struct Case {
    const char* content;
    const char* snapshot;
  } cases[] = {
      {"{not json", "{}"},
      {"[1,2]", "{}"},
      {R"({"kalamo.a":"1","kalamo.n":2,"evil":"x"})", R"({"kalamo.a":"1"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    TempDir dir;
    std::ofstream(dir / kDeviceStoreFile) << c.content;
    DeviceStore store(dir / kDeviceStoreFile);
    EXPECT_EQ(store.snapshot(), nlohmann::json::parse(c.snapshot));
  }
}

TEST(DeviceStore, AFullStoreRefusesTheWriteAndKeepsTheOldValue) {
  DeviceStore store({});
  store.set("kalamo.big", std::string(kDeviceStoreMaxBytes / 2, 'a'));
  // Two values of half the limit use up practically the whole allowance between them, so the
  // second does not fit beside the first and its key.
  EXPECT_THROW(store.set("kalamo.other", std::string(kDeviceStoreMaxBytes / 2, 'b')),
               DeviceStoreError);
  EXPECT_EQ(store.get("kalamo.other"), std::nullopt);
  // Replacing a value only counts the difference.
  store.set("kalamo.big", std::string(kDeviceStoreMaxBytes / 2 + 10, 'c'));
  // If the old value still counted, this one would bring the total past the limit by itself, so
  // its presence shows that the old size was subtracted.
  EXPECT_EQ(store.get("kalamo.big")->size(), kDeviceStoreMaxBytes / 2 + 10);
}

TEST(DeviceStore, AFailedWriteKeepsTheValueInMemory) {
  TempDir dir;
  // A regular file stands in the path, so the store's folder cannot be created and the write to
  // disk fails. The set must still not throw, and the value lasts as long as the store object.
  std::ofstream(dir / "file") << "x";  // a file where the data directory should be
  DeviceStore store(dir / "file" / kDeviceStoreFile);
  store.set("kalamo.theme", "dark");
  EXPECT_EQ(store.get("kalamo.theme"), "dark");
}

TEST(Core, DeviceMethodsGoThroughTheDispatcher) {
  TempDir dir;
  Core core({dir.path()});
  auto& d = core.dispatcher();
  EXPECT_TRUE(d.call("device.set", {"kalamo.onboarding-done", "1"}).ok);
  EXPECT_EQ(d.call("device.get", {"kalamo.onboarding-done"}).value, "1");
  EXPECT_EQ(d.call("device.get", {"kalamo.nothing"}).value, nullptr);
  EXPECT_EQ(d.call("device.snapshot", nlohmann::json::array()).value,
            nlohmann::json({{"kalamo.onboarding-done", "1"}}));
  EXPECT_TRUE(d.call("device.remove", {"kalamo.onboarding-done"}).ok);
  // A second Core on the same directory reads the file while the first is still alive, so the
  // removal must already have been written when the call returned.
  EXPECT_EQ(Core({dir.path()}).device().snapshot(), nlohmann::json::object());

  // Argument numbers in the messages count from 1. The last case passes the type checks and is
  // refused by the store, whose error comes back as a failed reply instead of an exception.
  struct Bad {
    const char* method;
    nlohmann::json args;
    const char* message;
  } bad[] = {
      {"device.set", {"kalamo.x", 3}, "Argumento 2 de device.set deve ser um texto."},
      {"device.get", nlohmann::json::array(), "Argumento 1 de device.get deve ser um texto."},
      {"device.set", {"user.key", "v"}, "Chave de armazenamento inválida: user.key"},
  };
  for (const auto& b : bad) {
    auto r = d.call(b.method, b.args);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, b.message);
  }
}

}  // namespace
}  // namespace kalamo::api
