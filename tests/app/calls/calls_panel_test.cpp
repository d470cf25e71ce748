// The call's layers over a real account in a real window: the panel's place and size, its status
// ticking on the test clock, maximising, an ended call, the record button with its consent, the
// incoming card's buttons, and join requests relayed by the account's worker and decided against
// answers the server holds or refuses.
#include <gtkmm/label.h>
#include <gtkmm/overlay.h>

#include "app/calls/room/calls_room_provider.h"
#include "app/calls/room/screens/calls_join_request_card.h"
#include "app/calls/room/screens/calls_overlay.h"
#include "app/calls/room/screens/calls_participant_tile.h"
#include "app/calls/room/screens/calls_screen_picker.h"
#include "app/calls/room/screens/calls_screen_share_view.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::calls {
namespace {

using core::ICallPhase;

// Window size in pixels. The layout checks subtract from it: a 400 x 520 panel with 20 px margins
// must start at x = 1320 - 20 - 400 = 900 and y = 900 - 20 - 520 = 360.
constexpr int kWidth = 1320;
constexpr int kHeight = 900;

// The shown widget at or below root that carries the GTK widget name.
Gtk::Widget* withWidgetName(Gtk::Widget& root, const std::string& name) {
  // A hidden widget closes its whole branch to the search, so a panel that is still in the tree
  // but hidden counts as absent.
  if (!root.get_visible()) return nullptr;
  if (root.get_name() == name) return &root;
  auto* container = dynamic_cast<Gtk::Container*>(&root);
  if (container == nullptr) return nullptr;
  // Depth first in child order; the first match wins, and later widgets with the same name are not
  // reached.
  for (Gtk::Widget* child : container->get_children()) {
    if (Gtk::Widget* found = withWidgetName(*child, name)) return found;
  }
  return nullptr;
}

// Stacks the call layer and the join request layer over an empty page. Tests feed a call to the
// controller or emit server events, settle, then read the widget tree.
class CallPanelTest : public shell::test::ThemedWindowTest {
 protected:
  CallPanelTest() : shell::test::ThemedWindowTest(kWidth, kHeight) {}

  void SetUp() override {
    shell::test::ThemedWindowTest::SetUp();
    // A fatal failure in SetUp keeps the test body from running, so tests can count on an open
    // session.
    ASSERT_TRUE(fixture_.openSession());
    // Managed widgets belong to the container they are added to, so overlay_ only borrows this
    // one.
    overlay_ = Gtk::make_managed<AppCallOverlay>();
    overlay_->setScope(fixture_.scope.get());
    auto* requests = Gtk::make_managed<JoinRequestsOverlay>();
    requests->setScope(fixture_.scope.get());
    auto* page = Gtk::make_managed<Gtk::Overlay>();
    // Gtk::Overlay places its layers over the area of its main child; the empty box is that child.
    page->add(*Gtk::make_managed<Gtk::Box>());
    page->add_overlay(*overlay_);
    // Added after the call layer, so the request cards are stacked above the call panel.
    page->add_overlay(*requests);
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    host->add(*page);
    // The views are built before the window is shown, and the idle wait after it lets the first
    // layout finish, so sizes can be read at once.
    View::rebuildDirtyViews();
    show(*host);
    qv::test::waitForIdle();
  }

