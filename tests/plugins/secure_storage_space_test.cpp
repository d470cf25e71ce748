// A keyring space (the demo's) keeps its entries apart from the desktop's: its own executable,
// since the plug-in reads the space once, when it first takes a key.
#include <libsecret/secret.h>

#include <optional>
#include <string>

#include "secure_storage/secure_storage_plugin.h"
#include "secure_storage/secure_storage_schema.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

// Shows that with a space set, the plug-in and a program using the plain key do not touch each
// other's entries. The plug-in is called over its channel, while the helpers go to libsecret
// directly with the same schema, so both sides look into one keyring. With the space "demo", the
// plug-in's key K is found directly under "demo:K", and K itself must keep the value stored from
// outside.
constexpr char kChannel[] = "quorvel/secure_storage";

// The keyring read and written past the plug-in, as another run of the program would, the loop
// pumped meanwhile as the plug-in's own calls are.
struct Direct {
  // Ends the wait. The value alone could not, because a lookup that finds nothing also completes
  // and leaves it empty.
  bool done = false;
  std::optional<std::string> value;
};

std::optional<std::string> lookupDirectly(const std::string& key) {
  Direct direct;
  secret_password_lookup(
      secure_storage::schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Direct*>(data);
        // Null means either no such entry or a failed lookup, since no error is asked for; both
        // leave the value empty.
        if (gchar* value = secret_password_lookup_finish(result, nullptr)) {
          out->value = value;
          // The password belongs to the caller, and this call wipes the memory before freeing it.
          secret_password_free(value);
        }
        out->done = true;
      },
      &direct, "key", key.c_str(), nullptr);
  EXPECT_TRUE(pumpUntil([&] { return direct.done; }, nullptr, kWaitGuardSeconds));
  return direct.value;
}

bool storeDirectly(const std::string& key, const std::string& value) {
  Direct direct;
  secret_password_store(
      secure_storage::schema(), SECRET_COLLECTION_DEFAULT, "test", value.c_str(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        auto* out = static_cast<Direct*>(data);
        // The text is only a mark of success; after a failed store the value stays empty and the
        // function returns false.
        if (secret_password_store_finish(result, nullptr)) out->value = "stored";
        out->done = true;
      },
      &direct, "key", key.c_str(), nullptr);
  return pumpUntil([&] { return direct.done; }, nullptr, kWaitGuardSeconds) && direct.value.has_value();
}

void clearDirectly(const std::string& key) {
  bool done = false;
  secret_password_clear(
      secure_storage::schema(), nullptr,
      [](GObject*, GAsyncResult* result, gpointer data) {
        secret_password_clear_finish(result, nullptr);
        *static_cast<bool*>(data) = true;
      },
      &done, "key", key.c_str(), nullptr);
  pumpUntil([&] { return done; }, nullptr, kWaitGuardSeconds);
}

TEST_F(PluginTest, AnEntryWrittenInASpaceNeitherReadsNorReplacesTheDesktopsOwn) {
  gchar* uuid = g_uuid_string_random();
  const std::string key = std::string("test.") + uuid + ".accounts";
  g_free(uuid);
  g_setenv("QUORVEL_KEYRING_SPACE", "demo", TRUE);
  registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
  // Stored under the plain key before the plug-in's first read, so that read would find it if the
  // space were ignored.
  ASSERT_TRUE(storeDirectly(key, "desktop's"));

  Answer first = call(kChannel, "read", {{"key", key}});
  ASSERT_TRUE(first.ok()) << first;
  EXPECT_TRUE(first.result.is_null()) << "the desktop's entry is not the space's";
  ASSERT_TRUE(call(kChannel, "write", {{"key", key}, {"value", "demo's"}}).ok());
  EXPECT_EQ(call(kChannel, "read", {{"key", key}}).result, "demo's");
  // Both entries exist at this point, so each lookup shows that the write went to one key and left
  // the other alone.
  EXPECT_EQ(lookupDirectly(key), "desktop's");
  EXPECT_EQ(lookupDirectly("demo:" + key), "demo's");
  ASSERT_TRUE(call(kChannel, "delete", {{"key", key}}).ok());
  EXPECT_EQ(lookupDirectly(key), "desktop's") << "a delete in the space leaves the desktop's";
  EXPECT_EQ(lookupDirectly("demo:" + key), std::nullopt);
  // The plug-in's delete has already removed the space's entry, so only the plain key is left to
  // tidy up.
  clearDirectly(key);
}

}  // namespace
}  // namespace qv::plugins::test
