// The automatic dialer and the appointments list over a real account against the scripted
// server, in a real window: whole runs by the agent (calls through a paired Android phone, so no
// media) and by the AI agent on a manual clock, the settings dialog and what it stores, the
// confirmation, and the rows with their due texts, calls and done marks.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>

#include "app/calls/center/calls_center_appointments.h"
#include "app/calls/center/calls_center_auto_dial_runner.h"
#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_dialer_settings.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_ui_appointments.h"
#include "app/calls/center/calls_center_ui_appointments_section.h"
#include "app/calls/center/calls_center_ui_overlay.h"
#include "app/core/core_calendar.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/calls/center/calls_center_find_named.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::calls {
namespace {

// Tests drive the dialer through real widgets or directly through the runner, then compare three
// views of the result: what the windows show, the provider state, and the request bodies the
// scripted server recorded. The fixture opens a session first, shows the page in that session's
// scope, and waits for the first load before a test body runs. Countdown tests swap the global
// clock for a manual one, so seconds pass only when the test moves them. The module path below
// both addresses scripted answers and picks requests out of the record.
constexpr const char* kModule = "/api/v1/app/api-callcenter";

// The section and the call overlay over it, as the shell holds them.
class Page : public View {
 protected:
  // The overlay layer lies above the section, so the call card, wrap-up and countdown can be
  // clicked while the rows stay shown beneath. Both sit inside the message bar host.
  Gtk::Widget* build() override {
    return &keyedRoot<ui::MessageBarHost>("host", [] {
      auto* host = Gtk::make_managed<ui::MessageBarHost>();
      auto* layers = Gtk::make_managed<Gtk::Overlay>();
      layers->add(*Gtk::make_managed<AppointmentsSection>());
      layers->add_overlay(*Gtk::make_managed<CallCenterOverlay>());
      host->add(*layers);
      return host;
    });
  }
};

using test::findNamed;

// The middle row's phone is only spaces. It is listed like the others but cannot be called, so a
// run over these three rows counts 2 customers and goes from c-1 straight to c-3.
Json threeRows() {
  return Json::parse(R"([
    {"customer_id": "c-1", "history_id": "h-1", "name": "A", "phone": "0911000001", "group": "today"},
    {"customer_id": "c-2", "history_id": "h-2", "name": "Trống", "phone": "   ", "group": "today"},
    {"customer_id": "c-3", "history_id": "h-3", "name": "B", "phone": "0911000003", "group": "today"}])");
}

class AutoDialTest : public shell::test::ThemedWindowTest {
 protected:
  AutoDialTest() : shell::test::ThemedWindowTest(1100, 760) {}

  // The order matters: the scope exists only once the session is open, and the page needs its
  // scope before the first rebuild. Waiting for the loaded state keeps a test from clicking into a
  // page that is still filling.
  void SetUp() override {
    shell::test::ThemedWindowTest::SetUp();
    ASSERT_TRUE(fixture_.openSession());
    scope_ = fixture_.scope.get();
    auto* page = Gtk::make_managed<Page>();
    page->setScope(scope_);
    View::rebuildDirtyViews();
    show(*page);
    ASSERT_TRUE(qv::test::waitUntil([&] { return state().loaded; }, 20000));
    qv::test::waitForIdle();
  }

  void TearDown() override {
    // The global clock holds a bare pointer to manual_, which dies with the fixture object after
    // this method. Resetting it first also means the window is torn down on the normal clock.
    if (manual_) setClock(nullptr);
    shell::test::ThemedWindowTest::TearDown();
  }

  // State is read anew and returned by value, so a polling lambda has to call this again on each
  // turn; a copy kept from earlier would not change.
  CallCenterState state() { return scope_->read(callCenterProvider); }
  AutoDialState dialer() { return scope_->read(autoDialProvider); }
  std::shared_ptr<AutoDialRunner> runner() { return scope_->read(autoDialRunnerProvider); }

