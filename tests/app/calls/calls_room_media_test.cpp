// The call room from ring to end over a real account, the real room client and audio player, and
// the scripted server with its room server, inside tests/support/with-netns (a veth pair for the
// media, a private sound server whose microphone plays 440 Hz).
#include <gtest/gtest.h>
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "app/calls/room/calls_room_provider.h"
#include "engine/toolkit/toolkit_video_track_view.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/support/loop/test_call_plugins.h"
#include "tests/support/loop/test_command.h"
#include "tests/support/ui/ui_test_support.h"

namespace qv::calls {
namespace {

using core::ICallPhase;
using qv::test::pollUntil;
using qv::test::pumpUntil;
using shell::test::ShellFixture;

// A live GStreamer test source, which delivers frames at a camera's pace. The ball moves, so the
// picture keeps changing.
constexpr char kTestCamera[] = "videotestsrc is-live=true pattern=ball";
// A broken media connection gives up after the room client's 15 s of real time.
constexpr int kMediaGuardSeconds = 60;

using qv::test::commandOutput;

using qv::test::ringPlaysHere;

// Drives the real controller against the scripted server. What the user would see is read from the
// controller, what reached the other side from the server's requests and the room server's record.
class CallRoomMediaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An unset variable arrives as null, which this check reports as a failure, so the tests stop
    // at once outside the wrapper.
    ASSERT_STREQ(std::getenv("QV_IN_NETNS"), "ready") << "run inside tests/support/with-netns";
    // Set again for every test, because one of them removes the variable.
    g_setenv("QV_TEST_CAMERA", kTestCamera, TRUE);
    // Returns false when there is no display, where gtk_init would end the process. With no
    // Gtk::Main object made here, the next line sets up the gtkmm wrappers by hand.
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
    Gtk::Main::init_gtkmm_internals();
    plugins_.emplace();
    fixture_.server.control("POST", "__control/room", {{"action", "reset"}});
    ASSERT_TRUE(fixture_.openSession());
    // Heard before the loop runs again, so the socket's first connection is never missed.
    socketListener_ = fixture_.worker().listenEvents([this](const server::WorkerEvent& event) {
      // Only ever turned on, so it means the socket has connected at least once, not that it is
      // connected now.
      if (event.kind == server::WorkerEventKind::socketState && event.data.value("connected", false)) socketUp_ = true;
    });
  }

  // The order matters: the controller goes first, then the listener that captures this test, then
  // the session, and the plugins only once nothing uses them. The last drain runs leftover
  // callbacks while the fixture still exists.
  void TearDown() override {
    controller_.reset();
    if (!fixture_.worker().stopped()) fixture_.worker().unlistenEvents(socketListener_);
    fixture_.closeSession();
    plugins_.reset();
    qv::test::drainContext();
  }

  // Read from the scope on first use and then kept. The test of pending calls relies on this to
  // choose the clock its first timer starts on.
  CallRoomController& controller() {
    if (!controller_) controller_ = fixture_.scope->read(callRoomProvider);
    return *controller_;
  }
  // Without a call this is empty, so a comparison with a phase is simply false and a wait can go
  // on trying.
  std::optional<ICallPhase> phase() { return controller().call() ? std::optional(controller().call()->phase) : std::nullopt; }
  // The room server's own record of joins, leaves, published tracks and received audio.
  Json room() { return fixture_.server.control("GET", "__control/room"); }
  // The path must match in full after the common prefix, so "42/end" finds the end of that one
  // call and no other.
  std::vector<Json> callRequests(const std::string& path) {
    std::vector<Json> found;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("path", "") == "/api/v1/call/" + path) found.push_back(r);
    }
    return found;
  }
  void waitForSocket() {
    ASSERT_TRUE(pollUntil([&] { return fixture_.server.connectedSockets() > 0; }, nullptr, 30));
  }
  // Starts a call to conversation c-9 and waits for its outcome.
  std::optional<std::string> startCall(bool video, int guardSeconds = 30) {
    // The outer optional tells whether the callback ran. The inner one is empty on success and
    // holds the error text on failure.
    std::optional<std::optional<std::string>> result;
    controller().startAppCall("c-9", false, "Lan", video, [&](std::optional<std::string> text) { result = text; });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }, nullptr, guardSeconds));
    // A start that never answers gives "no answer", so it cannot be taken for success, which is an
    // empty optional.
    return result.value_or("no answer");
  }

  ShellFixture fixture_;
  // Optional so that SetUp can create it after GTK and TearDown can destroy it after the session.
  std::optional<qv::test::CallPluginsHost> plugins_;
  int socketListener_ = -1;
  bool socketUp_ = false;
  std::shared_ptr<CallRoomController> controller_;
};

