// The call-centre controller over a real account: incoming calls ring, notify and time out;
// answering joins the media room with the microphone only; the customer leaving leads into the
// wrap-up, whose save sends the outcome; trunk and phone-bridge dialling; the socket events.
#include <gtest/gtest.h>

#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_wrap_up.h"
#include "app/settings/settings_desktop_notifier.h"
#include "app/settings/settings_notification_prefs_store.h"
#include "tests/app/calls/center/calls_center_test_support.h"
#include "tests/support/loop/test_command.h"
#include "tests/support/temp/test_recording_program.h"

namespace qv::calls::test {
namespace {

// The id is a number here, while the controller keeps and sends it as the string "7". The ring
// time-out of 10 seconds sets when an unanswered call is dropped.
const Json kIncoming = {{"call_id", 7}, {"caller_phone", "0901234567"}, {"caller_name", "An"}, {"ring_timeout_sec", 10}};

// A call answer of the scripted server, in its envelope.
Json answerRule(const char* action, const Json& data, int times = 1) {
  // With the default of one time, the rule answers a single request and the next one gets the
  // server's usual answer. The agent status test relies on that to see two different answers from
  // one script.
  return {{"path", kCallCenterPath}, {"action", action}, {"status", 200}, {"times", times},
          {"body", {{"status", "success"}, {"data", data}}}};
}

// The body's message reaches the user for a 403, but a 500 gives the controller's own server-error
// text instead, so the expected string depends on the status passed here.
Json failRule(const char* action, int status) {
  return {{"path", kCallCenterPath}, {"action", action}, {"status", status}, {"body", {{"message", "hỏng"}}}};
}

// Identity and source must match on the same track, so the agent's microphone is not mistaken for
// the customer's. A room without a track list counts as having none.
bool hasTrack(const Json& room, const std::string& identity, const std::string& source) {
  for (const Json& t : room.value("tracks", Json::array())) {
    if (t.value("identity", "") == identity && t.value("source", "") == source) return true;
  }
  return false;
}

// Socket events go in through emit(), the far end of the call is played through roomControl(), and
// the results are read from the state, the media room and the requests sent. Most effects arrive
// through the main loop, so tests wait for a condition before they check what follows from it.
class CallCenterControllerTest : public CallCenterTest {
 protected:
  // Returns once the call is in its ringing phase, which is separate from controller_->ringing():
  // with the call switch off the phase is still reached, yet nothing rings.
  void ring(const Json& payload = kIncoming) {
    emit("cc:incoming", payload);
    ASSERT_TRUE(waitFor([&] { return state().currentCall && state().currentCall->phase == CallPhase::ringing; },
                        "the ringing call"));
  }