  // A clock the test moves; interface timers (the cards' slides) run as it is moved on.
  void useManualClock(std::int64_t startMillis) {
    manual_ = std::make_unique<ManualClock>(startMillis);
    setClock(manual_.get());
  }
  // Moves time in steps of at most 20 ms and settles after each, so a timer armed by one step can
  // still fire within a later one. For example pass(50) advances 20, 20 and 10. A single large
  // advance would give the interface no chance to react in between.
  void pass(std::int64_t ms) {
    for (std::int64_t done = 0; done < ms; done += 20) {
      manual_->advance(std::min<std::int64_t>(20, ms - done));
      settle();
    }
  }
  // Rebuilding comes first because it may queue GTK work, which the idle wait then drains.
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Reads the list again now, past the cache's pause between refreshes.
  void reloadAppointments() { scope_->set(appointmentsRefreshProvider, scope_->read(appointmentsRefreshProvider) + 1); }
  // Changes a copy of the current settings and saves it whole, so fields the lambda leaves alone
  // keep their values.
  void useSettings(const std::function<void(DialerSettings&)>& change) {
    DialerSettings settings = scope_->read(dialerSettingsProvider);
    change(settings);
    DialerSettingsController::save(*scope_, settings);
  }

  // Widgets in any shown window: the dialogs are windows of their own.
  Gtk::Widget* named(const std::string& name) {
    // Hidden windows are skipped, so a closed dialog that still exists is not found. The first
    // match wins: when a name repeats, as the row buttons do, the caller gets the first one.
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (!window->get_visible()) continue;
      if (Gtk::Widget* found = findNamed(window, name)) return found;
      if (Gtk::Widget* found = qv::test::findByName(window, name)) return found;
    }
    return nullptr;
  }
  Gtk::Widget* text(const std::string& shown) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (!window->get_visible()) continue;
      if (Gtk::Widget* found = qv::test::findByText(window, shown)) return found;
    }
    return nullptr;
  }
  bool waitForName(const std::string& name) {
    // Settling inside the poll is needed: a state change only marks views dirty, and the widget
    // appears once they are rebuilt. A timeout records a failure and returns false, leaving the
    // caller to decide whether to stop.
    const bool found = qv::test::waitUntil([&] {
      settle();
      return named(name) != nullptr;
    });
    EXPECT_TRUE(found) << "waited in vain for " << name;
    return found;
  }
  bool waitForText(const std::string& shown) {
    const bool found = qv::test::waitUntil([&] {
      settle();
      return text(shown) != nullptr;
    });
    EXPECT_TRUE(found) << "waited in vain for " << shown;
    return found;
  }
  std::string labelOf(const std::string& name) {
    // A missing widget and one that is not a label both give "(none)", since dynamic_cast of null
    // is null. A comparison then fails with readable text instead of crashing.
    auto* label = dynamic_cast<Gtk::Label*>(named(name));
    return label ? std::string(label->get_text()) : "(none)";
  }
  void clickName(const std::string& name) {
    // A fatal assertion in a helper returns from the helper only, so the test goes on after a
    // failed click. Tests therefore assert again on what the click should have brought about.
    ASSERT_TRUE(waitForName(name));
    ASSERT_TRUE(qv::test::click(*named(name))) << name;
    settle();
  }
  // The keyboard's way to a choice: Space on the focused card or tile.
  void activate(const std::string& name) {
    ASSERT_TRUE(waitForName(name));
    named(name)->grab_focus();
    ASSERT_TRUE(qv::test::pressKey(*named(name), GDK_KEY_space)) << name;
    settle();
  }
  void picture(Gtk::Widget& shown, const std::string& name) {
    // The screenshot waits for a drawn frame, or it could catch the widget before its latest state
    // is painted.
    qv::test::waitForFrame(shown);
    ASSERT_TRUE(qv::test::saveScreenshot(shown, qv::test::screenshotPath(name))) << name;
  }
  void pressKey(Gtk::Widget& widget, guint key) { ASSERT_TRUE(qv::test::pressKey(widget, key)); }
  // Returns the bodies of one action in the order recorded, counted from the start of the test and
  // not from the last check. A second run in the same test therefore begins at a higher index.
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& r : fixture_.server.requests()) {
      // The body must be known to be an object before the action can be looked up in it.
      if (r.value("path", "") == kModule && r["body"].is_object() && r["body"].value("action", "") == action) {
        Json body = r["body"];
        // The session token and the action are dropped so that tests can compare the rest of a
        // body as a whole, which also catches unexpected extra fields.
        body.erase("tokenLoginApp");
        body.erase("action");
        bodies.push_back(std::move(body));
      }
    }
    return bodies;
  }
  // The count is a running total and a minimum: more requests than asked for also pass. Tests that
  // must rule out an extra call compare sent().size() exactly.
  bool waitForSent(const std::string& action, size_t count) {
    const bool arrived = qv::test::waitUntil([&] {
      settle();
      return sent(action).size() >= count;
    }, 10000);
    EXPECT_TRUE(arrived) << "waited in vain for " << count << " " << action;
    return arrived;
  }
  void answerAppointments(const Json& items, const Json& stats = Json::object()) {
    fixture_.server.script(Json::array({Json{{"path", kModule},
                                                            {"action", "appointments"},
                                                            {"status", 200},
                                                            {"body", {{"status", "success"},
                                                                      {"data", {{"items", items}, {"stats", stats}}}}}}}),
                           true);
  }
  std::optional<std::string> storedSettings() {
    // Empty until the callback has run, which tells "not answered yet" from an answer without
    // text. An answer that is not a string becomes nullopt; a string comes back raw, even if it is
    // not valid JSON.
    std::optional<Json> stored;
    scope_->read(session::apiClientProvider)->loadSetting(kDialerSettingsSetting, [&](server::Outcome outcome) {
      stored = outcome.value;
    });
    EXPECT_TRUE(qv::test::waitUntil([&] { return stored.has_value(); }));
    if (!stored || !stored->is_string()) return std::nullopt;
    return stored->get<std::string>();
  }
  // Ends the phone call in progress and saves its wrap-up.
  void endAndSaveTheCall() {
    // The wrap-up form opens only after the call is ended, so the second click waits for its save
    // button to appear.
    clickName("Kết thúc & ghi kết quả");
    clickName("wrap-up-save");
  }

  shell::test::ShellFixture fixture_;
  // Borrowed from the fixture, which owns the scope.
  Scope* scope_ = nullptr;
  // Stays null in tests that run on the normal clock; TearDown uses this to know whether a clock
  // must be removed.
  std::unique_ptr<ManualClock> manual_;
};

