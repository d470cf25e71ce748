// The secure storage in a process whose session bus cannot be reached, so no keyring answers.
// Its own executable: the bus address must be wrong before anything connects to the bus.
#include "secure_storage/secure_storage_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kChannel[] = "quorvel/secure_storage";

class SecureStorageWithoutKeyringTest : public PluginTest {
 protected:
  void SetUp() override {
    g_setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quorvel-test-bus", TRUE);
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
  }
};

TEST_F(SecureStorageWithoutKeyringTest, EveryMethodAnswersKeyringUnavailableNeverNull) {
  const std::pair<const char*, Json> calls[] = {
      {"read", {{"key", "k"}}},
      {"containsKey", {{"key", "k"}}},
      {"write", {{"key", "k"}, {"value", "bí mật"}}},
      {"delete", {{"key", "k"}}},
  };
  for (const auto& [method, args] : calls) {
    Answer answer = call(kChannel, method, args);
    EXPECT_EQ(answer.kind, QV_METHOD_RESPONSE_ERROR) << method << " -> " << answer;
    EXPECT_EQ(answer.code, "keyring_unavailable") << method << " -> " << answer;
    EXPECT_FALSE(answer.message.empty());
    // The value never shows up in what is reported.
    EXPECT_EQ(answer.message.find("bí mật"), std::string::npos);
  }
}

}  // namespace
}  // namespace qv::plugins::test
