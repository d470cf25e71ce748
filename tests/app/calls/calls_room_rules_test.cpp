// The call record's copy rule, the publications of the call room, the texts of its failures and
// the ICE servers a "config" answer gives.
#include <gtest/gtest.h>

#include "app/calls/room/calls_room_controller.h"
#include "app/calls/room/calls_room_errors.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// A copy's changes, set member by member (designated initializers would have to name them all).
template <class F>
AppCall::Changes with(F set) {
  // A member left unset means "keep the old value", so each test names just the fields it is
  // about.
  AppCall::Changes changes;
  set(changes);
  return changes;
}

// Leaves callId unset, as the copy test fills it in later.
AppCall ringingVideoCall() {
  AppCall call;
  call.conversationId = "c-9";
  call.video = true;
  call.cameraOn = true;
  call.peerName = "Lan";
  call.phase = ICallPhase::outgoing;
  return call;
}

TEST(AppCall, ACopyChangesWhatItIsGivenAndKeepsTheRest) {
  const AppCall call = ringingVideoCall();
  const AppCall active = call.copyWith(with([](AppCall::Changes& c) {
    c.callId = "42";
    c.phase = ICallPhase::active;
    c.connectedAt = 1000;
  }));
  EXPECT_EQ(active.callId, "42");
  EXPECT_EQ(active.phase, ICallPhase::active);
  EXPECT_EQ(active.connectedAt, 1000);
  EXPECT_EQ(active.conversationId, "c-9");
  EXPECT_EQ(active.peerName, "Lan");
  EXPECT_TRUE(active.cameraOn);
  // Changes with nothing set must give an equal record, not one reset to defaults.
  EXPECT_EQ(call.copyWith({}), call);
  // A notice is withdrawn with the empty text.
  const AppCall noticed =
      active.copyWith(with([](AppCall::Changes& c) { c.mediaNotice = "Không mở được camera — đang gọi thoại"; }));
  EXPECT_EQ(noticed.shownNotice(), "Không mở được camera — đang gọi thoại");
  // Unset would keep the notice, so the empty text has to count as a value of its own, which
  // shownNotice() then reports as no notice.
  EXPECT_EQ(noticed.copyWith(with([](AppCall::Changes& c) { c.mediaNotice = ""; })).shownNotice(), std::nullopt);
}

// Since an unset member keeps the old value, the start time cannot be removed by leaving it out.
// The separate flag does that, and it outranks a time set in the same change.
TEST(AppCall, ClearingTheRecordingStartWinsOverAStartGivenBesideIt) {
  const AppCall recording = ringingVideoCall().copyWith(with([](AppCall::Changes& c) {
    c.recording = true;
    c.recordingStartedAt = 5000;
  }));
  EXPECT_EQ(recording.recordingStartedAt, 5000);
  // Both a new start and the flag are given: the result must be empty, neither the old 5000 nor
  // the new 7000.
  const AppCall cleared = recording.copyWith(with([](AppCall::Changes& c) {
    c.recording = false;
    c.recordingStartedAt = 7000;
    c.clearRecordingStartedAt = true;
  }));
  EXPECT_FALSE(cleared.recordingStartedAt.has_value());
  EXPECT_FALSE(cleared.recording);
  EXPECT_EQ(recording.copyWith(with([](AppCall::Changes& c) { c.recording = false; })).recordingStartedAt, 5000)
      << "unset keeps the start";
}

