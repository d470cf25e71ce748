// The room client and the audio player through their channels, against the scripted room server
// (tests/server/room), inside tests/support/with-netns: a veth pair for the media and a private
// sound server whose microphone plays 440 Hz.
#include <gtkmm/main.h>
#include <gtkmm/window.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "audio_player/audio_player_plugin.h"
#include "engine/toolkit/toolkit_video_track_view.h"
#include "room_client/room_client_plugin.h"
#include "tests/plugins/plugins_test_support.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_command.h"

namespace qv::plugins::test {
namespace {

using qv::test::closedLoopbackPort;
using qv::test::pollUntil;
using qv::test::TestServer;

constexpr char kRoom[] = "quorvel/room_client";
// A GStreamer source description that the tests pass in QV_TEST_CAMERA to stand for a camera.
// Being live, it produces frames at real-time pace.
constexpr char kTestCamera[] = "videotestsrc is-live=true pattern=ball";

// An unsigned token: the room server reads only who joins.
std::string tokenFor(const std::string& identity, const std::string& name) {
  // The subject claim carries the identity that the server's records and the room events later
  // show.
  const Json claims = {{"sub", identity}, {"name", name}, {"video", {{"room", "call"}, {"roomJoin", true}}}};
  gchar* payload = g_base64_encode(reinterpret_cast<const guchar*>(claims.dump().data()), claims.dump().size());
  std::string text = payload;
  g_free(payload);
  // Turns plain base64 into the URL-safe form tokens use: '+' becomes '-', '/' becomes '_', and
  // the '=' padding is cut. For "YQ==" the last other character is at index 1, so erase(2) leaves
  // "YQ".
  for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
  text.erase(text.find_last_not_of('=') + 1);
  return "eyJhbGciOiJIUzI1NiJ9." + text + ".c2lnbmF0dXJl";
}

using qv::test::commandOutput;

// Each test gets its own view, plug-in registration and room server object. room_ names the room
// that TearDown releases, and 0 means there is none.
class RoomClientPluginTest : public PluginTest {
 protected:
  void SetUp() override {
    ASSERT_STREQ(std::getenv("QV_IN_NETNS"), "ready") << "run inside tests/support/with-netns";
    PluginTest::SetUp();
    registerPlugin("RoomClientPlugin", qv_room_client_plugin_register_with_registrar);
    listen(kRoom);
    server_ = std::make_unique<TestServer>();
    // The tests check exact counts of joins, tracks and leaves, so the reset has to come before
    // the test body.
    server_->control("POST", "__control/room", {{"action", "reset"}});
  }

  void TearDown() override {
    // The release goes through the view's messenger, so it must come before PluginTest::TearDown
    // destroys the view. Only an answer is required, not success, so a room the test has already
    // released does no harm here.
    if (room_ != 0) call(kRoom, "release", {{"room", room_}});
    server_.reset();
    PluginTest::TearDown();
  }

  std::string roomUrl() const { return "ws://127.0.0.1:" + std::to_string(server_->port()); }

  // Each call fetches a new snapshot; a value kept from an earlier call does not change.
  Json roomRecords() { return server_->control("GET", "__control/room"); }

  // Creates a room and connects it as the identity; returns the connect's answer.
  Answer join(const std::string& identity, const std::string& url = "", const Json& iceServers = nullptr) {
    // Every join makes a new room and overwrites room_, so a test that joins twice has to release
    // the first room itself.
    Answer created = call(kRoom, "createRoom", Json::object());
    EXPECT_TRUE(created.ok()) << created;
    room_ = created.result.value("room", int64_t{0});
    Answer connected;
    // callAsync is used instead of call because the wait differs and a failed connect is a valid
    // outcome. Nothing is asserted about the connect here, so the caller must check the returned
    // answer.
    callAsync(kRoom, "connect",
              {{"room", room_}, {"url", url.empty() ? roomUrl() : url}, {"token", tokenFor(identity, "Lan")},
               {"iceServers", iceServers}},
              &connected);
    // The media time-out of a broken connection is 15 s of real time.
    pumpUntil([&] { return connected.arrived; }, nullptr, 40);
    return connected;
  }