  // Answers the ringing call; the customer is in the room once it is connected.
  void answerAndTalk() {
    ring();
    // An empty result is success; a failure would carry the text shown to the user.
    EXPECT_EQ(resultOf([&](auto done) { controller_->accept(done); }), std::nullopt);
    // The agent's microphone has to be in the room before the customer joins, so that the talk
    // starts with both sides there. The phase turns to inCall on the customer's arrival, not on
    // the accept.
    ASSERT_TRUE(waitFor([&] { return hasTrack(room(), "agent-1", "microphone"); }, "the agent's microphone"));
    roomControl({{"action", "customer_join"}});
    ASSERT_TRUE(waitFor([&] { return state().currentCall->phase == CallPhase::inCall; }, "the talk"));
  }
};

TEST_F(CallCenterControllerTest, AnIncomingCallRingsNotifiesAndIsDroppedAfterItsTimeOut) {
  // The manual clock starts at the real time and is installed before the call rings, so that the
  // drop is timed on it and the test can jump ahead without waiting.
  ManualClock manual(nowMillis());
  ScopedClock useManual(manual);
  ring();
  const CallCenterState ringing = state();
  EXPECT_EQ(ringing.agentStatus, "ringing");
  EXPECT_EQ(ringing.currentCall->callId, "7");
  EXPECT_EQ(ringing.currentCall->direction, "inbound");
  EXPECT_EQ(ringing.currentCall->ringTimeoutSec, 10);
  EXPECT_TRUE(controller_->ringing());

  ASSERT_TRUE(waitFor([&] { return !bus_.notifyCalls().empty(); }, "the notice"));
  const settings::test::NotifyCall notice = bus_.notifyCalls().back();
  EXPECT_EQ(notice.summary, "Cuộc gọi đến · Tổng đài");
  EXPECT_EQ(notice.body, "An · 0901234567");
  // The notice asks the desktop to stay silent because the app plays the ring itself, which is
  // checked further down.
  EXPECT_EQ(notice.suppressSound, true);
  // A click on it hands the shell the call's payload, which opens the call-centre section.
  std::optional<Json> tapped;
  // Listening starts before the click is simulated, or the tap could pass unheard. The
  // subscription is declared after the variable it writes to and so is destroyed first.
  Subscription taps = settings::desktopNotifier().tapStream().listen([&](const Json& payload) { tapped = payload; });
  bus_.invokeAction(1, "default");  // the mock daemon's first notice is 1
  ASSERT_TRUE(waitFor([&] { return tapped.has_value(); }, "the tap"));
  EXPECT_EQ(*tapped, Json({{"kind", "call"}, {"id", "7"}}));

  EXPECT_TRUE(waitFor([] { return qv::test::ringPlaysHere(" 80% "); }, "the ring at 80 %"))
      << qv::test::commandOutput("pactl list sink-inputs");

  // The call rings for 10 seconds and has 5 more of grace: at 14 seconds it must still be there,
  // and one second later, at 15, it must go. Draining the context gives a timer that fired too
  // early the chance to show itself.
  manual.advance(14'000);
  qv::test::drainContext();
  EXPECT_TRUE(state().currentCall.has_value()) << "still within the ring time-out and its grace";
  manual.advance(1'000);
  ASSERT_TRUE(waitFor([&] { return !state().currentCall.has_value(); }, "the dropped call"));
  EXPECT_FALSE(controller_->ringing());
  EXPECT_TRUE(waitFor([] { return !qv::test::ringPlaysHere(); }, "the ring to stop"));
  // A call that times out is dropped on this side alone, with no request to the server.
  EXPECT_TRUE(sent("accept").empty());
  EXPECT_TRUE(sent("end").empty());
}

TEST_F(CallCenterControllerTest, WithTheCallSwitchOffNothingRingsButTheNoticeStillComes) {
  auto prefs = fixture_.scope->read(settings::notificationPrefsProvider);
  // Changes one switch in a copy of the current preferences and keeps the others. It is set before
  // the event, since the choice to ring is made when the call comes in.
  settings::NotificationPrefs off = settings::currentNotificationPrefs(*fixture_.scope);
  off.callEnabled = false;
  prefs->state().set(off);
  // Neither name nor phone: the customer word alone.
  ring({{"call_id", "8"}});
  ASSERT_TRUE(waitFor([&] { return !bus_.notifyCalls().empty(); }, "the notice"));
  EXPECT_EQ(bus_.notifyCalls().back().body, "Khách hàng");
  // Checked after the notice has arrived, which proves that the incoming call was handled;
  // straight after the event, silence would prove nothing.
  EXPECT_FALSE(controller_->ringing());
}

TEST_F(CallCenterControllerTest, AnsweringTalksMutesAndTheCustomerLeavingLeadsIntoTheWrapUp) {
  // A failed assertion inside a helper returns only from that helper. Without this wrapper the
  // test would go on and read a call that may not exist.
  ASSERT_NO_FATAL_FAILURE(answerAndTalk());
  EXPECT_EQ(sent("accept"), std::vector<Json>{Json({{"action", "accept"}, {"call_id", "7"}})});
  EXPECT_EQ(state().agentStatus, "on_call");
  EXPECT_FALSE(controller_->ringing());
  const Json seen = room();
  EXPECT_TRUE(hasTrack(seen, "agent-1", "microphone"));
  // The room must hold no camera track of the agent: answering publishes sound alone.
  EXPECT_FALSE(hasTrack(seen, "agent-1", "camera"));
  EXPECT_TRUE(state().currentCall->answeredAt.has_value());

  controller_->toggleMute();
  EXPECT_TRUE(state().currentCall->muted);
  // The flag in the state flips at once, but the room learns of the mute over the connection, so
  // this side is polled.
  EXPECT_TRUE(waitFor(
      [&] {
        for (const Json& m : room().value("mutes", Json::array())) {
          if (m.value("identity", "") == "agent-1" && m.value("muted", false)) return true;
        }
        return false;
      },
      "the agent's mute"));

  roomControl({{"action", "customer_leave"}});
  ASSERT_TRUE(waitFor([&] { return state().currentCall->phase == CallPhase::wrapUp; }, "the wrap-up"));
  EXPECT_EQ(state().agentStatus, "wrap_up");
  EXPECT_FALSE(controller_->hasMediaRoom());
  ASSERT_TRUE(waitFor([&] { return !sent("end").empty(); }, "the end of the call"));
  // This first end request has no outcome. It tells the server that the talk is over while the
  // agent still fills in the form; saving sends another one with the disposition.
  EXPECT_EQ(sent("end")[0], Json({{"action", "end"}, {"call_id", "7"}}));
}

TEST_F(CallCenterControllerTest, SavingTheWrapUpSendsTheOutcomeAndAFailureKeepsTheCall) {
  ASSERT_NO_FATAL_FAILURE(answerAndTalk());
  controller_->hangUp();
  ASSERT_EQ(state().currentCall->phase, CallPhase::wrapUp);
  // The last choice offered is tomorrow morning at nine in the Ho Chi Minh City zone. It is
  // computed once, so both saves send the same moment.
  const std::int64_t tomorrowMorning =
      callbackChoices(nowMillis(), core::TimeZone::named("Asia/Ho_Chi_Minh")).back().at;

  fixture_.server.script(Json::array({failRule("end", 500)}));
  const auto failed = resultOf([&](auto done) { controller_->saveWrapUp(tomorrowMorning, "callback", "gọi lại", done); });
  EXPECT_EQ(failed, "Máy chủ tổng đài đang lỗi (500). Thử lại sau ít phút.");
  // The failed save must leave the call in its wrap-up, as clearing it would lose the agent's
  // input with no way to try again.
  ASSERT_TRUE(state().currentCall.has_value());
  EXPECT_EQ(state().currentCall->phase, CallPhase::wrapUp);

  fixture_.server.script(Json::array());
  fixture_.server.reset();
  // Read after the failure, so the expected step of one belongs to the successful save alone.
  const int revision = state().historyRevision;
  EXPECT_EQ(resultOf([&](auto done) { controller_->saveWrapUp(tomorrowMorning, "callback", "gọi lại", done); }),
            std::nullopt);
  EXPECT_FALSE(state().currentCall.has_value());
  EXPECT_EQ(state().historyRevision, revision + 1);
  const std::vector<Json> ends = sent("end");
  ASSERT_FALSE(ends.empty());
  // Hanging up and saving both send an end request, so the newest one is taken as the save's.
  EXPECT_EQ(ends.back()["call_id"], "7");
  EXPECT_EQ(ends.back()["disposition"], "callback");
  EXPECT_EQ(ends.back()["notes"], "gọi lại");
  const std::string at = ends.back().value("callback_at", "");
  // The first ten characters are the date, which changes from day to day, so only the rest is
  // compared. The time is the local 09:00 with no zone behind it.
  EXPECT_EQ(at.substr(10), "T09:00:00.000") << at;
  // An appointment is sent only when the call was dialled with one, and this call came in from the
  // customer.
  EXPECT_FALSE(ends.back().contains("appointment"));
  EXPECT_TRUE(waitFor([&] { return !sent("stats").empty() && !sent("bootstrap").empty(); }, "the reloads"));
}

TEST_F(CallCenterControllerTest, DialRefusesWhileTalkingOrWithoutANumberAndNeedsTheMediaServer) {
  CallCenterCall talking;
  talking.phase = CallPhase::inCall;
  // A call planted in the state is enough for the refusal, which looks at the current call and
  // needs no room.
  fixture_.scope->set(callCenterProvider, state().copyWith({.currentCall = talking}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("0901234567", std::nullopt, {}, {}, done); }),
            "Đang có cuộc gọi khác");
  fixture_.scope->set(callCenterProvider, state().copyWith({.clearCall = true}));
  // A number made of blanks counts as none, and like the call in progress it is refused before a
  // request leaves.
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("  ", std::nullopt, {}, {}, done); }), "Nhập số điện thoại");
  EXPECT_TRUE(sent("dial").empty());