TEST_F(AutoDialTest, AStoredWaitAbove600ReadsAs600AndAnUnknownCallerAsTheAgent) {
  // Starting from "ai" makes the later "human" meaningful: the unknown caller "x" must actively
  // fall back, not merely leave an old value in place.
  useSettings([](DialerSettings& s) { s.caller = "ai"; });
  scope_->read(session::apiClientProvider)
      ->saveSetting(kDialerSettingsSetting, R"({"delay_sec": 900, "caller": "x"})");
  DialerSettingsController::load(*scope_);
  // 900 lies above the limit and is cut to 600. Waiting for that value also shows the load has
  // landed before the caller is checked.
  ASSERT_TRUE(qv::test::waitUntil([&] { return scope_->read(dialerSettingsProvider).delaySec == 600; }));
  EXPECT_EQ(scope_->read(dialerSettingsProvider).caller, "human");
  // Bad JSON keeps what is there.
  scope_->read(session::apiClientProvider)->saveSetting(kDialerSettingsSetting, "{delay_sec:");
  DialerSettingsController::load(*scope_);
  // Reading the row back confirms that the server really holds the broken text.
  ASSERT_TRUE(storedSettings() == std::optional<std::string>("{delay_sec:"));
  settle();
  EXPECT_EQ(scope_->read(dialerSettingsProvider).delaySec, 600);
}