TEST(CallRoomController, EveryPublicationRaisesTheRevisionAlsoForTheSameCall) {
  // No API client is needed, as nothing in this test sends a request.
  CallRoomController controller(nullptr);
  std::vector<std::uint64_t> heard;
  // Listening does not itself report the current state: the first revision heard is 1, from the
  // setCall below.
  auto subscription = controller.notifier().listen([&](const CallRoomState& s) { heard.push_back(s.revision); });
  controller.setCall(ringingVideoCall());
  // The call is unchanged here, so the revision is what tells this publication from the one before
  // it.
  controller.refresh();
  controller.setCall(std::nullopt);
  EXPECT_EQ(heard, (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_FALSE(controller.state().call.has_value());
}

TEST(CallRoute, TheActionIsThePathsLastSegment) {
  const struct {
    const char* path;
    const char* modulePath;
    const char* action;
  } cases[] = {
      {"create", "api/v1/call/create", "create"},
      {"42/end", "api/v1/call/42/end", "end"},
      {"calls/42/recording/start", "api/v1/call/calls/42/recording/start", "start"},
      {"config", "api/v1/call/config", "config"},
  };
  // The module path carries no leading slash, while the server sees the path with one. A path
  // without a slash, such as "create", is its own last segment and so its own action.
  for (const auto& c : cases) {
    const CallRoute route = callRoute(c.path);
    EXPECT_EQ(route.modulePath, c.modulePath) << c.path;
    EXPECT_EQ(route.action, c.action) << c.path;
  }
}

TEST(CallPath, ACallIdIsOnePercentEncodedSegment) {
  const struct {
    const char* callId;
    const char* rest;
    const char* path;
  } cases[] = {
      {"42", "/end", "42/end"},
      {"c-1_a.b~", "/accept", "c-1_a.b~/accept"},
      {"../calls/7", "/recording/stop", "..%2Fcalls%2F7/recording/stop"},
      {"a b?x=1#f", "/reject", "a%20b%3Fx%3D1%23f/reject"},
  };
  // Letters, digits and "-", "_", ".", "~" stay as they are, while "/" becomes %2F and a space
  // %20. The rest is appended unescaped, so its slashes still separate segments: "../calls/7" with
  // "/recording/stop" gives "..%2Fcalls%2F7/recording/stop".
  for (const auto& c : cases) EXPECT_EQ(callPath(c.callId, c.rest), c.path) << c.callId;
  // A lone dot-segment cannot be written so an address keeps it: such paths are refused.
  const struct {
    // Owns its text, because callPath returns a temporary string that a const char* would outlive.
    std::string path;
    bool refused;
  } paths[] = {
      {callPath("..", "/end"), true},       {"calls/" + callPath(".", "/recording/stop"), true},
      {callPath("..%2F", "/end"), false},   {callPath("a..b", "/end"), false},
      {"calls/42/recording/start", false},  {"..", true},
  };
  // Just a whole segment equal to "." or ".." is refused. "a..b" passes because the dots are part
  // of a longer segment, and a bare ".." is refused even with no slash around it.
  for (const auto& p : paths) EXPECT_EQ(hasDotSegment(p.path), p.refused) << p.path;
  // The action stays the path's own last segment whatever the id holds.
  EXPECT_EQ(callRoute(callPath("x/../y", "/end")).action, "end");
}

// These texts are compared whole with what the user would read, so a change of wording in the app
// has to be made here as well.
constexpr char kPermissionText[] =
    "macOS chưa cho Quorvel dùng micro/camera — Cài đặt hệ thống → Quyền riêng tư & Bảo mật";
constexpr char kMediaText[] =
    "Không nối được âm thanh/hình ảnh cuộc gọi (mạng chặn kết nối WebRTC). Kiểm tra VPN / tường lửa / Wi-Fi công ty "
    "rồi thử lại.";
constexpr char kUnreachableText[] = "Không kết nối được máy chủ cuộc gọi — thử lại sau";
// This is the beginning of kUnreachableText without its advice to try again, so a prefix
// comparison could not tell the two apart.
constexpr char kServerText[] = "Không kết nối được máy chủ cuộc gọi";

TEST(CallRoomErrorText, EachFailureReadsAsItsRuleSays) {
  // An error that carries an HTTP response means the server was reached, which is what separates
  // kServerText from kUnreachableText in the cases below.
  HttpResponse badGateway;
  badGateway.status = 502;
  const struct {
    // Holds plain text, a server failure or a room client error. The cases name the alternative
    // explicitly, because the same words can read differently by kind: "denied" in a server's 403
    // keeps the server's own text, while a device error with "denied" or "NotAllowedError" becomes
    // the permission text.
    CallError error;
    std::string expected;
  } cases[] = {
      {std::string("Bad state: ApiException: x"), "x"},
      {std::string("ApiException:   Phòng đã đóng"), "Phòng đã đóng"},
      {server::Failure(server::StateFailure{"Cuộc gọi đã kết thúc ở máy khác"}), "Cuộc gọi đã kết thúc ở máy khác"},
      {server::Failure(server::ApiFailure{"Quyền bị từ chối: denied by policy", 403}), "Quyền bị từ chối: denied by policy"},
      {RoomClientError{"permission", "the microphone could not be opened: Access denied"}, kPermissionText},
      {RoomClientError{"device", "the camera could not be opened: NotAllowedError"}, kPermissionText},
      {RoomClientError{"media-connect", "engine: connection error: wait_pc_connection timed out"}, kMediaText},
      {std::string("PeerConnection closed"), kMediaText},
      {RoomClientError{"connect", "engine: signal failure: transport connection error"}, kUnreachableText},
      {server::Failure(HttpError(HttpErrorKind::Connection, HttpErrorCause::None, "refused")), kUnreachableText},
      {std::string("DioException ConnectException: refused"), kUnreachableText},
      {server::Failure(HttpError(HttpErrorKind::BadResponse, HttpErrorCause::None, "bad gateway", badGateway)),
       kServerText},
      {std::string("DioException: bad response"), kServerText},
      {RoomClientError{"device", "no camera was found"}, "no camera was found"},
  };
  // Wrapper prefixes are peeled off one after another with the spaces behind them, so "Bad state:
  // ApiException: x" ends as "x". For room client errors the kind counts before the words:
  // "connect" with "connection error" in its message is still an unreachable server, not a media
  // failure.
  for (const auto& c : cases) {
    // The cases have no names, so the error's own display text identifies the one that failed.
    EXPECT_EQ(callRoomErrorText(c.error), c.expected) << callErrorDisplayText(c.error);
  }
}

// The kind "permission" is enough by itself, while "device" also needs a message that speaks of a
// denial, since a missing camera is a device error too. Server failures and plain texts do not
// count, even with "denied" in them.
TEST(CallRoomErrors, OnlyTheRoomClientsRefusalsArePermissionErrors) {
  EXPECT_TRUE(isMediaPermissionError(RoomClientError{"permission", "x"}));
  EXPECT_TRUE(isMediaPermissionError(RoomClientError{"device", "Permission denied"}));
  EXPECT_FALSE(isMediaPermissionError(RoomClientError{"device", "no camera was found"}));
  EXPECT_FALSE(isMediaPermissionError(server::Failure(server::ApiFailure{"access denied", 403})));
  EXPECT_FALSE(isMediaPermissionError(std::string("denied")));
  EXPECT_TRUE(isMediaConnectError(RoomClientError{"media-connect", "engine: connection error"}));
  // A failed signalling connection is kept apart from a failed media connection, as the two lead
  // to different texts for the user.
  EXPECT_FALSE(isMediaConnectError(RoomClientError{"connect", "engine: signal failure"}));
}

TEST(IceServers, AConfigAnswerGivesItsServersAndOnlyARelayCountsAsTurn) {
  // Mixes good and malformed entries on purpose: a single address as text, an entry that is no
  // object, and a number among the addresses.
  const Json answer = Json::parse(R"([
    {"urls": "stun:stun.example.com:3478"},
    "not a map",
    {"urls": ["turn:10.0.0.1:3478?transport=udp", "turns:relay.example.com:5349", 7], "username": "u", "credential": "p"}
  ])");
  const auto servers = parseIceServers(answer);
  // The text entry is dropped without losing its neighbours, so three entries give two servers.
  // The assertion stops the test before the indexing below could run past the end.
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_EQ(servers[0].urls, (std::vector<std::string>{"stun:stun.example.com:3478"}));
  // The number 7 is skipped and the two relay addresses stay.
  EXPECT_EQ(servers[1].urls.size(), 2u);
  EXPECT_EQ(servers[1].username, "u");
  EXPECT_EQ(servers[1].credential, "p");
  EXPECT_TRUE(hasTurnServer(servers));
  EXPECT_FALSE(hasTurnServer({servers[0]}));
  // An object where a list is expected gives no servers rather than an error.
  EXPECT_TRUE(parseIceServers(Json::object()).empty());
  // Writing the servers out again must keep the credential.
  EXPECT_EQ(iceServersJson({servers[1]})[0]["credential"], "p");
}

}  // namespace
}  // namespace qv::calls
