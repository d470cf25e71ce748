/*
 * Brings up one account's call centre for a test and takes it down again. SetUp starts the
 * notification bus, the plug-ins, the channel messenger and the session in that order, then holds
 * the test until the state is loaded and a socket is connected. The helpers read the scripted
 * server's request log or steer it through its control paths. Waiting goes through waitFor, which
 * pumps until its condition holds, so callbacks can arrive meanwhile.
 */
#include "tests/app/calls/center/calls_center_test_support.h"

#include <glib.h>

#include <cstdlib>

#include "audio_player/audio_player_plugin.h"
#include "engine/toolkit/toolkit_channel.h"
#include "room_client/room_client_plugin.h"
#include "url_launcher/url_launcher_plugin.h"

namespace qv::calls::test {

using plugins::test::kWaitGuardSeconds;

void CallCenterTest::SetUp() {
  ASSERT_STREQ(std::getenv("QV_IN_NETNS"), "ready") << "run inside tests/support/with-netns";
  bus_.startDaemon();
  ASSERT_NO_FATAL_FAILURE(PluginTest::SetUp());
  registerPlugin("RoomClientPlugin", qv_room_client_plugin_register_with_registrar);
  registerPlugin("AudioPlayerPlugin", qv_audio_player_plugin_register_with_registrar);
  registerPlugin("UrlLauncherPlugin", qv_url_launcher_plugin_register_with_registrar);
  setChannelMessenger(messenger_);
  roomControl({{"action", "reset"}});
  ASSERT_TRUE(fixture_.openSession());
  controller_ = fixture_.scope->read(callCenterControllerProvider);
  ASSERT_TRUE(waitFor([&] { return state().loaded; }, "the bootstrap"));
  // emit() expects at least one socket to receive its event, so a test that pushes right after
  // SetUp relies on this connection.
  ASSERT_TRUE(waitFor([&] { return fixture_.server.connectedSockets() > 0; }, "the socket"));
}

void CallCenterTest::TearDown() {
  // Gives up this fixture's share of the controller before the session it was read from closes.
  controller_.reset();
  fixture_.closeSession();
  setChannelMessenger(nullptr);
  PluginTest::TearDown();
}

bool CallCenterTest::waitFor(const std::function<bool()>& condition, const char* what) {
  const bool held = qv::test::pumpUntil(condition, nullptr, kWaitGuardSeconds);
  EXPECT_TRUE(held) << "waited in vain for " << what;
  return held;
}

std::vector<Json> CallCenterTest::sent(const std::string& action) {
  std::vector<Json> bodies;
  for (const Json& r : fixture_.server.requests()) {
    if (r.value("path", "") == kCallCenterPath && r["body"].is_object() && r["body"].value("action", "") == action) {
      Json body = r["body"];
      // With the token gone, a test can compare the whole body with fixed JSON.
      body.erase("tokenLoginApp");
      bodies.push_back(std::move(body));
    }
  }
  return bodies;
}

Json CallCenterTest::room() { return fixture_.server.control("GET", "__control/room"); }

void CallCenterTest::roomControl(const Json& body) { fixture_.server.control("POST", "__control/room", body); }

void CallCenterTest::emit(const std::string& event, const Json& payload) {
  EXPECT_GT(fixture_.server.emit(event, Json::array({payload})), 0) << event << " reached no socket";
}

std::optional<std::string> CallCenterTest::resultOf(const std::function<void(CallCenterController::Result)>& operation) {
  // An empty result is a valid answer too, so it cannot tell finished from still waiting; this
  // flag does.
  bool done = false;
  std::optional<std::string> result;
  operation([&](std::optional<std::string> error) {
    result = std::move(error);
    done = true;
  });
  waitFor([&] { return done; }, "the operation's result");
  return result;
}

}  // namespace qv::calls::test
