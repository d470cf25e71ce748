// The call card over a real account in a real window: what the trunk, phone-bridge and wrap-up
// panels say and do with the pointer, the card between automatic calls, and their pictures.
#include <gtkmm/label.h>

#include "app/calls/center/calls_center_auto_dial.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_ui_auto_dial.h"
#include "app/calls/center/calls_center_ui_overlay.h"
#include "app/calls/center/calls_center_ui_pieces.h"
#include "app/calls/center/calls_center_ui_wrap_up.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/calls/center/calls_center_find_named.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::calls {
namespace {

// sent() compares request paths with this and the scripted failure carries it, so it must equal
// the path the app posts to. With a wrong value sent() would be empty for every action, and the
// checks that nothing was sent would pass without proving anything.
constexpr const char* kModule = "/api/v1/app/api-callcenter";

// Builds an inbound call with no via, which the card shows in the trunk panel. The phone-bridge
// tests start from it too and set via, the id and the dial fields themselves. The count_order of 3
// is what the sub-line shows as "3 đơn hàng".
CallCenterCall caller(CallPhase phase) {
  CallCenterCall call;
  call.callId = "7";
  call.direction = "inbound";
  call.phone = "0901234567";
  call.name = "An";
  call.crmCard = Json{{"customer", {{"name", "An"}, {"count_order", 3}}}};
  call.phase = phase;
  return call;
}

using test::findNamed;

// Tests put a call straight into the provider's state, let the views rebuild, then find widgets by
// name and click them. What a click did is read back from two sides: the state, and the requests
// the fixture's server recorded.
class CallCardTest : public shell::test::ThemedWindowTest {
 protected:
  CallCardTest() : shell::test::ThemedWindowTest(900, 640) {}

  // The session has to be open before the overlay gets its scope, and the overlay needs the scope
  // before the first rebuild. Waiting for the loaded state matters because setCall() copies
  // whatever state is current; a test that started earlier would work on a state without the
  // bootstrap's data.
  void SetUp() override {
    shell::test::ThemedWindowTest::SetUp();
    ASSERT_TRUE(fixture_.openSession());
    auto* overlay = Gtk::make_managed<CallCenterOverlay>();
    overlay->setScope(fixture_.scope.get());
    auto* page = Gtk::make_managed<Gtk::Overlay>();
    page->add(*Gtk::make_managed<Gtk::Box>());
    page->add_overlay(*overlay);
    View::rebuildDirtyViews();
    show(*page);
    // The overlay keeps the controller, whose build loads the bootstrap.
    ASSERT_TRUE(qv::test::waitUntil([&] { return state().loaded; }, 20000));
    qv::test::waitForIdle();
  }

  // Returns a copy, so editing the result changes nothing on screen until it is set on the
  // provider again.
  CallCenterState state() { return fixture_.scope->read(callCenterProvider); }
  // Replaces only the call and keeps the rest of the loaded state. No dial or answer goes through
  // the controller, so a call planted here has no media room and has sent no request.
  void setCall(const CallCenterCall& call) {
    fixture_.scope->set(callCenterProvider, state().copyWith({.currentCall = call}));
    settle();
  }
  // Rebuilds the views first, then lets the idle work they queued run. Network answers and slide
  // animations can take longer, which is why tests wait with waitUntil for those.
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Gives null when neither search finds the name, which tests use to prove that a widget is
  // absent.
  Gtk::Widget* named(const std::string& name) {
    Gtk::Widget* found = findNamed(&window(), name);
    return found ? found : qv::test::findByName(&window(), name);
  }
  // A missing widget and one that is no label both read "(none)", so a comparison fails with
  // readable text instead of a null access.
  std::string textOf(const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(named(name));
    return label ? std::string(label->get_text()) : "(none)";
  }
  // The status line's text (the one label of the row that is not its glyph).
  std::string statusText() {
    auto* row = named("call-status");
    if (row == nullptr) return "(none)";
    auto* box = dynamic_cast<Gtk::Box*>(row);
    auto children = box->get_children();
    return dynamic_cast<Gtk::Label*>(children.back())->get_text();
  }
  // The class is looked up on the row's last child, the same label statusText() reads; a missing
  // row counts as false.
  bool statusIs(const std::string& colourClass) {
    auto* box = dynamic_cast<Gtk::Box*>(named("call-status"));
    return box && box->get_children().back()->get_style_context()->has_class(colourClass);
  }
  // A failed assertion in here ends only this helper, and the calling test runs on. The settling
  // at the end lets callers check at once whatever the click changes synchronously.
  void clickName(const std::string& name) {
    Gtk::Widget* widget = named(name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(qv::test::click(*widget)) << name;
    settle();
  }
  // Bodies come back in the order the server recorded them, so front is the oldest and back the
  // newest. A request without an action never matches a named one.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("path", "") == kModule && r["body"].value("action", "") == action) bodies.push_back(r["body"]);
    }
    return bodies;
  }
  // The switch must have finished its slide and a frame must have been drawn, or the picture would
  // catch two panels half-way through the change.
  void picture(const std::string& name) {
    auto* change = dynamic_cast<SlideFadeSwitch*>(named("call-center-overlay-switch"));
    ASSERT_NE(change, nullptr);
    ASSERT_TRUE(qv::test::waitUntil([&] { return change->settled(); }));
    qv::test::waitForFrame(window());
    qv::test::saveScreenshot(window(), qv::test::screenshotPath(name));
  }