  // Waits for a room event matching the predicate, counted from the start.
  Json waitForRoomEvent(const std::function<bool(const Json&)>& matches) {
    // The scan runs over the whole list, so with several matches the latest one is kept, unlike
    // waitForEvent, which returns the first. If nothing matches in time the result is null and no
    // failure is recorded, so the caller has to check it.
    Json found;
    pumpUntil(
        [&] {
          for (const auto& e : events_) {
            if (matches(e)) found = e;
          }
          return !found.is_null();
        },
        nullptr, kWaitGuardSeconds);
    return found;
  }

  std::unique_ptr<TestServer> server_;
  int64_t room_ = 0;
};

// Calls createRoom directly because join drops the options in its answer. No connection is made,
// but room_ is set so that TearDown releases the room.
TEST_F(RoomClientPluginTest, ARoomHasTheCallOptions) {
  Answer created = call(kRoom, "createRoom", Json::object());
  ASSERT_TRUE(created.ok()) << created;
  room_ = created.result["room"].get<int64_t>();
  const Json& options = created.result["options"];
  EXPECT_TRUE(options["adaptiveStream"].get<bool>());
  EXPECT_TRUE(options["dynacast"].get<bool>());
  // With no join retries, a broken connection shows up as exactly one join in the server's
  // records, which the media time-out test relies on.
  EXPECT_EQ(options["joinRetries"], 0);
  EXPECT_EQ(options["camera"]["width"], 1280);
  EXPECT_EQ(options["camera"]["height"], 720);
  EXPECT_EQ(options["camera"]["maxBitrate"], 1700000);
  EXPECT_TRUE(options["audio"]["echoCancellation"].get<bool>());
  EXPECT_TRUE(options["audio"]["noiseSuppression"].get<bool>());
  EXPECT_TRUE(options["audio"]["autoGainControl"].get<bool>());
}

TEST_F(RoomClientPluginTest, AConnectToAClosedPortFailsAsAConnectError) {
  Answer connected = join("u_1", "ws://127.0.0.1:" + std::to_string(closedLoopbackPort()));
  ASSERT_TRUE(connected.arrived);
  EXPECT_EQ(connected.code, "connect") << connected;
  // rfind with position 0 can match only at the start, so a result of 0 means the message begins
  // with this text, whatever detail follows it.
  EXPECT_EQ(connected.message.rfind("engine: signal failure", 0), 0u) << connected.message;
  // The library's log lines reach the channel instead of standard error.
  EXPECT_FALSE(eventsNamed("log").empty());
}

TEST_F(RoomClientPluginTest, MediaBrokenForAJoinFailsAsAMediaConnectErrorAfterTheTimeOut) {
  // Signalling still works here and only the media path is broken, which is why the code below is
  // "media-connect" and not "connect".
  server_->control("POST", "__control/room", {{"action", "break_media"}, {"count", 1}});
  const gint64 started = g_get_monotonic_time();
  Answer connected = join("u_1");
  ASSERT_TRUE(connected.arrived);
  EXPECT_EQ(connected.code, "media-connect") << connected;
  EXPECT_EQ(connected.message.rfind("engine: connection error", 0), 0u) << connected.message;
  // The lower bound shows that the failure came from the media time-out and not from an early
  // refusal. 14 s leaves one second of slack below the 15 s time-out.
  EXPECT_GE(g_get_monotonic_time() - started, 14 * G_USEC_PER_SEC);
  EXPECT_EQ(roomRecords()["joins"].size(), 1u) << "no retry of its own";
}

TEST_F(RoomClientPluginTest, AJoinPublishesTheCameraWithSimulcastLayersAndTheMicrophone) {
  // Set before the camera is switched on, and it stays in the process environment after this test
  // ends.
  g_setenv("QV_TEST_CAMERA", kTestCamera, TRUE);
  Answer connected = join("u_7");
  ASSERT_TRUE(connected.ok()) << connected;
  EXPECT_EQ(connected.result["local"]["identity"], "u_7");
  ASSERT_TRUE(call(kRoom, "setMicrophoneEnabled", {{"room", room_}, {"enabled", true}}).ok());
  Answer camera = call(kRoom, "setCameraEnabled", {{"room", room_}, {"enabled", true}});
  ASSERT_TRUE(camera.ok()) << camera;

  // Declared outside the lambda so that the snapshot which satisfied the poll is the one checked
  // afterwards.
  Json records;
  ASSERT_TRUE(pollUntil(
      [&] {
        records = roomRecords();
        // Until the server has an entry for u_7 the empty object gives a peak and frame count of
        // 0, so the poll goes on instead of failing on a missing key.
        const Json audio = records["audio"].value("u_7", Json::object());
        const Json video = records["video"].value("u_7", Json::object());
        // A successful answer only says that publishing was accepted. These thresholds require
        // sound and pictures to have really reached the server.
        return audio.value("peak", 0) > 2000 && video.value("frames", 0) > 10;
      },
      nullptr, kWaitGuardSeconds))
      << records.dump();
  ASSERT_EQ(records["joins"].size(), 1u);
  EXPECT_EQ(records["joins"][0]["identity"], "u_7");
  Json camTrack, micTrack;
  // Any track that is not the camera lands in micTrack, so its source is checked below as well.
  for (const auto& t : records["tracks"]) (t["source"] == "camera" ? camTrack : micTrack) = t;
  EXPECT_EQ(camTrack["width"], 1280);
  EXPECT_EQ(camTrack["height"], 720);
  EXPECT_TRUE(camTrack["simulcast"].get<bool>()) << camTrack.dump();
  EXPECT_GE(camTrack["layers"].size(), 2u);
  EXPECT_EQ(micTrack["source"], "microphone");

  Answer participants = call(kRoom, "participants", {{"room", room_}});
  ASSERT_TRUE(participants.ok());
  // A set makes the comparison independent of the order in which the two tracks were published.
  std::set<std::string> sources;
  for (const auto& p : participants.result["local"]["publications"]) sources.insert(p["source"].get<std::string>());
  EXPECT_EQ(sources, (std::set<std::string>{"camera", "microphone"}));

  // Off unpublishes the camera.
  ASSERT_TRUE(call(kRoom, "setCameraEnabled", {{"room", room_}, {"enabled", false}}).ok());
  // Asked again because the earlier answer is a snapshot. The microphone must survive the camera
  // being switched off.
  participants = call(kRoom, "participants", {{"room", room_}});
  ASSERT_EQ(participants.result["local"]["publications"].size(), 1u);
  EXPECT_EQ(participants.result["local"]["publications"][0]["source"], "microphone");
}

TEST_F(RoomClientPluginTest, WithoutACameraTheCameraFailsAsADeviceErrorAndTheCallGoesOn) {
  // The variable may be left over from a test that ran earlier in the same process and would
  // supply a camera here.
  g_unsetenv("QV_TEST_CAMERA");
  Answer connected = join("u_1");
  ASSERT_TRUE(connected.ok()) << connected;
  Answer camera = call(kRoom, "setCameraEnabled", {{"room", room_}, {"enabled", true}});
  EXPECT_EQ(camera.code, "device") << camera;
  // The device error must leave the room connected: the microphone can still be published, and it
  // is then the only publication.
  EXPECT_TRUE(call(kRoom, "setMicrophoneEnabled", {{"room", room_}, {"enabled", true}}).ok());
  Answer participants = call(kRoom, "participants", {{"room", room_}});
  ASSERT_EQ(participants.result["local"]["publications"].size(), 1u);
  EXPECT_EQ(participants.result["local"]["publications"][0]["source"], "microphone");
}

TEST_F(RoomClientPluginTest, ABotsCameraArrivesAndAVideoTrackViewDrawsIt) {
  // GTK was started through its C interface in SetUp, so gtkmm's type wrappers must be set up here
  // before the first gtkmm widget is made.
  Gtk::Main::init_gtkmm_internals();
  Answer connected = join("u_1");
  ASSERT_TRUE(connected.ok()) << connected;
  // Taken after the own join has finished, so the printed time runs from the request for the bot
  // to the tenth drawn frame.
  const gint64 joined = g_get_monotonic_time();
  server_->control("POST", "__control/room", {{"action", "bot_join"}, {"identity", "bot_lan"}, {"name", "Lan"}});

  Json connectedEvent = waitForRoomEvent([](const Json& e) { return e["event"] == "participantConnected"; });
  EXPECT_EQ(connectedEvent["participant"]["identity"], "bot_lan");
  EXPECT_EQ(connectedEvent["participant"]["name"], "Lan");
  Json subscribed = waitForRoomEvent([](const Json& e) {
    return e["event"] == "trackSubscribed" && e["publication"]["kind"] == "video";
  });
  // Stops here on a time-out, because reading the texture id from a null event would throw.
  ASSERT_FALSE(subscribed.is_null());
  EXPECT_EQ(subscribed["identity"], "bot_lan");
  EXPECT_EQ(subscribed["publication"]["source"], "camera");
  // The texture id is the only link between the room client's track and the view that draws it.
  const int64_t texture = subscribed["publication"]["textureId"].get<int64_t>();

  // A window separate from the fixture's. The view is declared after it, so it is destroyed first,
  // while its parent still exists.
  Gtk::Window window;
  window.set_default_size(320, 180);
  VideoTrackView view;
  view.setTexture(texture);
  view.setMirrored(true);
  window.add(view);
  window.show_all();
  // Ten frames show that the picture keeps coming, where one could be a single still.
  ASSERT_TRUE(pumpUntil([&] { return view.framesShown() >= 10; }, nullptr, kWaitGuardSeconds));
  std::printf("join to first remote frame and ten drawn: %.0f ms\n", (g_get_monotonic_time() - joined) / 1000.0);
  // The size expected is that of the received frame, not of the widget, whose window asks for only
  // 320x180.
  EXPECT_EQ(view.frameWidth(), 1280);
  EXPECT_EQ(view.frameHeight(), 720);

  // The bot's tone plays on the sound server as the call's remote audio.
  ASSERT_TRUE(pollUntil([] { return commandOutput("pactl list sink-inputs").find("media.role = \"phone\"") != std::string::npos; },
                        nullptr, kWaitGuardSeconds));

  server_->control("POST", "__control/room", {{"action", "bot_leave"}, {"identity", "bot_lan"}});
  // The participants are asked for only after this event, when the client has learned that the bot
  // is gone.
  Json left = waitForRoomEvent([](const Json& e) { return e["event"] == "participantDisconnected"; });
  EXPECT_EQ(left["identity"], "bot_lan");
  Answer participants = call(kRoom, "participants", {{"room", room_}});
  EXPECT_TRUE(participants.result["remotes"].empty());
}

TEST_F(RoomClientPluginTest, TheMicrophoneMutesAndComesBackAndABotsMuteIsReported) {
  // The only test that passes ICE servers; the other joins send null.
  Answer connected = join("u_1", "", {{{"urls", {"stun:10.211.0.1:3478"}}}});
  ASSERT_TRUE(connected.ok()) << connected;
  ASSERT_TRUE(call(kRoom, "setMicrophoneEnabled", {{"room", room_}, {"enabled", true}}).ok());
  // Switching the microphone off mutes it and keeps its publication, whereas switching the camera
  // off removes the publication.
  ASSERT_TRUE(call(kRoom, "setMicrophoneEnabled", {{"room", room_}, {"enabled", false}}).ok());
  Json records;
  ASSERT_TRUE(pollUntil(
      [&] {
        records = roomRecords();
        // The list must be known to have an entry before back() is used on it.
        return !records["mutes"].empty() && records["mutes"].back()["muted"] == true;
      },
      nullptr, kWaitGuardSeconds))
      << records.dump();
  Answer participants = call(kRoom, "participants", {{"room", room_}});
  EXPECT_TRUE(participants.result["local"]["publications"][0]["muted"].get<bool>());
  ASSERT_TRUE(call(kRoom, "setMicrophoneEnabled", {{"room", room_}, {"enabled", true}}).ok());
  // The list already has the mute from the poll above, so back() has an element, and the newest
  // entry must now say unmuted.
  ASSERT_TRUE(pollUntil([&] { return roomRecords()["mutes"].back()["muted"] == false; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(roomRecords()["tracks"].size(), 1u) << "the microphone is published once";

  server_->control("POST", "__control/room", {{"action", "bot_join"}, {"identity", "bot_lan"}});
  // The bot's tracks may be announced on their own or come inside its participantConnected event,
  // depending on timing, so either one counts. The mute must wait until then, as it needs a
  // published track.
  Json published = waitForRoomEvent([](const Json& e) {
    return e["event"] == "trackPublished" ||
           (e["event"] == "participantConnected" && !e["participant"]["publications"].empty());
  });
  ASSERT_FALSE(published.is_null());
  server_->control("POST", "__control/room",
                   {{"action", "bot_mute"}, {"identity", "bot_lan"}, {"source", "camera"}, {"muted", true}});
  // The identity is part of the match because the own microphone's trackMuted is already in the
  // list.
  Json muted =
      waitForRoomEvent([](const Json& e) { return e["event"] == "trackMuted" && e["identity"] == "bot_lan"; });
  EXPECT_FALSE(muted.is_null());
  // The library tells of the own microphone's mute too.
  EXPECT_FALSE(waitForRoomEvent([](const Json& e) { return e["event"] == "trackMuted" && e["identity"] == "u_1"; })
                   .is_null());
  participants = call(kRoom, "participants", {{"room", room_}});
  // Starts as false, so the test also fails if the bot has no camera publication at all.
  bool cameraMuted = false;
  for (const auto& p : participants.result["remotes"][0]["publications"]) {
    if (p["source"] == "camera") cameraMuted = p["muted"].get<bool>();
  }
  EXPECT_TRUE(cameraMuted);
}

TEST_F(RoomClientPluginTest, DisconnectLeavesTheRoomAndADroppedRoomIsReported) {
  Answer connected = join("u_1");
  ASSERT_TRUE(connected.ok()) << connected;
  ASSERT_TRUE(call(kRoom, "disconnect", {{"room", room_}}).ok());
  // The answer to disconnect and the server's record of the leave are separate, so the record is
  // polled for.
  ASSERT_TRUE(pollUntil([&] { return roomRecords()["leaves"].size() == 1; }, nullptr, kWaitGuardSeconds));
  EXPECT_EQ(roomRecords()["leaves"][0]["identity"], "u_1");
  ASSERT_TRUE(call(kRoom, "release", {{"room", room_}}).ok());
  // After the release the id is unknown, both to a method that reads the room and to one that
  // changes it.
  EXPECT_EQ(call(kRoom, "participants", {{"room", room_}}).code, "no_room");
  EXPECT_EQ(call(kRoom, "setCameraEnabled", {{"room", room_}, {"enabled", true}}).code, "no_room");

  // Makes a second room and replaces the released id in room_.
  connected = join("u_2");
  ASSERT_TRUE(connected.ok()) << connected;
  server_->control("POST", "__control/room", {{"action", "drop_room"}});
  // Events of the first room are still in the list, so the room id keeps a disconnect of that one
  // from being taken for the drop.
  Json disconnected = waitForRoomEvent([&](const Json& e) { return e["event"] == "disconnected" && e["room"] == room_; });
  EXPECT_FALSE(disconnected.is_null());
}

TEST_F(RoomClientPluginTest, TheAudioPlayerPlaysTheRingToneAtItsVolume) {
  // Joins no room, so room_ stays 0 and TearDown skips the release. The second plug-in shares the
  // view, and its events go into the same list as the room's.
  registerPlugin("AudioPlayerPlugin", qv_audio_player_plugin_register_with_registrar);
  listen("quorvel/audio");
  Answer played = call("quorvel/audio", "play", {{"asset", "sounds/ring.wav"}, {"loop", true}, {"volume", 0.8}});
  ASSERT_TRUE(played.ok()) << played;
  // The volume 0.8 is looked for as 80%. The leading space keeps a text such as "180%" from
  // matching.
  ASSERT_TRUE(pollUntil([] { return qv::test::ringPlaysHere(" 80% "); }, nullptr, kWaitGuardSeconds))
      << commandOutput("pactl list sink-inputs");
  const Json player = {{"player", played.result["player"]}};
  ASSERT_TRUE(call("quorvel/audio", "stop", player).ok());
  // The tone loops and would not end by itself, so its disappearance is the work of stop.
  ASSERT_TRUE(pollUntil([] { return !qv::test::ringPlaysHere(); }, nullptr, kWaitGuardSeconds));

  // A sound that does not loop ends with an event; a name outside the assets is refused.
  Answer once = call("quorvel/audio", "play", {{"asset", "sounds/ring.wav"}, {"volume", 0.35}});
  ASSERT_TRUE(once.ok()) << once;
  // waitForEvent gives the first "ended" event, so matching this player also shows that the
  // stopped one sent none before it.
  EXPECT_EQ(waitForEvent("ended")["player"], once.result["player"]);
  // A path that climbs out of the assets is refused as a bad argument, while a well-formed name
  // without a file gives "not_found".
  EXPECT_EQ(call("quorvel/audio", "play", {{"asset", "../lib/x.wav"}}).code, "bad_arguments");
  EXPECT_EQ(call("quorvel/audio", "play", {{"asset", "sounds/none.wav"}}).code, "not_found");
}

}  // namespace
}  // namespace qv::plugins::test