  // The answer gives a call id but nothing about a media server, so the dial fails after the
  // server has accepted it. The error goes to the callback and into the state, and no call stays
  // behind.
  fixture_.server.script(Json::array({answerRule("dial", {{"call_id", 31}, {"phone", "0901234567"}})}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial(" 0901234567 ", "Bình", "", {}, done); }),
            "Máy chủ chưa cấu hình LiveKit cho tổng đài");
  EXPECT_FALSE(state().currentCall.has_value());
  EXPECT_EQ(state().error, "Máy chủ chưa cấu hình LiveKit cho tổng đài");
  // The blanks go, and an empty customer id is still sent on the trunk.
  EXPECT_EQ(sent("dial"), std::vector<Json>{Json({{"action", "dial"}, {"phone", "0901234567"}, {"customer_id", ""}})});
}

TEST_F(CallCenterControllerTest, ATrunkDialJoinsTheRoomAndTalksOnceTheCustomerIsThere) {
  // The history id goes in as the number 12 and must come out as the string "12" in the save.
  const Json appointment = {{"history_id", 12}, {"customer_id", "c-3"}};
  // No name is passed, so the call takes it from the customer's CRM card.
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("0901234567", std::nullopt, "c-3", appointment, done); }),
            std::nullopt);
  const CallCenterCall dialing = *state().currentCall;
  EXPECT_EQ(dialing.callId, "31");
  EXPECT_EQ(dialing.name, "An") << "the CRM card's name";
  EXPECT_EQ(dialing.phase, CallPhase::dialing);
  EXPECT_EQ(state().agentStatus, "on_call");
  // Until the customer is in the room the call stays in the dialing phase, although the agent
  // already counts as on a call.
  roomControl({{"action", "customer_join"}});
  ASSERT_TRUE(waitFor([&] { return state().currentCall->phase == CallPhase::inCall; }, "the talk"));
  controller_->hangUp();
  EXPECT_EQ(resultOf([&](auto done) { controller_->saveWrapUp(std::nullopt, "answered", "", done); }), std::nullopt);
  const Json saved = sent("end").back();
  // The appointment given at the dial has to survive the talk and the hang-up, as it is sent only
  // with the save.
  EXPECT_EQ(saved["appointment"], Json({{"history_id", "12"}, {"customer_id", "c-3"}}));
  EXPECT_FALSE(saved.contains("callback_at"));
}