TEST_F(CallRoomMediaTest, AVideoCallPublishesGoesActiveWhenTheBotJoinsShowsItsCameraAndEndsWhenHungUp) {
  EXPECT_EQ(startCall(true), std::nullopt);
  const std::vector<Json> created = callRequests("create");
  ASSERT_FALSE(created.empty());
  EXPECT_EQ(created[0]["body"]["conversation_id"], "c-9");
  EXPECT_EQ(created[0]["body"]["call_type"], "video");
  EXPECT_EQ(created[0]["body"]["call_mode"], "1-1");
  EXPECT_EQ(controller().call()->callId, "42");
  // The call has been created and the room joined, but it stays outgoing until the other side
  // joins.
  EXPECT_EQ(phase(), ICallPhase::outgoing);

  // The token's identity joins with a 1280 x 720 camera in simulcast layers and a microphone.
  Json seen;
  // Camera and microphone are awaited together, since they may reach the room at different
  // moments. The record is kept outside the check so that a failure can print the last one seen.
  ASSERT_TRUE(pollUntil(
      [&] {
        seen = room();
        bool camera = false;
        for (const Json& t : seen["tracks"]) {
          if (t["identity"] == "1" && t["source"] == "camera" && t["width"] == 1280 && t["height"] == 720 &&
              t["layers"].size() > 1) {
            camera = true;
          }
        }
        // The entry is looked for before it is indexed, as no audio may have arrived yet. The peak
        // has to show real sound, so a silent track is not enough.
        return camera && seen["audio"].contains("1") && seen["audio"]["1"]["peak"].get<int>() > 2000;
      },
      nullptr, 40))
      << seen.dump();
  ASSERT_FALSE(seen["joins"].empty());
  EXPECT_EQ(seen["joins"][0]["identity"], "1");

  // The bot takes the peer's place; its joining is what turns the call active.
  fixture_.server.control("POST", "__control/room", {{"action", "bot_join"}, {"identity", "2"}, {"name", "Lan"}});
  ASSERT_TRUE(pumpUntil([&] { return phase() == ICallPhase::active; }, nullptr, 30));
  EXPECT_TRUE(controller().call()->connectedAt.has_value());
  // The room may not exist at first, and a texture of 0 means that no remote picture is there yet.
  ASSERT_TRUE(pumpUntil([&] { return controller().room() && controller().room()->remoteCameraTexture() != 0; }, nullptr, 30));

  Gtk::Window shown;
  VideoTrackView picture;
  picture.set_size_request(320, 180);
  shown.add(picture);
  shown.show_all();
  picture.setTexture(controller().room()->remoteCameraTexture());
  // Waiting for more than two frames shows that the picture keeps running and did not stop at the
  // first.
  ASSERT_TRUE(pumpUntil([&] { return picture.framesShown() > 2; }, nullptr, 30));
  // The size is that of the sent picture, not of the 320 x 180 widget.
  EXPECT_EQ(picture.frameWidth(), 1280);
  EXPECT_EQ(picture.frameHeight(), 720);
  EXPECT_TRUE(qv::test::saveScreenshot(shown, qv::test::screenshotPath("call-video-view-light")));

  // The clear after hanging up is timed on a manual clock, moved before the loop runs again.
  {
    ManualClock manual;
    ScopedClock scoped(manual);
    // Called with the manual clock in force, so the timer that clears the call runs on it. The
    // phase changes to ended at once, without waiting for the server.
    controller().endCall();
    EXPECT_EQ(phase(), ICallPhase::ended);
    EXPECT_EQ(controller().call()->endReason, "Cuộc gọi đã kết thúc");
    // The ended call stays for 2,200 ms: still there at 2,199, gone one millisecond later.
    manual.advance(2199);
    EXPECT_EQ(phase(), ICallPhase::ended);
    manual.advance(1);
    EXPECT_FALSE(controller().call().has_value());
  }
  // The request is awaited outside the block, with the manual clock no longer in force.
  ASSERT_TRUE(pollUntil([&] { return !callRequests("42/end").empty(); }, nullptr, 30));
  Json records;
  // Telling the server is not enough; this user must also have left the room itself.
  EXPECT_TRUE(pollUntil(
      [&] {
        records = room();
        for (const Json& leave : records["leaves"]) {
          if (leave["identity"] == "1") return true;
        }
        return false;
      },
      nullptr, 30))
      << records.dump();
}

