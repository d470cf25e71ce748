// The call room's own timing and the socket's call events, on a manual clock and without a
// server: the coalesced refresh, the ended call's 2.2 s, how long an incoming call rings, the
// device id, and what each "call:" event does to the current call.
#include <gtest/gtest.h>

#include "app/calls/room/calls_room_controller.h"
#include "platform/clock/platform_clock.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// Runs the controller with a null API client and as user "1", so what changes the call comes from
// the test's direct calls, its socket events and the clock it advances by hand.
class CallRoomTimersTest : public ::testing::Test {
 protected:
  // The id "42" is what the socket events in these tests must carry to be taken as meant for this
  // call.
  AppCall callIn(ICallPhase phase, bool group = false) {
    AppCall call;
    call.callId = "42";
    call.conversationId = "c-9";
    call.group = group;
    call.phase = phase;
    call.peerName = "Lan";
    return call;
  }

  ManualClock manual_;
  // Declared after manual_, which it refers to, and before controller_. Members are built in this
  // order and destroyed in reverse, so the manual clock is in force for the controller's whole
  // life.
  ScopedClock scoped_{manual_};
  static CallRoomServices asUserOne() {
    CallRoomServices services;
    // An event that names user "1" is therefore this user's own action, perhaps on another device.
    services.currentUserId = "1";
    return services;
  }

  std::shared_ptr<CallRoomController> controller_ = std::make_shared<CallRoomController>(nullptr, asUserOne());
};

TEST_F(CallRoomTimersTest, TwoScheduledRefreshes100MsApartPublishOnce250MsAfterTheFirst) {
  controller_->setCall(callIn(ICallPhase::active));
  std::vector<std::int64_t> publishedAt;
  // Registered after setCall, so that the publication of the call itself is not counted.
  auto heard = controller_->notifier().listen([&](const CallRoomState&) { publishedAt.push_back(manual_.nowMillis()); });
  const std::int64_t start = manual_.nowMillis();
  controller_->scheduleRefresh();
  manual_.advance(100);
  controller_->scheduleRefresh();
  // This reaches 249 ms after the first request and 149 ms after the second, one short of the
  // moment the refresh is due.
  manual_.advance(149);
  EXPECT_TRUE(publishedAt.empty());
  manual_.advance(1);
  // The long advance would reveal a second publication. Had the second request restarted the
  // delay, the time would be start + 350; had it queued its own, the list would have two entries.
  manual_.advance(1000);
  EXPECT_EQ(publishedAt, (std::vector<std::int64_t>{start + 250}));
}

TEST_F(CallRoomTimersTest, AnEndedCallShowsItsReasonFor2Point2SecondsAndASilentEndClearsAtOnce) {
  controller_->setCall(callIn(ICallPhase::active));
  controller_->endLocally("Cuộc gọi đã kết thúc");
  ASSERT_TRUE(controller_->call());
  EXPECT_EQ(controller_->call()->phase, ICallPhase::ended);
  EXPECT_EQ(controller_->call()->endReason, "Cuộc gọi đã kết thúc");
  // The end is inclusive: at 2199 ms the ended call is still shown, and at 2200 ms it is gone.
  manual_.advance(2199);
  EXPECT_TRUE(controller_->call());
  manual_.advance(1);
  EXPECT_FALSE(controller_->call());

  controller_->setCall(callIn(ICallPhase::incoming));
  // With true as the second argument the call skips the ended phase and is removed without the
  // clock moving.
  controller_->endLocally("", true);
  EXPECT_FALSE(controller_->call());
}

TEST_F(CallRoomTimersTest, MarkingActiveKeepsTheFirstConnectionTime) {
  controller_->setCall(callIn(ICallPhase::outgoing));
  controller_->markActive();
  ASSERT_EQ(controller_->call()->phase, ICallPhase::active);
  const auto first = controller_->call()->connectedAt;
  EXPECT_EQ(first, manual_.nowMillis());
  // Time has to pass here, or a connection time written again would equal the first and go
  // unnoticed.
  manual_.advance(5000);
  const auto revision = controller_->state().revision;
  controller_->markActive();
  EXPECT_EQ(controller_->call()->connectedAt, first);
  // Exactly one publication: marking an active call again still tells the listeners, but changes
  // no phase or time.
  EXPECT_EQ(controller_->state().revision, revision + 1) << "an active call only refreshes";
}