  shell::test::ShellFixture fixture_;
};

TEST_F(CallCardTest, ARingingCallOffersSkipAndAnswerAndSkippingDropsItLocally) {
  setCall(caller(CallPhase::ringing));
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("trunk-call-panel") != nullptr; }));
  EXPECT_EQ(statusText(), "Cuộc gọi đến · Tổng đài");
  EXPECT_TRUE(statusIs("qv-fg-accent"));
  EXPECT_EQ(textOf("caller-name"), "An");
  EXPECT_EQ(textOf("caller-sub-line"), "0901234567 · 3 đơn hàng");
  EXPECT_NE(named("Bỏ qua"), nullptr);
  EXPECT_NE(named("Nghe máy"), nullptr);
  picture("cc-card-ringing-light");
  clickName("Bỏ qua");
  // Read without waiting: the skip clears the call within the click itself.
  EXPECT_FALSE(state().currentCall.has_value());
  EXPECT_TRUE(sent("end").empty()) << "skipping tells the server nothing";
}

TEST_F(CallCardTest, TalkingShowsTheClockInGreenAndTheMicrophoneCaptionFollowsTheMute) {
  // The theme is installed before the call is set, so the panel is built in dark colours for its
  // picture.
  ui::installAppTheme(ui::Brightness::dark);
  CallCenterCall call = caller(CallPhase::inCall);
  call.answeredAt = nowMillis() - 5000;
  setCall(call);
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("trunk-call-panel") != nullptr; }));
  // The expected text is worked out anew on each poll, as a second may pass between the label's
  // tick and the comparison. Answered 5000 ms ago gives 5, so the clock starts at about 00:05.
  EXPECT_TRUE(qv::test::waitUntil([&] {
    return statusText() == "Đang đàm thoại · " + formatCallClock((nowMillis() - *call.answeredAt) / 1000);
  }));
  EXPECT_TRUE(statusIs("qv-fg-success"));
  EXPECT_NE(named("Tắt mic"), nullptr);
  EXPECT_NE(named("Gác máy"), nullptr);
  picture("cc-card-incall-dark");
  // No room was joined in this test, so the mute flag and the caption must follow the click from
  // the state alone.
  clickName("Tắt mic");
  EXPECT_TRUE(state().currentCall->muted);
  EXPECT_TRUE(qv::test::waitUntil([&] { return named("Bật mic") != nullptr; }));
  clickName("Gác máy");
  EXPECT_EQ(state().currentCall->phase, CallPhase::wrapUp);
  EXPECT_TRUE(qv::test::waitUntil([&] { return named("wrap-up-panel") != nullptr; }));
  // The phase changes at once while the end request travels in the background, hence the wait here
  // and none for the phase.
  EXPECT_TRUE(qv::test::waitUntil([&] { return !sent("end").empty(); }, 10000));
}