TEST_F(CallRoomMediaTest, AnIncomingCallRingsAt80PercentUntilItsExpiryThenIsMissed) {
  waitForSocket();
  struct Case {
    const char* callId;
    int expiresIn;
    std::int64_t ringsMs;
  };
  // The ring time has limits: an expires_in of 1 still rings for 3 s, and one of 500 stops after
  // 120 s.
  for (const Case& c : {Case{"77", 1, 3000}, Case{"78", 500, 120000}}) {
    // Each case gets a new clock, so its ring time is counted from its own call.
    server::test::SharedManualClock manual;
    ScopedClock scoped(manual);
    const Json payload = {{"call_id", c.callId},
                          {"from_user", {{"id", "2"}, {"name", "Lan"}}},
                          {"call_type", "audio"},
                          {"call_mode", "1-1"},
                          {"conversation_id", "c-9"},
                          {"expires_in", c.expiresIn}};
    fixture_.server.emit("call:incoming", Json::array({payload}));
    // Waits for this case's id, because the missed call of the first case may still be showing
    // when the second comes in.
    ASSERT_TRUE(pumpUntil([&] { return controller().call() && controller().call()->callId == c.callId; }, nullptr, 30));
    EXPECT_EQ(phase(), ICallPhase::incoming);
    EXPECT_EQ(controller().call()->peerName, "Lan");
    ASSERT_TRUE(pollUntil([] { return ringPlaysHere(" 80% "); }, nullptr, 30)) << commandOutput("pactl list sink-inputs");
    // Moved only after the call is seen ringing, since the expiry timer has to exist first. One
    // millisecond is left, so the checks on either side fix the exact moment.
    manual.advance(c.ringsMs - 1);
    qv::test::drainContext();
    EXPECT_EQ(phase(), ICallPhase::incoming) << c.expiresIn;
    manual.advance(1);
    qv::test::drainContext();
    EXPECT_EQ(phase(), ICallPhase::ended) << c.expiresIn;
    EXPECT_EQ(controller().call()->endReason, "Cuộc gọi nhỡ");
    // The sound is stopped outside the manual clock, so its end is polled in real time.
    EXPECT_TRUE(pollUntil([] { return !ringPlaysHere(); },
                          nullptr, 30));
  }
}

TEST_F(CallRoomMediaTest, AcceptingPostsThisUsersDeviceIdAndJoinsTheRoom) {
  waitForSocket();
  // Sent without call_mode, conversation_id or expires_in; the call must ring all the same.
  const Json payload = {{"call_id", "42"}, {"from_user", {{"id", "2"}, {"name", "Lan"}}}, {"call_type", "audio"}};
  fixture_.server.emit("call:incoming", Json::array({payload}));
  ASSERT_TRUE(pumpUntil([&] { return phase() == ICallPhase::incoming; }, nullptr, 30));
  // The peer is in the room before the answer, so the call is expected to be active as soon as
  // accept reports success.
  fixture_.server.control("POST", "__control/room", {{"action", "bot_join"}, {"identity", "2"}, {"name", "Lan"}});
  std::optional<std::optional<std::string>> accepted;
  controller().accept(std::nullopt, [&](std::optional<std::string> text) { accepted = text; });
  ASSERT_TRUE(pumpUntil([&] { return accepted.has_value(); }, nullptr, 40));
  EXPECT_EQ(*accepted, std::nullopt);
  EXPECT_EQ(phase(), ICallPhase::active);
  const std::vector<Json> accepts = callRequests("42/accept");
  ASSERT_FALSE(accepts.empty());
  // The number is the user id's hash, the same in every run.
  EXPECT_EQ(accepts[0]["body"]["device_id"], "desktop_873244444");
  controller().endCall();
}