TEST(IncomingRing, AnIncomingCallRingsForItsExpiryWithinThreeTo120Seconds) {
  struct Case {
    Json payload;
    int ringTimeout;
    int seconds;
  };
  const std::vector<Case> cases = {
      {{{"expires_in", 1}}, 40, 3},      {{{"expires_in", 500}}, 40, 120}, {Json::object(), 40, 45},
      {{{"expires_in", 7.9}}, 40, 7},    {{{"expires_in", "9"}}, 10, 15},  {Json::object(), 200, 120},
  };
  // A numeric expiry loses its fraction and is held within 3 to 120, so 7.9 gives 7 and 500 gives
  // 120. Without one, the ring timeout plus 5 s is used under the same upper limit: 40 gives 45,
  // and 200 gives 205, cut to 120. The text "9" does not count as a number, so a timeout of 10
  // gives 15.
  for (const Case& c : cases) {
    EXPECT_EQ(incomingRingSeconds(c.payload, c.ringTimeout), c.seconds) << c.payload.dump();
  }
}

TEST(CallDeviceId, TheDeviceIdIsTheUsersFnv1aInDecimal) {
  EXPECT_EQ(callDeviceId("1"), "desktop_873244444");
  // With no bytes to hash, the result is the 32-bit FNV-1a starting value itself. For "1" the byte
  // 49 is XORed in and the product with the prime 16777619 is taken modulo 2^32, giving 873244444.
  EXPECT_EQ(callDeviceId(""), "desktop_2166136261");
  EXPECT_EQ(callDeviceId("1"), callDeviceId(std::string("1")));
  EXPECT_NE(callDeviceId("1"), callDeviceId("2"));
}

TEST(EventCallId, AnEventsCallIdIsItsOwnElseItsCallsAsText) {
  // A numeric id becomes text, so it compares equal to the id the call holds as a string.
  EXPECT_EQ(eventCallId({{"call_id", 42}}), "42");
  EXPECT_EQ(eventCallId({{"call", {{"call_id", "43"}}}}), "43");
  // With both present, the event's own id wins over the nested one.
  EXPECT_EQ(eventCallId({{"call_id", "44"}, {"call", {{"call_id", "45"}}}}), "44");
  EXPECT_EQ(eventCallId(Json::object()), "");
}

TEST_F(CallRoomTimersTest, EachCallEventChangesTheCurrentCallAsItsRuleSays) {
  struct Case {
    const char* name;
    AppCall before;
    const char* event;
    Json payload;
    std::optional<ICallPhase> phase;  // none: the call is gone
    // Left out, the end reason is not checked.
    std::optional<std::string> reason = std::nullopt;
  };
  AppCall groupOutgoing = callIn(ICallPhase::outgoing, true);
  // User 3 already rings and one member is unreached, so the group call still has others to wait
  // for when user 2 accepts.
  groupOutgoing.ringingUserIds = std::set<std::string>{"3"};
  groupOutgoing.unreachedCount = 1;
  const std::vector<Case> cases = {
      {"accepted elsewhere by me", callIn(ICallPhase::incoming), "call:accepted", {{"call_id", 42}, {"accepted_by", 1}},
       std::nullopt},
      {"accepted by the callee", callIn(ICallPhase::outgoing), "call:accepted", {{"call_id", "42"}, {"user", {{"id", "2"}}}},
       ICallPhase::connecting},
      {"a group member accepts", groupOutgoing, "call:accepted", {{"call_id", "42"}, {"accepted_by", "2"}},
       ICallPhase::outgoing},
      {"declined one-to-one", callIn(ICallPhase::outgoing), "call:rejected", {{"call_id", "42"}, {"user", {{"id", "2"}}}},
       ICallPhase::ended, "Người nhận đã từ chối"},
      {"declined while ringing here", callIn(ICallPhase::incoming), "call:rejected",
       {{"call_id", "42"}, {"user", {{"id", "2"}}}}, ICallPhase::incoming},
      {"declined by me in a group", callIn(ICallPhase::incoming, true), "call:rejected",
       {{"call_id", "42"}, {"user", {{"id", "1"}}}}, std::nullopt},
      {"missed here", callIn(ICallPhase::incoming), "call:missed", {{"call_id", "42"}}, ICallPhase::ended, "Cuộc gọi nhỡ"},
      {"missed there", callIn(ICallPhase::outgoing), "call:missed", {{"call_id", "42"}}, ICallPhase::ended,
       "Không có người nghe"},
      {"ended while ringing", callIn(ICallPhase::incoming), "call:ended", {{"call_id", "42"}}, ICallPhase::ended,
       "Cuộc gọi nhỡ"},
      {"ended as declined", callIn(ICallPhase::outgoing), "call:ended", {{"call_id", "42"}, {"reason", "rejected"}},
       ICallPhase::ended, "Người nhận đã từ chối"},
      {"ended unanswered", callIn(ICallPhase::outgoing), "call:ended", {{"call_id", "42"}}, ICallPhase::ended,
       "Không có người nghe"},
      {"ended while talking", callIn(ICallPhase::active), "call:ended", {{"call_id", "42"}}, ICallPhase::ended,
       "Cuộc gọi đã kết thúc"},
      {"another call's event", callIn(ICallPhase::active), "call:ended", {{"call_id", "7"}}, ICallPhase::active},
  };
  for (const Case& c : cases) {
    // Each case starts from its own call. The clock stands still throughout the loop, so the
    // delayed clearing of an ended call cannot reach into the next case.
    controller_->setCall(c.before);
    // The same event reads differently by the phase before it: "call:ended" is a missed call while
    // incoming, no answer while outgoing and a plain end while active. A reason of "rejected"
    // takes precedence over no answer. The user who acted may come as accepted_by or as user.id,
    // and as a number or as text.
    controller_->onSocketEvent(c.event, c.payload);
    // An assertion rather than an expectation, because the checks below dereference the call.
    ASSERT_EQ(controller_->call().has_value(), c.phase.has_value()) << c.name;
    if (!c.phase) continue;
    EXPECT_EQ(controller_->call()->phase, *c.phase) << c.name;
    if (c.reason) {
      EXPECT_EQ(controller_->call()->endReason, c.reason) << c.name;
    }
  }
}