TEST_F(CallCenterControllerTest, ThroughThisComputerTheTelAddressOpensAndTheReportEndsTheCall) {
  // Takes the place of xdg-open and records what it is started with. It must exist before the
  // dial, which opens the address.
  qv::test::RecordingProgram opener("xdg-open");
  CallModeController::setMode(*fixture_.scope, "pc");
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("0901234567", std::nullopt, "", {}, done); }), std::nullopt);
  // Unlike the trunk dial, which sends an empty customer id, the phone-bridge dial leaves it out
  // of the body.
  EXPECT_EQ(sent("phone_dial"),
            std::vector<Json>{Json({{"action", "phone_dial"}, {"phone", "0901234567"}, {"via", "pc"}})});
  ASSERT_TRUE(waitFor([&] { return opener.recorded().has_value(); }, "the phone application"));
  EXPECT_EQ(*opener.recorded(), "1\ntel:0901234567\n");
  const CallCenterCall placed = *state().currentCall;
  EXPECT_EQ(placed.callId, "41") << "from the answer's call map";
  EXPECT_EQ(placed.via, "pc");
  EXPECT_EQ(placed.dialStatus, "sent");
  EXPECT_EQ(placed.deviceName, std::nullopt) << "two devices and no device name";
  EXPECT_EQ(state().agentStatus, "available") << "a phone-bridge call leaves the status";

  // The talk time is cut to whole seconds, not rounded: 42.7 becomes 42. The id arrives as a
  // number here and as a string below, and both match the call.
  emit("cc:phone_update", {{"call_id", 41}, {"stage", "ended"}, {"answered", true}, {"talk_sec", 42.7}});
  ASSERT_TRUE(waitFor([&] { return state().currentCall->dialStatus == "ended"; }, "the end report"));
  EXPECT_EQ(state().currentCall->talkSeconds, 42);
  EXPECT_EQ(state().currentCall->answered, true);
  emit("cc:phone_update", {{"call_id", "41"}, {"stage", "dialing"}});
  // The report for call 99 is sent last on purpose: once it has raised the history revision, the
  // late dialing report before it has been handled too, so the check on the status means
  // something.
  emit("cc:phone_update", {{"call_id", "99"}, {"stage", "ended"}});
  const int revision = state().historyRevision;
  ASSERT_TRUE(waitFor([&] { return state().historyRevision == revision + 1; }, "another call's report"));
  EXPECT_EQ(state().currentCall->dialStatus, "ended") << "a late dialing report changes nothing";

  controller_->finishPhoneCall();
  EXPECT_EQ(state().currentCall->phase, CallPhase::wrapUp);
  EXPECT_TRUE(sent("end").empty()) << "ending on this side sends nothing yet";
  controller_->skipWrapUp();
  EXPECT_FALSE(state().currentCall.has_value());
  // Skipping clears the call at once and sends its end, without an outcome, in the background.
  ASSERT_TRUE(waitFor([&] { return !sent("end").empty(); }, "the end"));
  EXPECT_EQ(sent("end")[0], Json({{"action", "end"}, {"call_id", "41"}}));
}

