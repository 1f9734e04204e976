// The keychain store over a real Secret Service (see keyring_session.sh), and the memory store
// the tests of other parts use, held to the same behaviour.
#include "app/credential_store.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <string>

namespace kalamo::app {
namespace {

struct Store {
  const char* name;
  std::function<std::unique_ptr<CredentialStore>()> make;
};

class CredentialStoreTest : public ::testing::TestWithParam<Store> {};

TEST_P(CredentialStoreTest, WritesReadsReplacesAndRemovesSecrets) {
  const auto store = GetParam().make();
  const std::string key = "session-test";
  store->remove(key);
  EXPECT_EQ(store->read(key), std::nullopt) << "nothing stored yet";

  ASSERT_TRUE(store->write(key, "token-1 ç ✓"));
  EXPECT_EQ(store->read(key), "token-1 ç ✓") << "text survives as it was written";
  ASSERT_TRUE(store->write(key, "token-2"));
  EXPECT_EQ(store->read(key), "token-2") << "a second write replaces the first";
  ASSERT_TRUE(store->write("other", "x"));

  store->remove(key);
  EXPECT_EQ(store->read(key), std::nullopt);
  EXPECT_EQ(store->read("other"), "x") << "removing one key keeps the others";
  store->remove("other");
  store->remove("never-written");  // harmless
}

TEST(KeychainStore, SecretsOutliveTheStoreObject) {
  ASSERT_TRUE(makeKeychainStore()->write("persisted", "abc"));
  const auto again = makeKeychainStore();
  EXPECT_EQ(again->read("persisted"), "abc");
  again->remove("persisted");
}

INSTANTIATE_TEST_SUITE_P(
    Stores, CredentialStoreTest,
    ::testing::Values(Store{"keychain", [] { return makeKeychainStore(); }},
                      Store{"memory", [] { return std::make_unique<MemoryCredentialStore>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kalamo::app

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the keychain jobs run on its event loop
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