  // Reads from the same scope the two layers were given, so a call set through it is the one they
  // show.
  CallRoomController& controller() { return *fixture_.scope->read(callRoomProvider); }
  // Hands a finished AppCall to the controller, which lets a test start in any phase without going
  // through the ones before it. Settling here means the caller can read widgets on its next line.
  void setCall(const AppCall& call) {
    controller().setCall(call);
    settle();
  }
  // The order matters: rebuilding changes the widget tree, and the idle wait then lets GTK lay the
  // new widgets out. The other way round, sizes could be read from the old layout.
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Takes the names the buttons go by, such as "Đóng"; withWidgetName takes GTK widget names such
  // as "app-call-panel".
  Gtk::Widget* byName(const std::string& name) { return qv::test::findByName(&window(), name); }
  Gtk::Widget* byText(const std::string& text) { return qv::test::findByText(&window(), text); }
  // In any window: the consent dialog is one of its own.
  Gtk::Widget* byTextAnywhere(const std::string& text) {
    // GTK lists hidden toplevels too, so they are skipped; otherwise a dialog already put away
    // could still be found.
    for (Gtk::Window* shown : Gtk::Window::list_toplevels()) {
      if (!shown->get_visible()) continue;
      if (Gtk::Widget* found = qv::test::findByText(shown, text)) return found;
    }
    return nullptr;
  }
  std::string statusText() {
    auto* label = dynamic_cast<Gtk::Label*>(withWidgetName(window(), "call-status-line"));
    // The placeholder keeps a missing status line apart from one with empty text when a comparison
    // fails.
    return label ? std::string(label->get_text()) : "(none)";
  }
  // The panel's box in the window's coordinates.
  Gtk::Allocation panelBox() {
    Gtk::Widget* panel = withWidgetName(window(), "app-call-panel");
    // With no panel the box is all zeros, so the size checks fail with readable numbers instead of
    // following a null pointer.
    if (panel == nullptr) return Gtk::Allocation();
    int x = 0, y = 0;
    // The panel's own origin is turned into window coordinates, which is what lets its edges be
    // compared with kWidth and kHeight.
    panel->translate_coordinates(window(), 0, 0, x, y);
    return Gtk::Allocation(x, y, panel->get_allocated_width(), panel->get_allocated_height());
  }
  // A fatal check here returns from this helper only and the calling test goes on, so callers
  // check the effect of the click themselves.
  void clickName(const std::string& name) {
    Gtk::Widget* widget = byName(name);
    ASSERT_NE(widget, nullptr) << name;
    ASSERT_TRUE(qv::test::click(*widget)) << name;
    settle();
  }
  // Matches any part of the path: "/join-requests/" counts the decisions for all users,
  // "/join-requests/u8/decide" those for one. A request without a path reads as empty and matches
  // no fragment in use here.
  std::vector<Json> callRequests(const std::string& fragment) {
    std::vector<Json> out;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("path", "").find(fragment) != std::string::npos) out.push_back(r);
    }
    return out;
  }

  // The common starting point, a video call with one peer. Tests change single fields before
  // setCall; the id 42 comes back in the request paths they check.
  static AppCall oneToOne(ICallPhase phase) {
    AppCall call;
    call.callId = "42";
    call.conversationId = "c-9";
    call.video = true;
    call.peerName = "Lan";
    call.phase = phase;
    call.cameraOn = true;
    return call;
  }

  shell::test::ShellFixture fixture_;
  AppCallOverlay* overlay_ = nullptr;
};

TEST_F(CallPanelTest, AOneToOneVideoCallSitsBottomRightTicksOnTheTestClockAndMaximisesBesideTheRail) {
  // The manual clock starts from the time in force before the swap. connectedAt is read after the
  // swap, so the elapsed time begins at exactly zero and the status at 00:00.
  server::test::SharedManualClock manual(nowMillis());
  ScopedClock scoped(manual);
  AppCall call = oneToOne(ICallPhase::active);
  call.connectedAt = nowMillis();
  setCall(call);
  const Gtk::Allocation box = panelBox();
  EXPECT_EQ(box.get_width(), 400);
  EXPECT_EQ(box.get_height(), 520);
  // The right edge must fall at 1300 and the bottom edge at 880, 20 px inside the window on both
  // sides.
  EXPECT_EQ(box.get_x() + box.get_width(), kWidth - 20);
  EXPECT_EQ(box.get_y() + box.get_height(), kHeight - 20);
  EXPECT_EQ(statusText(), "00:00");
  // Advancing in one second steps gives a repeating tick its turn at every second; 65 of them make
  // 01:05.
  for (int i = 0; i < 65; ++i) manual.advance(1000);
  settle();
  EXPECT_EQ(statusText(), "01:05");
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("call-panel-light"));

  clickName("Phóng to");
  // Maximised, the panel leaves 90 px on the left for the rail and 24 px on the other three sides,
  // which gives 1320 - 114 = 1206 by 900 - 48 = 852.
  const Gtk::Allocation full = panelBox();
  EXPECT_EQ(full.get_x(), 90);
  EXPECT_EQ(full.get_y(), 24);
  EXPECT_EQ(full.get_width(), kWidth - 90 - 24);
  EXPECT_EQ(full.get_height(), kHeight - 48);
  // The same control changes its name with the state, so finding "Thu nhỏ" shows that the panel
  // knows it is maximised.
  ASSERT_NE(byName("Thu nhỏ"), nullptr);
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("call-panel-dark"));
  clickName("Thu nhỏ");
  EXPECT_EQ(panelBox().get_width(), 400);
}