TEST_F(CallCardTest, TheWrapUpSavesTheChosenCallBackAndKeepsTheFormWhenTheSaveFails) {
  CallCenterCall call = caller(CallPhase::wrapUp);
  call.answeredAt = nowMillis() - 5000;
  // Both stamps are fixed, so the header's length is 5000 ms, "0 phút 5 giây", however long the
  // test takes.
  call.endedAt = *call.answeredAt + 5000;
  setCall(call);
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("wrap-up-panel") != nullptr; }));
  EXPECT_EQ(textOf("wrap-up-header"), "Kết thúc · An · 0 phút 5 giây");
  // The bootstrap's outcomes, none of them "answered".
  EXPECT_NE(named("Đã tư vấn"), nullptr);
  EXPECT_EQ(named("wrap-up-callback-times"), nullptr);

  // Emptying the account's outcomes makes the panel offer its own set, which includes the
  // call-back outcome this test needs.
  CallCenterState fixed = state();
  fixed.dispositions = Json::array();
  fixture_.scope->set(callCenterProvider, fixed);
  settle();
  ASSERT_NE(named("Hẹn gọi lại"), nullptr);
  clickName("Hẹn gọi lại");
  ASSERT_NE(named("wrap-up-callback-times"), nullptr);
  EXPECT_NE(named("Sáng mai"), nullptr);
  EXPECT_NE(named("1 giờ nữa"), nullptr);
  // Four outcomes and the call-back times wrap inside the card, which keeps its width.
  EXPECT_EQ(named("call-card")->get_allocated_width(), kCallCardWidth);
  clickName("Sáng mai");
  auto* panel = dynamic_cast<WrapUpPanel*>(named("wrap-up-panel"));
  ASSERT_NE(panel, nullptr);
  // The blanks on both sides tell the two texts apart: the form keeps them after a failed save,
  // while the saved notes arrive trimmed.
  panel->notes().setText(" gọi lại ");
  picture("cc-wrapup-light");

  fixture_.server.script(Json::array({{{"path", kModule}, {"action", "end"}, {"status", 500}, {"body", "hỏng"}}}));
  clickName("wrap-up-save");
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("wrap-up-error") != nullptr; }, 20000));
  EXPECT_EQ(textOf("wrap-up-error"), "Máy chủ tổng đài đang lỗi (500). Thử lại sau ít phút.");
  // This pointer was taken before the save, so the check also relies on the failure leaving the
  // same panel in place rather than building a new one.
  EXPECT_EQ(panel->notes().text(), " gọi lại ");
  EXPECT_EQ(panel->dispositionId(), "callback");

  fixture_.server.script(Json::array());
  fixture_.server.reset();
  clickName("wrap-up-save");
  ASSERT_TRUE(qv::test::waitUntil([&] { return !state().currentCall.has_value(); }, 20000));
  const Json saved = sent("end").back();
  EXPECT_EQ(saved["disposition"], "callback");
  EXPECT_EQ(saved["notes"], "gọi lại");
  // Only the presence is checked, because the value depends on the day the test runs.
  EXPECT_TRUE(saved.contains("callback_at"));
  EXPECT_TRUE(qv::test::waitUntil([&] { return !sent("stats").empty() && !sent("bootstrap").empty(); }, 20000));
}