TEST_F(AutoDialTest, TheSettingsDialogStoresTheRowAndKeepsItsValuesOnARefusal) {
  clickName("autocall-settings-button");
  ASSERT_TRUE(waitForName("autocall-delay"));
  auto* delay = dynamic_cast<Gtk::Entry*>(named("autocall-delay"));
  // Emptied first so that the entry holds exactly 601, one above the highest accepted wait.
  delay->set_text("");
  ASSERT_TRUE(qv::test::typeText(*delay, "601"));
  clickName("Lưu cài đặt");
  ASSERT_TRUE(waitForText("Thời gian chờ từ 0 đến 600 giây"));
  // The refused value stays in the entry for the user to correct, instead of being reset or cut to
  // 600.
  EXPECT_EQ(dynamic_cast<Gtk::Entry*>(named("autocall-delay"))->get_text(), "601");
  // A pointer press chooses the card and leaves the dialog open.
  clickName("AI gọi thay");
  ASSERT_TRUE(waitForName("ai-call-config"));
  // With the wait left blank the save is refused for the missing agent, not for the wait.
  dynamic_cast<Gtk::Entry*>(named("autocall-delay"))->set_text("");
  clickName("Lưu cài đặt");
  ASSERT_TRUE(waitForText("Chọn AI Agent sẽ gọi cho khách"));
  EXPECT_TRUE(waitForText("Máy chủ AI thoại đang chạy — AI sẵn sàng gọi ra."));
  auto* realtime = named("engine-tile-realtime");
  ASSERT_NE(realtime, nullptr);
  EXPECT_NEAR(realtime->get_opacity(), 0.55, 0.01) << "an engine that cannot call is faded";
  // Choosing the faded engine must neither close the dialog nor take effect; the stored row
  // further down still says "pipeline".
  activate("engine-tile-realtime");
  EXPECT_NE(named("engine-tile-realtime"), nullptr);
  // Going back to the human caller lifts the need for an agent, so the same form now saves with an
  // empty ai_agent_id.
  activate("Nhân viên gọi");
  clickName("Lưu cài đặt");
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return named("autocall-settings-form") == nullptr;
  }));
  // The text is compared exactly, so key order counts as well as values. The wait was left blank
  // above and is stored as 10.
  EXPECT_EQ(storedSettings(),
            R"({"auto_dial":true,"delay_sec":10,"scope":"today","caller":"human","ai_agent_id":"",)"
            R"("ai_engine":"pipeline","ai_handoff":true,"ai_brief":""})");
  EXPECT_TRUE(waitForText("Đã lưu cài đặt gọi tự động"));
}

