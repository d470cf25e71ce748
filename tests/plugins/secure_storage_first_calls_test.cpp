// The secure storage's first calls in a process, made at once before the keyring connection is
// ready: its own executable, so that no earlier test has connected already.
#include <gio/gio.h>

#include <atomic>

#include "secure_storage/secure_storage_plugin.h"
#include "tests/plugins/plugins_test_support.h"

namespace qv::plugins::test {
namespace {

constexpr char kChannel[] = "quorvel/secure_storage";

// Counts the keyring sessions the process asks for, on the shared session connection libsecret uses.
GDBusMessage* count_sessions_cb(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
  if (!incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL &&
      g_strcmp0(g_dbus_message_get_member(message), "OpenSession") == 0) {
    ++*static_cast<std::atomic<int>*>(data);
  }
  return message;
}

class SecureStorageFirstCallsTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(bus_, nullptr);
    filter_ = g_dbus_connection_add_filter(bus_, count_sessions_cb, &sessions_, nullptr);
  }
  void TearDown() override {
    if (bus_ != nullptr) {
      g_dbus_connection_remove_filter(bus_, filter_);
      g_object_unref(bus_);
    }
    PluginTest::TearDown();
  }

  GDBusConnection* bus_ = nullptr;
  guint filter_ = 0;
  std::atomic<int> sessions_{0};
};

TEST_F(SecureStorageFirstCallsTest, CallsMadeWhileConnectingShareOneSessionAndAllAnswer) {
  gchar* uuid = g_uuid_string_random();
  const std::string prefix = std::string("test.") + uuid + ".";
  g_free(uuid);

  registerPlugin("SecureStoragePlugin", qv_secure_storage_plugin_register_with_registrar);
  // Sent on the same turn as the registration, before any keyring reply can have come back.
  Answer write, readBefore, present, readOther;
  callAsync(kChannel, "read", {{"key", prefix + "a"}}, &readBefore);
  callAsync(kChannel, "write", {{"key", prefix + "a"}, {"value", "một"}}, &write);
  callAsync(kChannel, "containsKey", {{"key", prefix + "a"}}, &present);
  callAsync(kChannel, "read", {{"key", prefix + "b"}}, &readOther);
  ASSERT_TRUE(pumpUntil([&] { return readBefore.arrived && write.arrived && present.arrived && readOther.arrived; },
                        nullptr, kWaitGuardSeconds));

  EXPECT_TRUE(readBefore.ok()) << readBefore;
  EXPECT_TRUE(write.ok()) << write;
  EXPECT_TRUE(present.ok()) << present;
  EXPECT_TRUE(readOther.ok()) << readOther;
  EXPECT_TRUE(readOther.result.is_null());
  EXPECT_EQ(call(kChannel, "read", {{"key", prefix + "a"}}).result, "một");
  EXPECT_EQ(sessions_.load(), 1);

  ASSERT_TRUE(call(kChannel, "delete", {{"key", prefix + "a"}}).ok());
  EXPECT_EQ(sessions_.load(), 1);
}

}  // namespace
}  // namespace qv::plugins::test