TEST_F(CallRoomMediaTest, MediaBrokenForOneJoinIsTriedOnceMoreWithTheServersRelaysOrWithoutIceServers) {
  struct Case {
    const char* name;
    Json iceServers;
    bool relaysUsed;
  };
  // The first list holds a relay with its credentials, the second only a STUN address, which
  // cannot carry media. The flag says whether the second try should use the server's list.
  const std::vector<Case> cases = {
      {"relays", Json::array({{{"urls", Json::array({"stun:10.211.0.1:3478", "turn:10.211.0.1:3478"})},
                               {"username", "u"},
                               {"credential", "p"}}}),
       true},
      {"no relay", Json::array({{{"urls", "stun:10.211.0.1:3478"}}}), false},
  };
  for (const Case& c : cases) {
    fixture_.server.control("POST", "__control/room", {{"action", "reset"}});
    // Starts the round with a fresh server, so the config request checked below belongs to this
    // case.
    fixture_.server.reset();
    fixture_.server.script(
        {{{"path", "/api/v1/call/config"}, {"status", 200}, {"body", {{"status", "success"}, {"data", {{"ice_servers", c.iceServers}}}}}}});
    // Only one join has its media broken, so the first try fails and the second can succeed.
    fixture_.server.control("POST", "__control/room", {{"action", "break_media"}, {"count", 1}});
    EXPECT_EQ(startCall(false, kMediaGuardSeconds), std::nullopt) << c.name;
    EXPECT_FALSE(callRequests("config").empty()) << c.name;
    // At least two joins: the one that failed and the one after it.
    EXPECT_GE(room()["joins"].size(), 2u) << c.name;
    ASSERT_NE(controller().room(), nullptr) << c.name;
    // With a relay in the list the room keeps the server's entries; with STUN alone it has none
    // set.
    EXPECT_EQ(controller().room()->iceServers().has_value(), c.relaysUsed) << c.name;
    if (c.relaysUsed) {
      EXPECT_EQ(controller().room()->iceServers()->at(0).urls.at(1), "turn:10.211.0.1:3478");
    }
    EXPECT_EQ(phase(), ICallPhase::outgoing) << c.name;
    controller().endCall();
    // Removes the ended call at once instead of waiting for the timed clear, so the next round
    // starts with none.
    controller().dismissEnded();
  }
}

TEST_F(CallRoomMediaTest, ARefusedJoinOrAMissingMediaServerFailsTheStartWithItsText) {
  struct Case {
    const char* name;
    Json rule;
    Json createData;
    const char* text;
  };
  const Json token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln";
  // A null rule or null data means that side keeps its usual behaviour: the first case has the
  // room refuse one join, the second changes the create answer.
  const std::vector<Case> cases = {
      {"refused", {{"action", "refuse_joins"}, {"count", 1}}, nullptr,
       "Không kết nối được máy chủ cuộc gọi — thử lại sau"},
      {"no media server", nullptr, {{"call", {{"call_id", "43"}}}, {"livekit_token", token}},
       "Máy chủ chưa cấu hình LiveKit"},
  };
  for (const Case& c : cases) {
    fixture_.server.control("POST", "__control/room", {{"action", "reset"}});
    if (!c.rule.is_null()) fixture_.server.control("POST", "__control/room", c.rule);
    fixture_.server.script(Json::array());
    if (!c.createData.is_null()) {
      // The answer has a call and a token but no livekit_url, so the start must fail for want of a
      // server address.
      fixture_.server.script(
          {{{"path", "/api/v1/call/create"}, {"status", 200}, {"body", {{"status", "success"}, {"data", c.createData}}}}});
    }
    EXPECT_EQ(startCall(false), std::optional<std::string>(c.text)) << c.name;
    // A failed start leaves no call at all, not one in the ended phase; the text goes to the
    // caller.
    EXPECT_FALSE(controller().call().has_value()) << c.name;
    // The ringing sound must stop on this path too, although no call was ever hung up.
    EXPECT_TRUE(pollUntil([] { return !ringPlaysHere(); },
                          nullptr, 30))
        << c.name;
  }
}

TEST_F(CallRoomMediaTest, WithoutACameraAVideoCallGoesOnAsAVoiceCall) {
  // Takes away what SetUp has just set, so the camera cannot be opened when the call starts.
  g_unsetenv("QV_TEST_CAMERA");
  // The missing camera does not fail the start. The call goes out without it and the reason is
  // given as a notice.
  EXPECT_EQ(startCall(true), std::nullopt);
  ASSERT_TRUE(controller().call());
  EXPECT_EQ(controller().call()->phase, ICallPhase::outgoing);
  EXPECT_FALSE(controller().call()->cameraOn);
  EXPECT_EQ(controller().call()->shownNotice(), "Không mở được camera — đang gọi thoại");
  controller().endCall();
}