TEST_F(AutoDialTest, AStaffRunCallsTheRowsOnScreenOneAfterAnotherAfterEachWrapUpAndTheWait) {
  answerAppointments(threeRows());
  CallModeController::setMode(*scope_, "android");
  // Scope "view" makes the run take the rows on screen, which is why the test waits for the
  // blank-phone row to be shown before it starts.
  useSettings([](DialerSettings& s) {
    s.scope = "view";
    s.delaySec = 3;
  });
  reloadAppointments();
  ASSERT_TRUE(waitForText("Trống"));
  // The start time is read from the clock still in place, so switching to the manual one causes no
  // jump.
  useManualClock(nowMillis());
  clickName("appointment-auto-call");
  ASSERT_TRUE(waitForName("autodial-confirm"));
  // Three rows are listed, but the one with the blank phone is left out of the count.
  EXPECT_EQ(labelOf("autodial-confirm-title"), "Tự động gọi 2 khách?");
  clickName("autodial-confirm-start");
  ASSERT_TRUE(waitForSent("phone_dial", 1));
  EXPECT_EQ(sent("phone_dial")[0].value("phone", ""), "0911000001");
  EXPECT_EQ(sent("phone_dial")[0].value("customer_id", ""), "c-1");
  ASSERT_TRUE(waitForName("appointment-calling"));
  clickName("Kết thúc & ghi kết quả");
  ASSERT_TRUE(waitForName("wrap-up-next-call"));
  // The wrap-up names B, not the row in between, so the uncallable row is already passed over
  // here. The 3 is the wait set above.
  EXPECT_EQ(labelOf("wrap-up-next-call"), "Lưu kết quả → tự gọi B sau 3s");
  clickName("wrap-up-save");
  ASSERT_TRUE(waitForSent("end", 1));
  // The saved call carries both ids of its row, which ties the result to the appointment it was
  // made for.
  EXPECT_EQ(sent("end")[0]["appointment"], (Json{{"history_id", "h-1"}, {"customer_id", "c-1"}}));
  ASSERT_TRUE(waitForText("TỰ ĐỘNG GỌI · 2/2"));
  EXPECT_EQ(labelOf("next-auto-call-seconds"), "3");
  EXPECT_EQ(dialer().countdown, 3);
  // The count goes 3, 2, 1 over two seconds with no second call; the advance after the loop
  // completes the third second and places it.
  for (int left : {2, 1}) {
    manual_->advance(1000);
    settle();
    EXPECT_EQ(dialer().countdown, left);
  }
  EXPECT_EQ(sent("phone_dial").size(), 1u) << "not before the third second";
  manual_->advance(1000);
  ASSERT_TRUE(waitForSent("phone_dial", 2));
  EXPECT_EQ(sent("phone_dial")[1].value("phone", ""), "0911000003");
  // Lets the interface timers run on the manual clock before the next click; they would otherwise
  // stand still.
  pass(400);
  endAndSaveTheCall();
  ASSERT_TRUE(waitForSent("end", 2));
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return !dialer().running;
  }));
  EXPECT_EQ(dialer().message, "Đã gọi hết 2 khách trong danh sách");
  EXPECT_FALSE(state().currentCall.has_value());
  EXPECT_EQ(scope_->read(callCenterOverlayKeyProvider), "none");
}

TEST_F(AutoDialTest, PausedTicksKeepTheCountSkippingTheLastEndsTheRunAndTheSwitchOffStopsAfterOneCall) {
  CallModeController::setMode(*scope_, "android");
  useSettings([](DialerSettings& s) { s.delaySec = 5; });
  useManualClock(nowMillis());
  // Only rows with a phone, handed straight to the runner, so neither the list nor the
  // confirmation takes part here.
  const Json rows = Json::array({threeRows()[0], threeRows()[2]});
  runner()->start(rows);
  ASSERT_TRUE(waitForSent("phone_dial", 1));
  pass(300);
  endAndSaveTheCall();
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialer().countdown == 5; }));
  // One jump of 3000 ms must count as three ticks: 5 becomes 2.
  manual_->advance(3000);
  settle();
  ASSERT_EQ(dialer().countdown, 2);
  runner()->togglePause();
  // Ten paused seconds are far more than the 2 left, so a countdown that ignored the pause would
  // have dialed by now.
  for (int second = 0; second < 10; ++second) {
    manual_->advance(1000);
    settle();
  }
  EXPECT_EQ(dialer().countdown, 2) << "paused ticks change nothing";
  EXPECT_EQ(sent("phone_dial").size(), 1u);
  clickName("Tiếp tục đếm");
  EXPECT_FALSE(dialer().paused);
  manual_->advance(1000);
  settle();
  // Resuming goes on from the kept 2 and does not start again at 5.
  EXPECT_EQ(dialer().countdown, 1);
  // The waiting entry is the last of two, so skipping it leaves nothing to call and ends the run
  // at once.
  clickName("next-auto-call-skip");
  EXPECT_FALSE(dialer().running);
  EXPECT_EQ(dialer().message, "Đã gọi hết danh sách");
  manual_->advance(5000);
  settle();
  EXPECT_EQ(sent("phone_dial").size(), 1u) << "the skipped entry is not called";

  // With the switch off a run still places its first call; it stops after that wrap-up instead of
  // counting down.
  useSettings([](DialerSettings& s) { s.autoDial = false; });
  runner()->start(rows);
  // The total includes the call from the first run, so 2 means one new call.
  ASSERT_TRUE(waitForSent("phone_dial", 2));
  pass(300);
  endAndSaveTheCall();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return !dialer().running;
  }));
  EXPECT_EQ(dialer().message, "Đã tắt «Tự động gọi» trong Cài đặt — dừng sau cuộc gọi này");
}