TEST_F(CallCenterControllerTest, AWebAddressForTheComputersPhoneOpensNothing) {
  qv::test::RecordingProgram opener("xdg-open");
  CallModeController::setMode(*fixture_.scope, "pc");
  // The server's answer names a web page where a tel address is expected. The controller must not
  // hand it to the desktop, as that would open a browser instead of the phone.
  fixture_.server.script(Json::array({answerRule("phone_dial", {{"call_id", 42}, {"tel_url", "https://example.com/call"}})}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("0901234567", std::nullopt, {}, {}, done); }), std::nullopt);
  // The dial itself reports no error, because the call exists on the server; the failed launch
  // shows only in the dial status.
  EXPECT_EQ(state().currentCall->dialStatus, "launch_failed");
  // Gives a launch that was queued the chance to run, so that the empty record below is
  // meaningful.
  qv::test::drainContext();
  EXPECT_FALSE(opener.recorded().has_value());
}

TEST_F(CallCenterControllerTest, ThroughAnAndroidPhoneItsOnlyDeviceNamesTheCall) {
  CallModeController::setMode(*fixture_.scope, "android");
  // A list with exactly one device gives the call its name, with the blanks cut: " Pixel " becomes
  // "Pixel". With two devices, as in the test through this computer, the name stays empty.
  fixture_.server.script(Json::array({answerRule("phone_dial", {{"call_id", 51}, {"devices", Json::array({Json{{"name", " Pixel "}}})}})}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->dial("0901234567", "Chi", {}, {}, done); }), std::nullopt);
  EXPECT_EQ(sent("phone_dial")[0]["via"], "android");
  EXPECT_EQ(state().currentCall->via, "android");
  EXPECT_EQ(state().currentCall->deviceName, "Pixel");
  emit("cc:phone_update", {{"call_id", 51}, {"stage", "ended"}, {"answered", false}});
  ASSERT_TRUE(waitFor([&] { return state().currentCall->answered == false; }, "the end report"));
  // A report that says the customer did not answer makes "no_answer" the first choice of the
  // wrap-up.
  EXPECT_EQ(initialOutcome(*state().currentCall), "no_answer");
}

