// Opening the screen privacy settings over a real messenger: the host's handler gets the call
// without arguments, and a host without one leaves nothing but a finished call.
#include <gtest/gtest.h>

#include <quorvel/engine_messenger.h>

#include <string>
#include <vector>

#include "app/settings/settings_screen_privacy.h"
#include "engine/toolkit/toolkit_channel.h"

namespace qv::settings {
namespace {

struct Seen {
  std::vector<std::string> calls;
};

void recordCall(QvMethodCall* call, gpointer seen) {
  static_cast<Seen*>(seen)->calls.push_back(std::string(qv_method_call_get_name(call)) + " " +
                                            qv_method_call_get_args(call));
  qv_method_call_respond_success(call, "null");
}

// Runs the main loop until done is set, or gives up after 10 s of no progress.
bool runUntil(const bool& done) {
  bool gaveUp = false;
  const guint guard = g_timeout_add_seconds(10, [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &gaveUp);
  while (!done && !gaveUp) g_main_context_iteration(nullptr, TRUE);
  if (!gaveUp) g_source_remove(guard);
  return done;
}

class ScreenPrivacyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = channelMessenger();
    messenger_ = qv_messenger_new();
    setChannelMessenger(messenger_);
  }
  void TearDown() override {
    setChannelMessenger(previous_);
    g_object_unref(messenger_);
  }
  QvMessenger* previous_ = nullptr;
  QvMessenger* messenger_ = nullptr;
};

TEST_F(ScreenPrivacyTest, TheHostGetsTheCallWithoutArguments) {
  Seen seen;
  qv_messenger_set_method_handler(messenger_, kScreenChannel, recordCall, &seen, nullptr);
  bool done = false;
  openScreenPrivacySettings([&] { done = true; });
  ASSERT_TRUE(runUntil(done));
  EXPECT_EQ(seen.calls, (std::vector<std::string>{"openPrivacySettings null"}));
}

TEST_F(ScreenPrivacyTest, AHostWithoutAHandlerOrWithoutAMessengerEndsTheCallQuietly) {
  bool done = false;
  openScreenPrivacySettings([&] { done = true; });
  EXPECT_TRUE(runUntil(done));
  setChannelMessenger(nullptr);
  done = false;
  openScreenPrivacySettings([&] { done = true; });
  EXPECT_TRUE(runUntil(done));
  openScreenPrivacySettings();  // nothing to be told
}

}  // namespace
}  // namespace qv::settings