TEST_F(AutoDialTest, AnAiRunNeedsAReadyServerAndHandsEachRowOverWithTheSettings) {
  useSettings([](DialerSettings& s) {
    s.caller = "ai";
    s.aiAgentId = "7";
    s.aiBrief = "Nhắc lịch";
    s.delaySec = 5;
  });
  // The answer carries no agents and nothing about a voice server, so the start is refused. It
  // applies once, which lets the second start below get the fixture's usual answer.
  fixture_.server.script(Json::array({Json{{"path", kModule},
                                                          {"action", "dialer_options"},
                                                          {"times", 1},
                                                          {"status", 200},
                                                          {"body", {{"status", "success"}, {"data", {{"agents", Json::array()}}}}}}}));
  std::optional<std::string> refusal;
  bool answered = false;
  // The callback reports the outcome of the start: a text is the refusal, no value means the run
  // has begun. The separate flag is needed because an empty refusal alone could also mean no
  // answer yet.
  runner()->start(threeRows(), [&](std::optional<std::string> error) {
    refusal = error;
    answered = true;
  });
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered; }));
  EXPECT_EQ(refusal, "AI chưa gọi được: chưa sẵn sàng. Chuyển sang «Nhân viên gọi» trong Cài đặt.");
  EXPECT_FALSE(dialer().running);

  // Matching on the first phone makes only that hand-over fail; the second row gets the usual
  // answer.
  fixture_.server.script(Json::array({Json{{"path", kModule},
                                                          {"action", "ai_dial"},
                                                          {"match", {{"phone", "0911000001"}}},
                                                          {"status", 200},
                                                          {"body", {{"status", "error"}, {"message", "Máy chủ AI bận"}}}}}));
  useManualClock(nowMillis());
  answered = false;
  runner()->start(threeRows(), [&](std::optional<std::string> error) {
    refusal = error;
    answered = true;
  });
  ASSERT_TRUE(qv::test::waitUntil([&] { return answered; }));
  ASSERT_FALSE(refusal.has_value()) << *refusal;
  ASSERT_TRUE(waitForSent("ai_dial", 1));
  EXPECT_EQ(sent("ai_dial")[0], (Json{{"phone", "0911000001"}, {"customer_id", "c-1"}, {"engine", "pipeline"},
                                      {"agent_id", "7"}, {"handoff", true}, {"brief", "Nhắc lịch"}}));
  ASSERT_TRUE(waitForText("A: Máy chủ AI bận"));
  // A failed hand-over does not end the run; the wait before the next row is counted as after any
  // other call.
  EXPECT_EQ(dialer().countdown, 5);
  // The clock is not moved after this, so the second hand-over comes from the button and not from
  // the countdown running out.
  clickName("next-auto-call-now");
  ASSERT_TRUE(waitForSent("ai_dial", 2));
  EXPECT_EQ(sent("ai_dial")[1].value("phone", ""), "0911000003");
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return !dialer().running;
  }));
  // The row whose hand-over failed counts among the 2.
  EXPECT_EQ(dialer().message, "Đã gọi hết 2 khách trong danh sách");
}