TEST_F(CallRoomMediaTest, PendingCallsTwoSecondsAfterTheStartRingTheFirstOnlyAndAReconnectPollsAgain) {
  // Two waiting calls that differ only in their id, so the id tells which one rings.
  const Json item = {{"from_user", {{"id", "2"}, {"name", "Lan"}}}, {"call_type", "audio"}, {"call_mode", "1-1"}};
  Json first = item, second = item;
  first["call_id"] = "51";
  second["call_id"] = "52";
  fixture_.server.script({{{"path", "/api/v1/call/pending"},
                           {"status", 200},
                           {"body", {{"status", "success"}, {"data", {{"items", {first, second}}}}}}}});
  // The controller comes after the socket's connection, so only its first timer polls.
  ASSERT_TRUE(pumpUntil([&] { return socketUp_; }, nullptr, 30));
  {
    server::test::SharedManualClock manual;
    ScopedClock scoped(manual);
    // The first use builds the controller, here under the manual clock, so its first poll is due
    // exactly 2,000 ms from now: none at 1,999, one a millisecond later.
    controller();
    manual.advance(1999);
    qv::test::drainContext();
    EXPECT_TRUE(callRequests("pending").empty());
    manual.advance(1);
    qv::test::drainContext();
    ASSERT_TRUE(pumpUntil([&] { return phase() == ICallPhase::incoming; }, nullptr, 30));
    // The first item rings; 52 must not replace it.
    EXPECT_EQ(controller().call()->callId, "51");
    EXPECT_TRUE(pollUntil([] { return ringPlaysHere(" 80% "); }, nullptr, 30));
    controller().reject();
  }
  ASSERT_TRUE(pollUntil([&] { return !callRequests("51/reject").empty(); }, nullptr, 30));
  // The scripted pending calls are withdrawn, so the poll after the reconnect does not bring 51
  // back.
  fixture_.server.script(Json::array());
  const size_t polls = callRequests("pending").size();
  // The manual clock is gone by now, so the reconnect takes place in real time. The count taken
  // before the drop tells its poll from the earlier ones.
  fixture_.server.dropSockets();
  ASSERT_TRUE(pollUntil([&] { return callRequests("pending").size() > polls; }, nullptr, 40));
}

TEST_F(CallRoomMediaTest, HangingUpWhileTheServerCreatesEndsThatCallAndANewerCallKeepsItsOwnId) {
  // The room server is reached through the scripted server's own port.
  const std::string url = "ws://127.0.0.1:" + std::to_string(fixture_.server.port());
  const Json token = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2ln";
  auto created = [&](const char* callId) {
    return Json{{"status", "success"},
                {"data", {{"call", {{"call_id", callId}}}, {"livekit_url", url}, {"livekit_token", token}}}};
  };
  // The rules are told apart by conversation. The answer for c-1 is 1,500 ms late, so the one for
  // c-2 comes first and the older answer lands on a newer call.
  fixture_.server.script({{{"path", "/api/v1/call/create"}, {"match", {{"conversation_id", "c-1"}}},
                           {"delayMs", 1500}, {"status", 200}, {"body", created("42")}},
                          {{"path", "/api/v1/call/create"}, {"match", {{"conversation_id", "c-2"}}}, {"status", 200},
                           {"body", created("43")}}});
  std::optional<std::optional<std::string>> first, second;
  controller().startAppCall("c-1", false, "Lan", false, [&](std::optional<std::string> text) { first = text; });
  // Hung up before the loop has run, so no call id is known yet. The end request for 42 has to
  // wait until the create answer brings that id.
  controller().endCall();
  EXPECT_EQ(phase(), ICallPhase::ended);
  // Clears the ended call, so the second start begins with no call in place.
  controller().dismissEnded();
  controller().startAppCall("c-2", false, "Lan", false, [&](std::optional<std::string> text) { second = text; });
  ASSERT_TRUE(pumpUntil([&] { return second.has_value(); }, nullptr, 30));
  EXPECT_EQ(*second, std::nullopt);
  EXPECT_EQ(controller().call()->callId, "43");
  ASSERT_TRUE(pumpUntil([&] { return first.has_value(); }, nullptr, 30));
  // A start that the user hung up reports no error text.
  EXPECT_EQ(*first, std::nullopt);
  EXPECT_EQ(controller().call()->callId, "43") << "the first call's answer came after the newer call's";
  EXPECT_TRUE(pollUntil([&] { return !callRequests("42/end").empty(); }, nullptr, 30));
  // The late clean-up must end 42 alone; a request for 43 would cut off the call in progress.
  EXPECT_TRUE(callRequests("43/end").empty());
  controller().endCall();
}

}  // namespace
}  // namespace qv::calls