TEST_F(CallCardTest, ACallThroughThisComputerShowsItsClockAndEndsThroughTheWrapUp) {
  ui::installAppTheme(ui::Brightness::dark);
  CallCenterCall call = caller(CallPhase::dialing);
  call.callId = "41";
  call.direction = "outbound";
  call.crmCard.reset();
  call.via = "pc";
  call.dialStatus = "sent";
  // Started 3000 ms ago, so the status clock runs from about 00:03.
  call.dialStartedAt = nowMillis() - 3000;
  setCall(call);
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("phone-bridge-call-panel") != nullptr; }));
  EXPECT_TRUE(qv::test::waitUntil([&] {
    return statusText() == "Đang gọi qua điện thoại đã ghép với máy tính… · " +
                               formatCallClock((nowMillis() - *call.dialStartedAt) / 1000);
  }));
  EXPECT_EQ(textOf("call-route-chip"), "Qua máy tính");
  EXPECT_NE(named("Mở lại"), nullptr);
  picture("cc-bridge-dark");

  call.dialStatus = "ended";
  call.answered = true;
  call.talkSeconds = 42;
  // With the end reported, the line shows talkSeconds, 42 as 00:42, instead of a running clock, so
  // it can be compared without polling.
  setCall(call);
  EXPECT_EQ(statusText(), "Đã gác máy · 00:42");
  clickName("Kết thúc & ghi kết quả");
  EXPECT_EQ(state().currentCall->phase, CallPhase::wrapUp);
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("wrap-up-skip") != nullptr; }));
  // Finishing a phone-bridge call only opens the wrap-up; the end request leaves when the wrap-up
  // is skipped.
  EXPECT_TRUE(sent("end").empty());
  clickName("wrap-up-skip");
  EXPECT_FALSE(state().currentCall.has_value());
  ASSERT_TRUE(qv::test::waitUntil([&] { return !sent("end").empty(); }, 10000));
  EXPECT_EQ(sent("end")[0]["call_id"], "41");
}

TEST_F(CallCardTest, AnAndroidCallNamesItsPhoneAndAnUnansweredEndPicksNoAnswerOnce) {
  CallCenterCall call = caller(CallPhase::dialing);
  call.callId = "51";
  call.via = "android";
  call.deviceName = "Pixel";
  call.dialStatus = "sent";
  setCall(call);
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("phone-bridge-call-panel") != nullptr; }));
  EXPECT_EQ(statusText(), "Đã gửi lệnh tới Pixel…");
  EXPECT_EQ(textOf("call-route-chip"), "SIM · Pixel");
  clickName("Kết thúc & ghi kết quả");
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("wrap-up-panel") != nullptr; }));
  auto* panel = dynamic_cast<WrapUpPanel*>(named("wrap-up-panel"));
  ASSERT_NE(panel, nullptr);
  // No report has said whether the customer answered, so the form starts on "answered".
  EXPECT_EQ(panel->dispositionId(), "answered");
  // The phone's report arrives during the wrap-up.
  CallCenterCall ended = *state().currentCall;
  ended.answered = false;
  ended.talkSeconds = 0;
  ended.dialStatus = "ended";
  setCall(ended);
  EXPECT_EQ(panel->dispositionId(), "no_answer");
  // A further report on the same call must leave the chosen outcome as it is.
  ended.recording = true;
  setCall(ended);
  EXPECT_EQ(panel->dispositionId(), "no_answer");
}

TEST_F(CallCardTest, BetweenAutomaticCallsTheCardCountsDownToTheNextCustomer) {
  AutoDialState dialer;
  dialer.running = true;
  // Two customers with the position left at its default make Lan the next one and the heading 1/2.
  dialer.queue = Json::parse(R"([{"name": "Lan", "phone": "0912000111"}, {"name": "Minh", "phone": "0912000222"}])");
  dialer.countdown = 3;
  dialer.message = "Không gọi được Hoà: máy bận";
  fixture_.scope->set(autoDialProvider, dialer);
  settle();
  ASSERT_TRUE(qv::test::waitUntil([&] { return named("next-auto-call-card") != nullptr; }));
  EXPECT_EQ(textOf("next-auto-call-seconds"), "3");
  EXPECT_NE(qv::test::findByText(&window(), "TỰ ĐỘNG GỌI · 1/2"), nullptr);
  EXPECT_NE(qv::test::findByText(&window(), "Tiếp theo: Lan"), nullptr);
  // Computed from the state without the widget: 3 seconds left under the default settings fill 0.3
  // of the ring.
  EXPECT_DOUBLE_EQ(NextAutoCallCard::ringValue(dialer, DialerSettings{}), 0.3);
  picture("cc-next-auto-light");
  dialer.paused = true;
  fixture_.scope->set(autoDialProvider, dialer);
  settle();
  EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::findByText(&window(), "Đã tạm dừng") != nullptr; }));
  // Pausing keeps the countdown at 3, so the line still names the seconds and adds the pause.
  EXPECT_EQ(autoDialStateLine(dialer), "Gọi Lan sau 3s (đã tạm dừng)");
}

}  // namespace
}  // namespace qv::calls