TEST_F(CallCenterControllerTest, ClaimedAndEndedEventsActOnlyOnTheirCall) {
  ring();
  // The claim for call 8 must pass by call 7. The matching claim carries its id as a string,
  // though the call came in with a number.
  emit("cc:call_claimed", {{"call_id", 8}});
  emit("cc:call_claimed", {{"call_id", "7"}});
  ASSERT_TRUE(waitFor([&] { return !state().currentCall.has_value(); }, "the claimed call to go"));
  EXPECT_FALSE(controller_->ringing());

  ring();
  const int revision = state().historyRevision;
  emit("cc:call_ended", {{"call_id", 7}});
  ASSERT_TRUE(waitFor([&] { return !state().currentCall.has_value(); }, "the unanswered call to go"));
  // The end of a call nobody answered adds to the history, so the revision moves by one.
  EXPECT_EQ(state().historyRevision, revision + 1);

  // A phone-bridge call ignores the trunk's end; a call in progress ignores a new one.
  CallCenterCall bridge;
  // The id is the same as in the trunk's end event, so the ignored event can be told apart only by
  // the way the call was made.
  bridge.callId = "7";
  bridge.via = "android";
  bridge.phase = CallPhase::dialing;
  fixture_.scope->set(callCenterProvider, state().copyWith({.currentCall = bridge}));
  emit("cc:call_ended", {{"call_id", 7}});
  emit("cc:incoming", {{"call_id", 9}});
  // Sent last as a marker: when the recording flag appears, the two events before it have been
  // handled, and the unchanged phase and id show that they were ignored.
  emit("cc:phone_update", {{"call_id", 7}, {"stage", "recording"}});
  ASSERT_TRUE(waitFor([&] { return state().currentCall->recording; }, "the recording report"));
  EXPECT_EQ(state().currentCall->phase, CallPhase::dialing);
  EXPECT_EQ(state().currentCall->callId, "7");
}

TEST_F(CallCenterControllerTest, ANewCallReplacingAPhoneBridgeWrapUpEndsItFirst) {
  CallCenterCall bridge;
  bridge.callId = "41";
  bridge.via = "pc";
  bridge.phase = CallPhase::wrapUp;
  fixture_.scope->set(callCenterProvider, state().copyWith({.currentCall = bridge}));
  // A call in its wrap-up does not block a new one, unlike a call in progress. The end of a
  // phone-bridge call is normally sent when its wrap-up is saved or skipped, so without this
  // request the server would not hear that call 41 is over.
  ring();
  ASSERT_TRUE(waitFor([&] { return !sent("end").empty(); }, "the replaced call's end"));
  EXPECT_EQ(sent("end")[0], Json({{"action", "end"}, {"call_id", "41"}}));
}

TEST_F(CallCenterControllerTest, TheAgentStatusShowsAtOnceAndFallsBackWhenRefused) {
  // An empty answer names no status, so the one the agent chose stays.
  fixture_.server.script(Json::array({answerRule("set_status", Json::object())}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->setAgentStatus("break", done); }), std::nullopt);
  EXPECT_EQ(state().agentStatus, "break");
  EXPECT_EQ(sent("set_status").back(), Json({{"action", "set_status"}, {"status", "break"}, {"device", "app"}}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->setAgentStatus("offline", done); }), std::nullopt);
  // The scripted rule is used up by now, and the usual answer names "available", which wins over
  // the "offline" that was asked for.
  EXPECT_EQ(state().agentStatus, "available") << "the server's answer";
  fixture_.server.script(Json::array({failRule("set_status", 403)}));
  EXPECT_EQ(resultOf([&](auto done) { controller_->setAgentStatus("break", done); }), "hỏng");
  // After the refusal the status returns to the one held before the request.
  EXPECT_EQ(state().agentStatus, "available");
  // Takes no callback, so its result can be seen only by waiting for the figures in the state.
  controller_->refreshStats();
  ASSERT_TRUE(waitFor([&] { return state().statsToday.value("total", 0) == 3; }, "today's figures"));
}

}  // namespace
}  // namespace qv::calls::test