TEST_F(CallPanelTest, AnEndedCallShowsOnlyTheCloseButtonAndItsReason) {
  AppCall call = oneToOne(ICallPhase::ended);
  call.endReason = "Không có người nghe";
  // Recording is allowed on purpose, so the missing record button below must come from the ended
  // phase and not from a lack of permission.
  call.canRecord = true;
  setCall(call);
  EXPECT_EQ(statusText(), "Không có người nghe");
  ASSERT_NE(byName("Đóng"), nullptr);
  for (const char* gone : {"Tắt micro", "Tắt camera", "Ghi cuộc gọi", "Kết thúc cuộc gọi"}) {
    EXPECT_EQ(byName(gone), nullptr) << gone;
  }
  clickName("Đóng");
  // Closing clears the call in the controller as well as taking the panel away.
  EXPECT_FALSE(controller().call().has_value());
  EXPECT_EQ(withWidgetName(window(), "app-call-panel"), nullptr);
}

TEST_F(CallPanelTest, AGroupCallRingingThreeWithTwoOfflineSaysSoAndAfterTheRingWatchThatNobodyRings) {
  AppCall call = oneToOne(ICallPhase::outgoing);
  call.group = true;
  // The status counts the ids in this set, while the offline number comes from unreachedCount
  // alone: three ids and a count of 2 give "3 người · 2 người offline".
  call.ringingUserIds = std::set<std::string>{"2", "3", "4"};
  call.unreachedCount = 2;
  setCall(call);
  EXPECT_EQ(statusText(), "Đang đổ chuông 3 người · 2 người offline");
  // A group call has its own panel size, 440 x 480 instead of 400 x 520.
  EXPECT_EQ(panelBox().get_width(), 440);
  EXPECT_EQ(panelBox().get_height(), 480);
  // This user and the three ringing ones.
  EXPECT_NE(byName("Bạn"), nullptr);
  std::vector<const ParticipantTile*> ringing;
  // The call carries ids without names for these members, so all three tiles share one general
  // name. The cast keeps only real tiles among the matches.
  for (Gtk::Widget* found : qv::test::findAllByName(&window(), "Thành viên · Đang đổ chuông…")) {
    if (auto* tile = dynamic_cast<const ParticipantTile*>(found)) ringing.push_back(tile);
  }
  ASSERT_EQ(ringing.size(), 3u);
  EXPECT_EQ(ringing[0]->data().status, "Đang đổ chuông…");
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("call-group-dark"));
  // An empty set means nobody rings. The text changes to say so, while the two offline members are
  // still counted.
  call.ringingUserIds = std::set<std::string>{};
  setCall(call);
  EXPECT_EQ(statusText(), "Đang gọi… chưa máy nào đổ chuông · 2 người offline");
}

TEST_F(CallPanelTest, RecordingAsksFirstThenStartsAndTheBadgeCountsOnTheTestClock) {
  server::test::SharedManualClock manual(nowMillis());
  ScopedClock scoped(manual);
  AppCall call = oneToOne(ICallPhase::active);
  call.connectedAt = nowMillis();
  call.canRecord = true;
  setCall(call);
  // This press only opens the consent dialog; the start request is sent after the confirmation
  // below.
  clickName("Ghi cuộc gọi");
  ASSERT_TRUE(qv::test::waitUntil([&] { return byTextAnywhere("Bắt đầu ghi") != nullptr; }));
  Gtk::Widget* confirm = byTextAnywhere("Bắt đầu ghi");
  ASSERT_TRUE(qv::test::click(*confirm));
  // The server's answer arrives in real time even though the app's clock stands still, so this
  // waits on the recording flag.
  ASSERT_TRUE(qv::test::waitUntil([&] { return controller().call()->recording; }, 20000));
  ASSERT_EQ(callRequests("/api/v1/call/calls/42/recording/start").size(), 1u);
  ASSERT_TRUE(qv::test::waitUntil([&] { return byText("Đã bắt đầu ghi cuộc gọi") != nullptr; }));
  settle();
  // 100 steps of 60,000 ms are 6,000 s. The badge must read 100:00, so minutes run on past 59 and
  // no hours appear.
  for (int i = 0; i < 100; ++i) manual.advance(60'000);
  settle();
  auto* badge = dynamic_cast<Gtk::Label*>(withWidgetName(window(), "call-recording-badge"));
  // The call and the panel are checked before the badge, so a failure tells which of the three is
  // gone.
  ASSERT_TRUE(controller().call().has_value());
  ASSERT_NE(withWidgetName(window(), "app-call-panel"), nullptr);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->get_text(), "Đang ghi 100:00 · Bạn");
  EXPECT_NE(byName("Dừng ghi"), nullptr);
}