TEST_F(AutoDialTest, RowsTellTheirDueTimeAndFactsAndCallOrMarkTheAppointmentDone) {
  CallModeController::setMode(*scope_, "android");
  // 09:59 plus 30,000 ms is 09:59:30 local time. The due texts are worked out against the clock,
  // so a fixed moment keeps them the same on any day.
  useManualClock(core::TimeZone::local().epochMillisOf({{2026, 12, 30}, {9, 59}}) + 30'000);
  reloadAppointments();
  ASSERT_TRUE(waitForText("Chi"));
  EXPECT_NE(text("Đã đến giờ"), nullptr);
  EXPECT_NE(text("Trễ từ hôm qua"), nullptr);
  EXPECT_NE(text("Trễ 3 ngày"), nullptr);
  EXPECT_NE(text("1.250.000đ"), nullptr);
  EXPECT_NE(text("Chưa có SĐT"), nullptr);
  EXPECT_NE(text("Từ hồ sơ"), nullptr);
  EXPECT_EQ(text("Hà"), nullptr) << "a group the list does not know is not listed";
  // The search starts inside the overdue filter because the count's own name does not say which
  // filter it belongs to.
  auto* overdueCount = dynamic_cast<Gtk::Label*>(findNamed(named("due-filter-overdue"), "due-filter-count"));
  ASSERT_NE(overdueCount, nullptr);
  EXPECT_EQ(overdueCount->get_text(), "3");
  auto* list = dynamic_cast<AppointmentCallList*>(named("appointment-call-list"));
  ASSERT_NE(list, nullptr);
  std::vector<std::string> order;
  for (const Json& item : list->shownItems()) order.push_back(item.value("name", ""));
  // Rows without a phone stay in the list; Dũng keeps his place among the others.
  EXPECT_EQ(order, (std::vector<std::string>{"An", "Bình", "Chi", "Dũng", "Giang"}));

  // Dũng has no phone: no call and no profile, but the done mark.
  Gtk::Widget* dung = text("Dũng");
  while (dung != nullptr && dung->get_name() != "appointment-row") dung = dung->get_parent();
  ASSERT_NE(dung, nullptr);
  EXPECT_FALSE(findNamed(dung, "appointment-call")->is_sensitive());
  EXPECT_FALSE(findNamed(dung, "appointment-profile")->is_sensitive());
  EXPECT_TRUE(findNamed(dung, "appointment-done")->is_sensitive());
  clickName("appointment-profile");
  EXPECT_EQ(scope_->read(selectedCallPhoneProvider), std::optional<std::string>("0901000001"));

  // Taken before the click, so one more load than this can only be a read that followed it.
  const size_t loads = sent("appointments").size();
  // An's row is the first: its buttons are the first of their names.
  clickName("appointment-done");
  ASSERT_TRUE(waitForSent("appointment_done", 1));
  EXPECT_EQ(sent("appointment_done")[0], (Json{{"history_id", "h-11"}}));
  EXPECT_TRUE(waitForText("Đã đánh dấu liên hệ xong với An"));
  EXPECT_TRUE(waitForSent("appointments", loads + 1)) << "the list reads again";

  clickName("appointment-call");
  ASSERT_TRUE(waitForSent("phone_dial", 1));
  EXPECT_EQ(sent("phone_dial")[0].value("customer_id", ""), "c-1");
  pass(300);
  endAndSaveTheCall();
  ASSERT_TRUE(waitForSent("end", 1));
  EXPECT_EQ(sent("end")[0]["appointment"], (Json{{"history_id", "h-11"}, {"customer_id", "c-1"}}));
}

TEST_F(AutoDialTest, AnEmptyTodayIsAllDoneAFailedFirstLoadSaysSoAndTheSearchNarrowsTheRows) {
  answerAppointments(Json::array());
  reloadAppointments();
  ASSERT_TRUE(waitForText("Không có lịch hẹn hôm nay"));
  EXPECT_NE(text("Bạn đã xử lý hết lịch hôm nay."), nullptr);
  clickName("appointment-auto-call");
  EXPECT_TRUE(waitForText("Không có khách nào có số điện thoại để gọi")) << "refused before the dialog";
  EXPECT_EQ(named("autodial-confirm"), nullptr);

  fixture_.server.script(Json::array({Json{{"path", kModule},
                                                          {"action", "appointments"},
                                                          {"status", 200},
                                                          {"body", {{"status", "error"}, {"message", "Hết phiên"}}}}}));
  // Switching to a filter not loaded before in this test means there are no earlier rows to fall
  // back on, so the error has to be shown.
  scope_->set(appointmentsFilterProvider, "tomorrow");
  ASSERT_TRUE(waitForText("Không tải được lịch hẹn"));

  // An empty script drops the error answer and brings back the fixture's own appointments.
  fixture_.server.script(Json::array());
  scope_->set(appointmentsFilterProvider, "overdue");
  ASSERT_TRUE(waitForText("An"));
  auto* search = dynamic_cast<Gtk::Entry*>(named("Tìm tên, số điện thoại…"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(qv::test::typeText(*search, "example.vn"));
  settle();
  auto* list = dynamic_cast<AppointmentCallList*>(named("appointment-call-list"));
  std::vector<std::string> names;
  for (const Json& item : list->shownItems()) names.push_back(item.value("name", ""));
  // The typed text is found in the rows' e-mail addresses, so the search covers more than the name
  // and phone its hint mentions.
  EXPECT_EQ(names, (std::vector<std::string>{"An", "Chi", "Dũng", "Giang"})) << "Bình has no e-mail";
  // A missing field must not be searched as the word "null", which would match rows lacking an
  // e-mail or phone.
  search->set_text("null");
  settle();
  EXPECT_TRUE(waitForText("Không có khách khớp từ khoá"));
  // No match for a search must not be reported as a finished day.
  EXPECT_EQ(text("Bạn đã xử lý hết lịch hôm nay."), nullptr);
}

TEST_F(AutoDialTest, PicturesOfTheListTheSettingsTheAiSetupAndTheConfirmation) {
  useManualClock(core::TimeZone::local().epochMillisOf({{2026, 12, 30}, {9, 40}}));
  reloadAppointments();
  ASSERT_TRUE(waitForText("Chi"));
  // Moves the manual clock past the slide animations so the picture shows the settled state.
  pass(400);
  picture(window(), "appointments-light");
  clickName("autocall-settings-button");
  ASSERT_TRUE(waitForName("autocall-settings-form"));
  pass(400);
  // The dialog is its own window, so the form's toplevel is pictured and not the main window.
  picture(*named("autocall-settings-form")->get_toplevel(), "autocall-settings-light");
  activate("AI gọi thay");
  ASSERT_TRUE(waitForText("Máy chủ AI thoại đang chạy — AI sẵn sàng gọi ra."));
  ui::installAppTheme(ui::Brightness::dark);
  pass(400);
  // The AI part below the caller cards, scrolled into view.
  for (Gtk::Widget* up = named("ai-call-config"); up != nullptr; up = up->get_parent()) {
    if (auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(up)) {
      auto adjustment = scroller->get_vadjustment();
      // The upper bound less one page is the furthest scroll position, which brings the end of the
      // form into view. Only the nearest scroller is moved.
      adjustment->set_value(adjustment->get_upper() - adjustment->get_page_size());
      break;
    }
  }
  pass(200);
  picture(*named("autocall-settings-form")->get_toplevel(), "autocall-ai-dark");
  pressKey(*named("autocall-settings-form"), GDK_KEY_Escape);
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settle();
    return named("autocall-settings-form") == nullptr;
  }));
  pass(400);
  picture(window(), "appointments-dark");
  ui::installAppTheme(ui::Brightness::light);
  clickName("appointment-auto-call");
  ASSERT_TRUE(waitForName("autodial-confirm"));
  EXPECT_EQ(labelOf("autodial-confirm-title"), "Tự động gọi 5 khách?") << "the rows of the scope's answer with a phone";
  pass(400);
  picture(*named("autodial-confirm"), "autodial-confirm-light");
  pressKey(*named("autodial-confirm"), GDK_KEY_Escape);
  settle();
  // The runner is checked as well as the window: Escape must leave no run behind.
  EXPECT_FALSE(dialer().running) << "closing the dialog is no start";
}

}  // namespace
}  // namespace qv::calls