TEST_F(CallRoomTimersTest, ARingingMemberLowersTheUnreachedCountOnceAndNeverBelowZero) {
  AppCall group = callIn(ICallPhase::outgoing, true);
  group.unreachedCount = 1;
  controller_->setCall(group);
  // From a count of 1, the first "3" lowers it to 0 and the repeated "3" changes nothing. "4"
  // joins the ringing set with the count staying at 0, and "1" is this user, who is not added.
  for (const char* user : {"3", "3", "4", "1"}) {
    controller_->onSocketEvent("call:ringing", {{"call_id", "42"}, {"user_id", user}});
  }
  EXPECT_EQ(controller_->call()->ringingUserIds, (std::set<std::string>{"3", "4"}));
  EXPECT_EQ(controller_->call()->unreachedCount, 0);
}

TEST_F(CallRoomTimersTest, ARecordingStartedKeepsAnEarlierStartAndAStopClearsIt) {
  controller_->setCall(callIn(ICallPhase::active));
  controller_->onSocketEvent("call:recording_started", {{"call_id", "42"}, {"started_by_name", "Lan"}});
  // The event carries no start time, so the moment it arrives becomes the start.
  const auto started = controller_->call()->recordingStartedAt;
  EXPECT_EQ(started, manual_.nowMillis());
  EXPECT_EQ(controller_->call()->recordingStartedBy, "Lan");
  manual_.advance(3000);
  // Sent again 3 s later, the event must not move the start, or the time shown for the recording
  // would jump back.
  controller_->onSocketEvent("call:recording_started", {{"call_id", "42"}});
  EXPECT_EQ(controller_->call()->recordingStartedAt, started);
  controller_->onSocketEvent("call:recording_stopped", {{"call_id", "42"}});
  EXPECT_FALSE(controller_->call()->recording);
  EXPECT_FALSE(controller_->call()->recordingStartedAt.has_value());
}

TEST_F(CallRoomTimersTest, AnIncomingCallWhileBusyOrFromThisUserIsIgnoredAndReplacesAnEndedOne) {
  // User 2 is the caller, so this event is not this user's own; whether it is taken depends on the
  // call already held.
  const Json ringing = {{"call_id", "77"}, {"from_user", {{"id", "2"}, {"name", "Lan"}}}, {"call_type", "audio"}};
  controller_->setCall(callIn(ICallPhase::active));
  controller_->onSocketEvent("call:incoming", ringing);
  EXPECT_EQ(controller_->call()->callId, "42");
  // A call in the ended phase no longer counts as busy, although it is still held until its
  // clearing time. The echo of the user's own call must be ignored even then.
  controller_->setCall(callIn(ICallPhase::ended));
  controller_->onSocketEvent("call:incoming", {{"call_id", "78"}, {"from_user", {{"id", "1"}}}});
  EXPECT_EQ(controller_->call()->callId, "42") << "the user's own call echoed";
  controller_->onSocketEvent("call:incoming", ringing);
  ASSERT_EQ(controller_->call()->callId, "77");
  EXPECT_EQ(controller_->call()->phase, ICallPhase::incoming);
  EXPECT_EQ(controller_->call()->peerName, "Lan");
  // The call type "audio" in the event decides this.
  EXPECT_FALSE(controller_->call()->video);
}

}  // namespace
}  // namespace qv::calls