TEST_F(CallPanelTest, AnIncomingVideoCallOffersAVoiceAnswerAndAnAudioCallDoesNot) {
  AppCall call = oneToOne(ICallPhase::incoming);
  setCall(call);
  for (const char* button : {"Từ chối", "Nghe thoại", "Nghe"}) EXPECT_NE(byName(button), nullptr) << button;
  EXPECT_NE(byText("Cuộc gọi video đến…"), nullptr);
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("call-incoming-light"));
  call.video = false;
  // The id changes together with the kind, so this is a second call, and the reject request at the
  // end must carry 43.
  call.callId = "43";
  setCall(call);
  EXPECT_EQ(byName("Nghe thoại"), nullptr);
  EXPECT_NE(byText("Cuộc gọi thoại đến…"), nullptr);
  clickName("Từ chối");
  ASSERT_TRUE(qv::test::waitUntil([&] { return !callRequests("/api/v1/call/43/reject").empty(); }, 20000));
}

TEST_F(CallPanelTest, FiveJoinRequestsShowThreeCardsAndADecisionTurnsUntilTheServerTakesItOrSaysWhyNot) {
  // Events travel over the worker's socket, so one has to be connected before anything is emitted.
  ASSERT_TRUE(qv::test::waitUntil([&] { return fixture_.server.connectedSockets() > 0; }, 20000));
  const char* names[] = {"An", "Bình", "Chi", "Dũng", "Em"};
  // Users get ids u7 to u11 and alternate in membership: An, Chi and Em are members, Bình and Dũng
  // are not. The three cards shown therefore include both kinds.
  for (int i = 0; i < 5; ++i) {
    fixture_.server.emit("call:join_request",
                         Json::array({Json{{"call_id", "c1"},
                                           {"user", {{"id", "u" + std::to_string(7 + i)}, {"name", names[i]}}},
                                           {"conversation_name", "Nhóm bán hàng"},
                                           {"is_member", i % 2 == 0}}}));
  }
  // The events come in through the worker, so each try settles first; without that the text could
  // not appear in the tree.
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return byText("+2 người khác đang chờ") != nullptr; }, 20000));
  EXPECT_EQ(qv::test::findAllByName(&window(), "Cho vào").size(), 3u);
  EXPECT_NE(byText("Nhóm bán hàng · thành viên nhóm"), nullptr);
  EXPECT_NE(byText("Nhóm bán hàng · chưa ở trong nhóm — duyệt sẽ thêm vào nhóm"), nullptr);
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("join-requests-dark"));

  // The answer for u7 is kept back until its hold is released. The one for u8 is HTTP 200 with an
  // error in its body, so a refusal has to be read from the body and not from the status code.
  fixture_.server.script(Json::array({Json{{"path", "/api/v1/call/calls/c1/join-requests/u7/decide"}, {"hold", "u7"}},
                                      Json{{"path", "/api/v1/call/calls/c1/join-requests/u8/decide"},
                                           {"status", 200},
                                           {"body", {{"status", "error"}, {"message", "Không có quyền duyệt"}}}}}));
  // Looked up afresh on each use, because settling may rebuild or remove a card and a kept pointer
  // could outlive it. A missing card gives null.
  const auto card = [&](const std::string& name) {
    return dynamic_cast<JoinRequestCard*>(byName(name + " xin vào cuộc gọi"));
  };
  ASSERT_NE(card("An"), nullptr);
  ASSERT_TRUE(qv::test::click(*qv::test::findByName(card("An"), "Cho vào")));
  // The server counts a request when it arrives, so this is met while the answer is still held.
  ASSERT_TRUE(qv::test::waitUntil([&] { return callRequests("/join-requests/").size() == 1; }, 20000));
  settle();
  // While the server holds its answer An's card stays, turning, and takes no other press.
  ASSERT_NE(card("An"), nullptr);
  EXPECT_TRUE(card("An")->busy());
  auto* approve = dynamic_cast<CallPillButton*>(qv::test::findByName(card("An"), "Cho vào"));
  ASSERT_NE(approve, nullptr);
  EXPECT_TRUE(approve->busy());
  EXPECT_FALSE(approve->is_sensitive());
  Gtk::Widget* refuse = qv::test::findByName(card("An"), "Từ chối");
  ASSERT_NE(refuse, nullptr);
  EXPECT_FALSE(refuse->is_sensitive());
  // The click's own result is ignored; what counts is that the number of requests stays at one
  // afterwards.
  qv::test::click(*refuse);
  settle();
  EXPECT_EQ(callRequests("/join-requests/").size(), 1u);
  // Being busy belongs to one card: Bình can still be decided while An waits.
  EXPECT_FALSE(card("Bình")->busy());
  EXPECT_TRUE(qv::test::findByName(card("Bình"), "Cho vào")->is_sensitive());
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("join-requests-deciding-dark"));
  fixture_.server.control("POST", "/__control/release", {{"hold", "u7"}});
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return byText("Đã cho An vào cuộc gọi") != nullptr; }, 20000));
  EXPECT_EQ(card("An"), nullptr);
  // Four requests are left, three on cards and one counted.
  EXPECT_NE(byText("+1 người khác đang chờ"), nullptr);
  const auto posted = callRequests("/join-requests/");
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["path"], "/api/v1/call/calls/c1/join-requests/u7/decide");
  EXPECT_EQ(posted[0]["body"]["approve"], true);

  // A refused decision keeps the card, ready again, and says why.
  ASSERT_TRUE(qv::test::click(*qv::test::findByName(card("Bình"), "Từ chối")));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return byText("Không có quyền duyệt") != nullptr; }, 20000));
  ASSERT_NE(card("Bình"), nullptr);
  EXPECT_FALSE(card("Bình")->busy());
  EXPECT_TRUE(qv::test::findByName(card("Bình"), "Từ chối")->is_sensitive());
  // Both buttons must come back, not only the one that was pressed.
  EXPECT_FALSE(dynamic_cast<CallPillButton*>(qv::test::findByName(card("Bình"), "Cho vào"))->busy());
  EXPECT_EQ(callRequests("/join-requests/u8/decide").size(), 1u);
  // The end of the call takes away its remaining requests together, decided or not.
  fixture_.server.emit("call:ended", Json::array({Json{{"call_id", "c1"}}}));
  ASSERT_TRUE(qv::test::waitUntil([&] { settle(); return byName("Cho vào") == nullptr; }, 20000));
  EXPECT_EQ(byText("+2 người khác đang chờ"), nullptr);
}

