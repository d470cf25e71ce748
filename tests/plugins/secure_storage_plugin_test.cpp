// The secure storage against the test session's unlocked, throw-away keyring.
#include "secure_storage/secure_storage_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

// Calls write, read, containsKey and delete over the channel and checks that a value comes back
// unchanged, is replaced by a second write and reads as null once deleted. Tests build their keys
// through the fixture's random prefix. Those that store an entry also delete it as their last
// step, since the fixture has no tear-down of its own to do it.
constexpr char kSecureStorageChannel[] = "quorvel/secure_storage";

class SecureStoragePluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
    // The fixture is built anew for each test, so each gets its own UUID. The string is the
    // caller's to free, which is done once it has been copied into the prefix.
    gchar* uuid = g_uuid_string_random();
    prefix_ = std::string("test.") + uuid + ".";
    g_free(uuid);
  }

  std::string key(const std::string& name) const { return prefix_ + name; }

  std::string prefix_;  // keeps runs apart in a keyring that outlives one test
};

TEST_F(SecureStoragePluginTest, WriteReadDeleteRoundTrip) {
  const std::string k = key("session");
  // Accented letters, quotes, a line break and a symbol: a value changed by escaping or
  // re-encoding on its way through JSON and the keyring would no longer compare equal.
  const std::string value = "mật khẩu {\"token\":\"abc\"} \n ✓";
  ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", k}, {"value", value}}).ok());
  EXPECT_EQ(call(kSecureStorageChannel, "read", {{"key", k}}).result, value);
  EXPECT_EQ(call(kSecureStorageChannel, "containsKey", {{"key", k}}).result, true);

  // A second write replaces the value of the key.
  ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", k}, {"value", "mới"}}).ok());
  EXPECT_EQ(call(kSecureStorageChannel, "read", {{"key", k}}).result, "mới");

  ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", k}}).ok());
  // An absent entry is a successful answer holding null, not an error, so success is checked
  // before the result.
  Answer afterDelete = call(kSecureStorageChannel, "read", {{"key", k}});
  ASSERT_TRUE(afterDelete.ok()) << afterDelete;
  EXPECT_TRUE(afterDelete.result.is_null());
  EXPECT_EQ(call(kSecureStorageChannel, "containsKey", {{"key", k}}).result, false);
}

TEST_F(SecureStoragePluginTest, KeysAreSeparate) {
  ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", key("a")}, {"value", "1"}}).ok());
  ASSERT_TRUE(call(kSecureStorageChannel, "write", {{"key", key("b")}, {"value", "2"}}).ok());
  EXPECT_EQ(call(kSecureStorageChannel, "read", {{"key", key("a")}}).result, "1");
  EXPECT_EQ(call(kSecureStorageChannel, "read", {{"key", key("b")}}).result, "2");
  ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", key("a")}}).ok());
  // The two keys share the prefix and differ only in the last letter, so a delete that matched too
  // widely would show here.
  EXPECT_EQ(call(kSecureStorageChannel, "read", {{"key", key("b")}}).result, "2");
  ASSERT_TRUE(call(kSecureStorageChannel, "delete", {{"key", key("b")}}).ok());
}

TEST_F(SecureStoragePluginTest, AnAbsentKeyReadsAsNullAndDeletesQuietly) {
  Answer answer = call(kSecureStorageChannel, "read", {{"key", key("never-written")}});
  ASSERT_TRUE(answer.ok()) << answer;
  EXPECT_TRUE(answer.result.is_null());
  EXPECT_EQ(call(kSecureStorageChannel, "containsKey", {{"key", key("never-written")}}).result, false);
  EXPECT_TRUE(call(kSecureStorageChannel, "delete", {{"key", key("never-written")}}).ok());
}

TEST_F(SecureStoragePluginTest, MalformedArgumentsAreRefused) {
  // In order: no key, an empty key, a key that is a number, a write without a value, a value that
  // is a number, and null in place of the argument object.
  const std::pair<const char*, Json> cases[] = {
      {"read", Json::object()},
      {"read", {{"key", ""}}},
      {"read", {{"key", 7}}},
      {"write", {{"key", key("x")}}},
      {"write", {{"key", key("x")}, {"value", 1}}},
      {"delete", nullptr},
  };
  for (const auto& [method, args] : cases) {
    EXPECT_EQ(call(kSecureStorageChannel, method, args).code, "bad_arguments") << method << " " << args.dump();
  }
}

}  // namespace
}  // namespace qv::plugins::test