TEST_F(CallPanelTest, WithoutTheMediaEngineThePickerShowsItsListErrorAndTryingAgainAsksAgain) {
  // No media engine answers here: every list fails.
  std::optional<std::optional<CaptureSource>> picked;
  // The outer optional tells whether the picker has answered, the inner one whether a source was
  // chosen.
  pickScreenShareSource(window(), [&](std::optional<CaptureSource> s) { picked = std::move(s); });
  ASSERT_TRUE(qv::test::waitUntil([&] { return byTextAnywhere("Không lấy được danh sách màn hình") != nullptr; }));
  EXPECT_NE(byTextAnywhere("Thử lại sau giây lát."), nullptr);
  Gtk::Widget* retry = byTextAnywhere("Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(qv::test::click(*retry));
  ASSERT_TRUE(qv::test::waitUntil([&] { return byTextAnywhere("Không lấy được danh sách màn hình") != nullptr; }));
  Gtk::Widget* cancel = byTextAnywhere("Huỷ");
  ASSERT_NE(cancel, nullptr);
  ASSERT_TRUE(qv::test::click(*cancel));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picked.has_value(); }));
  // Cancelling does answer, but with no source, which differs from never calling back.
  EXPECT_FALSE(picked->has_value());
}

TEST_F(CallPanelTest, TheBlackScreenHintShowsOnlyWhenTheCaptureWasRefused) {
  for (const bool refused : {false, true}) {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
    box->pack_start(*Gtk::make_managed<ScreenShareView>(0, "Bạn đang trình bày — mọi người đang thấy màn hình này",
                                                        false, refused),
                    true, true);
    box->set_size_request(400, 520);
    // A GTK window holds a single child, so the earlier content, in the second round the first
    // round's box, must leave before the next is shown.
    window().remove();  // in place of the call's layers
    show(*box);
    settle();
    EXPECT_NE(byText("Bạn đang trình bày — mọi người đang thấy màn hình này"), nullptr) << refused;
    // Comparing presence with the flag checks both directions: the hint must show when refused and
    // must be absent otherwise.
    EXPECT_EQ(byText("Mọi người đang thấy màn hình đen") != nullptr, refused);
    EXPECT_EQ(byText("Mở Cài đặt") != nullptr, refused);
  }
}

}  // namespace
}  // namespace qv::calls
