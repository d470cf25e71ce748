// The call-centre section in a real window over a real account against the scripted server: the
// spinner and notices, the layout by width, the agent's status menu, today's figures, the dial
// pad with its search and lookup, the history panel's tabs and filters, the rows, call-backs
// and a number's customer panel, with the pointer and keys.
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>

#include <cmath>
#include <gtkmm/menu.h>

#include "app/calls/center/calls_center_call_mode.h"
#include "app/calls/center/calls_center_controller.h"
#include "app/calls/center/calls_center_history_loaders.h"
#include "app/calls/center/calls_center_state.h"
#include "app/calls/center/calls_center_ui_agent_status.h"
#include "app/calls/center/calls_center_ui_dial_pad.h"
#include "app/calls/center/calls_center_ui_screen.h"
#include "app/core/core_calendar.h"
#include "app/core/core_clock_text.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_palette.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "engine/toolkit/toolkit_crossfade.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/calls/center/calls_center_find_named.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::calls {
namespace {

using test::collectNamed;
using test::findNamed;

// All the call-centre actions go to this one path and are told apart by the "action" in the body,
// so both rule() and sent() match on the two together.
constexpr const char* kModule = "/api/v1/app/api-callcenter";

// The envelope of a successful answer; a test that needs a refusal writes its own with "status":
// "error".
Json answered(Json data) { return Json{{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// The permissions go in as given, so a key a test leaves out is missing from the answer and not
// false. Of the two phones one has a blank name.
Json bootstrap(Json permissions, Json extra = Json::object()) {
  Json data{{"config", {{"enabled", true}}},
            {"permissions", std::move(permissions)},
            {"agent_status", "available"},
            {"stats_today", {{"total", 12}, {"answered", 9}, {"missed", 3}, {"avg_talk_sec", 75}}},
            {"dispositions", Json::array({{{"id", "callback"}, {"name", "Hẹn gọi lại"}}})},
            {"phone_bridge", {{"android_devices", Json::array({{{"name", "A"}}, {{"name", " "}}})}}}};
  for (auto& [key, value] : extra.items()) data[key] = value;
  return answered(std::move(data));
}

// times is written only when it is above 0. Tests pass 1 when a later request for the same action
// has to get a different answer from the first.
Json rule(const char* action, Json body, int status = 200, int times = 0) {
  Json made{{"path", kModule}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (times > 0) made["times"] = times;
  return made;
}

// The widget's top-left corner on the screen.
Gdk::Point onScreen(Gtk::Widget& widget) {
  Gtk::Widget* top = widget.get_toplevel();
  int x = 0, y = 0, originX = 0, originY = 0;
  // {-1, -1} stands for a widget that has no window yet. A menu's toplevel is its own popup
  // window, so going through the toplevel's origin puts the chip, the menu and the main window
  // into the same screen coordinates.
  if (top == nullptr || !top->get_window() || !widget.translate_coordinates(*top, 0, 0, x, y)) return {-1, -1};
  top->get_window()->get_origin(originX, originY);
  return {originX + x, originY + y};
}

// How far the label's text colour has gone from one colour to another: 0 at from, 1 at to, read
// on the channel where the two differ most.
double colourShare(Gtk::Widget* widget, const ui::AppColor& from, const ui::AppColor& to) {
  // Gives -1 for a widget that is missing or no label, and for a label without a foreground
  // colour, so such a case fails the comparisons instead of looking like a share of 0.
  auto* label = dynamic_cast<Gtk::Label*>(widget);
  PangoAttrList* list = label ? gtk_label_get_attributes(label->gobj()) : nullptr;
  if (list == nullptr) return -1;
  // The iterator starts at the text's first range, so the colour read is the one the label begins
  // with. The attribute belongs to the list; only the iterator has to be freed.
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  auto* colour = reinterpret_cast<PangoAttrColor*>(pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND));
  // Pango's channels run from 0 to 65535, the palette's from 0 to 1.
  const double shown[] = {colour ? colour->color.red / 65535.0 : -1, colour ? colour->color.green / 65535.0 : -1,
                          colour ? colour->color.blue / 65535.0 : -1};
  pango_attr_iterator_destroy(it);
  if (colour == nullptr) return -1;
  const double a[] = {from.r, from.g, from.b}, b[] = {to.r, to.g, to.b};
  // The two colours must differ in at least one channel, as that difference is the divisor below.
  // Taking the widest one keeps rounding small: from 0.5 to 0.9 with 0.6 shown gives 0.1 / 0.4 =
  // 0.25.
  int widest = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::abs(b[i] - a[i]) > std::abs(b[widest] - a[widest])) widest = i;
  }
  return (shown[widest] - a[widest]) / (b[widest] - a[widest]);
}

// Every label's text at or below root, in order.
void collectTexts(Gtk::Widget* root, std::vector<std::string>& out) {
  // A hidden widget ends the walk for everything below it, so texts that are built but not shown
  // are left out.
  if (root == nullptr || !root->get_visible()) return;
  if (auto* label = dynamic_cast<Gtk::Label*>(root)) out.push_back(label->get_text());
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    for (Gtk::Widget* child : container->get_children()) collectTexts(child, out);
  }
}

// The tests share one path: open() scripts the server and shows the section, named() and its
// relatives look into the widget tree, sent() looks at what reached the server, and scope() reads
// or sets the state behind both.
class CallCenterScreenTest : public shell::test::ThemedWindowTest {
 protected:
  CallCenterScreenTest() : shell::test::ThemedWindowTest(1320, 860) {}

  // permissions: the bootstrap's; none keeps the fixture's answer.
  void open(std::optional<Json> permissions = Json{{"module", true}, {"can_receive", true}, {"schedule", true}},
            Json extraRules = Json::array()) {
    // The rules are in place before the session opens and the screen is made, so the very first
    // bootstrap already meets them.
    Json rules = Json::array();
    if (permissions) rules.push_back(rule("bootstrap", bootstrap(*permissions)));
    for (const Json& extra : extraRules) rules.push_back(extra);
    fixture_.server.script(rules);
    // A failed ASSERT leaves only this helper, not the test that called it, which is why the tests
    // wait for a widget of their own after open().
    ASSERT_TRUE(fixture_.openSession());
    screen_ = Gtk::make_managed<CallCenterScreen>();
    // Set before the section enters the window, since its build needs the account's state.
    screen_->setScope(fixture_.scope.get());
    // Message bars show in the host around the section, as in the shell.
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    host->add(*screen_);
    show(*host);
    settle();
  }

  // A copy as of this call. Tests change one field by setting state().copyWith(...) back, which
  // keeps the rest of what the server had sent.
  CallCenterState state() { return fixture_.scope->read(callCenterProvider); }
  Scope& scope() { return *fixture_.scope; }
  // Views first, then the loop: the rebuild makes the widgets, and the idle wait lets GTK lay them
  // out and deliver what is queued.
  void settle() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Settles before it searches, so a pending rebuild cannot replace the widget just found. For the
  // same reason a pointer is best asked for again after a change of state.
  Gtk::Widget* named(const std::string& name) {
    settle();
    return findNamed(&window(), name);
  }
  bool waitNamed(const std::string& name) {
    return qv::test::waitUntil([&] { return named(name) != nullptr; }, 20000);
  }
  std::string textOf(const std::string& name) {
    auto* label = dynamic_cast<Gtk::Label*>(named(name));
    // "(none)" keeps a missing label apart from an empty one, which the average below 1 second
    // needs.
    return label ? std::string(label->get_text()) : "(none)";
  }
  // Joins the label texts of all the widgets with this name, in tree order. One widget may give
  // several: the customer's figures come as eight texts, a value and its caption in turn.
  std::vector<std::string> textsOf(const std::string& name) {
    std::vector<Gtk::Widget*> found;
    collectNamed(&window(), name, found);
    std::vector<std::string> texts;
    for (Gtk::Widget* widget : found) collectTexts(widget, texts);
    return texts;
  }
  bool shows(const std::string& text) {
    return qv::test::waitUntil([&] {
      settle();
      return qv::test::findByText(&window(), text) != nullptr;
    }, 20000);
  }
  void clickName(const std::string& name) {
    ASSERT_TRUE(waitNamed(name)) << name;
    // Looked up again after the wait, since the wait only tells that the name was there.
    Gtk::Widget* widget = named(name);
    ASSERT_TRUE(qv::test::click(*widget)) << name;
    settle();
  }
  std::vector<Json> sent(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& r : fixture_.server.requests()) {
      // The path is tested first, so the body is read only for requests to this module.
      if (r.value("path", "") != kModule || r["body"].value("action", "") != action) continue;
      Json body = r["body"];
      // Both keys are taken out of the copy, so a test can compare the whole remaining body and
      // would notice a field too many.
      body.erase("action");
      body.erase("tokenLoginApp");
      bodies.push_back(body);
    }
    return bodies;
  }
  // The count covers the whole test and is a lower limit. To wait for one more request, a test
  // takes the size beforehand and asks for that plus one.
  bool waitSent(const std::string& action, std::size_t count) {
    return qv::test::waitUntil([&] { return sent(action).size() >= count; }, 20000);
  }
  void resizeTo(int width) {
    window().resize(width, 860);
    // GTK resizes a window in its own time, so the width is waited for on the section itself,
    // whose width picks the layout.
    ASSERT_TRUE(qv::test::waitUntil([&] {
      settle();
      return screen_->get_allocated_width() == width;
    }, 10000));
    settle();
  }
  // A widget of the status menu while it is open.
  Gtk::Widget* menuNamed(const std::string& name) {
    // An open menu sits in a popup window of its own and not below window(), so named() cannot
    // reach its items. Null both when the menu is closed and when it has no such item.
    auto* status = dynamic_cast<AgentStatusMenu*>(named("agent-status"));
    return status && status->menu() ? findNamed(status->menu(), name) : nullptr;
  }
  void clickMenu(const std::string& name) {
    ASSERT_TRUE(qv::test::waitUntil([&] { return menuNamed(name) != nullptr; }, 20000)) << name;
    ASSERT_TRUE(qv::test::click(*menuNamed(name))) << name;
    settle();
  }
  // Null while the pad is not on screen; the tests wait for "dial-pad-input" before they use it.
  Gtk::Entry* input() { return dynamic_cast<Gtk::Entry*>(named("dial-pad-input")); }

  shell::test::ShellFixture fixture_;
  CallCenterScreen* screen_ = nullptr;
};

TEST_F(CallCenterScreenTest, AFailedBootstrapOffersARetryAndAMissingModuleSaysSo) {
  // No limit on the times, so the bootstrap goes on failing until the test scripts a new answer,
  // even if it is asked for more than once.
  open(std::nullopt, Json::array({rule("bootstrap", answered(Json::object()), 500)}));
  ASSERT_TRUE(shows("Chưa kết nối được tổng đài"));
  const std::size_t before = sent("bootstrap").size();
  // The retry succeeds, but these permissions have no "module": the failure page gives way to the
  // notice about the missing right, and the side column must still not be there.
  fixture_.server.script(Json::array({rule("bootstrap", bootstrap(Json{{"can_receive", true}}))}));
  Gtk::Widget* retry = qv::test::findByText(&window(), "Thử lại");
  ASSERT_NE(retry, nullptr);
  ASSERT_TRUE(qv::test::click(*retry));
  ASSERT_TRUE(waitSent("bootstrap", before + 1));
  EXPECT_TRUE(shows("Tài khoản chưa được cấp quyền tổng đài"));
  EXPECT_EQ(named("call-center-side"), nullptr);
}

TEST_F(CallCenterScreenTest, TheSideColumnIs340From1100And300BelowAndTabsBelow820) {
  open();
  ASSERT_TRUE(waitNamed("call-center-side"));
  struct Case {
    int width;
    int side;  // 0: the tabs
  };
  // The two sides of either limit: 1100 is the first width with 340, 820 the last one with a side
  // column at all.
  const Case cases[] = {{1100, 340}, {1099, 300}, {820, 300}, {819, 0}};
  for (const Case& c : cases) {
    resizeTo(c.width);
    if (c.side == 0) {
      EXPECT_EQ(named("call-center-side"), nullptr) << c.width;
      ASSERT_NE(named("call-center-tabs"), nullptr) << c.width;
      EXPECT_TRUE(shows("Bàn phím"));
      EXPECT_TRUE(shows("Lịch sử & gọi lại"));
    } else {
      ASSERT_NE(named("call-center-side"), nullptr) << c.width;
      EXPECT_EQ(named("call-center-side")->get_allocated_width(), c.side) << c.width;
    }
  }
  // The window is still 819 wide from the last case, so the tabs are there to be tapped; the index
  // counts from 0.
  clickName("call-center-tab-1");
  EXPECT_EQ(scope().read(callCenterTabProvider), 1);
  EXPECT_NE(named("call-history-panel"), nullptr);
}

TEST_F(CallCenterScreenTest, TodaysFiguresAndTheirAverage) {
  open();
  ASSERT_TRUE(waitNamed("today-stats-card"));
  EXPECT_EQ(textOf("today-value-total"), "12");
  EXPECT_EQ(textOf("today-value-answered"), "9");
  EXPECT_EQ(textOf("today-value-missed"), "3");
  // 75 seconds are 1 minute 15.
  EXPECT_EQ(textOf("today-value-average"), "1p 15s");
  struct Case {
    double average;
    const char* shown;
  };
  // An average above 0 that comes to no whole second gives an empty text, while 0 itself gives the
  // dash for "no figure".
  for (const Case& c : {Case{0.4, ""}, Case{0, "—"}}) {
    // statsToday is replaced whole and not merged, so the 12 calls of the bootstrap are gone and
    // the total falls back to 0.
    scope().set(callCenterProvider, state().copyWith({.statsToday = Json{{"avg_talk_sec", c.average}}}));
    EXPECT_EQ(textOf("today-value-average"), c.shown) << c.average;
    EXPECT_EQ(textOf("today-value-total"), "0");
  }
}

TEST_F(CallCenterScreenTest, TheStatusMenuGreysReadyWithoutReceivingAndABreakShowsAtOnce) {
  open(Json{{"module", true}, {"can_receive", false}},
       Json::array({rule("set_status", answered(Json{{"status", "break"}}), 200, 1)}));
  clickName("agent-status-chip");
  ASSERT_TRUE(qv::test::waitUntil([&] { return menuNamed("agent-status-available") != nullptr; }, 20000));
  // The item stays in the menu, greyed, and its second line gives the reason instead of the usual
  // description.
  EXPECT_FALSE(menuNamed("agent-status-available")->get_sensitive());
  auto* line = dynamic_cast<Gtk::Label*>(menuNamed("agent-status-line-available"));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(std::string(line->get_text()), "Cần loại tài khoản \"NV tổng đài\"");
  EXPECT_TRUE(menuNamed("agent-status-break")->get_sensitive());
  clickMenu("agent-status-break");
  // Read before the request is waited for, as the label changes with the tap and not with the
  // server's answer.
  EXPECT_EQ(textOf("agent-status-label"), "Tạm nghỉ");
  ASSERT_TRUE(waitSent("set_status", 1));
  // The outer parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(sent("set_status").back(), (Json{{"status", "break"}, {"device", "app"}}));

  // A refused change brings the old status back.
  fixture_.server.script(Json::array({rule("set_status", answered(Json::object()), 500)}));
  clickName("agent-status-chip");
  clickMenu("agent-status-offline");
  ASSERT_TRUE(waitSent("set_status", 2));
  // waitSent() only tells that the request has arrived, so the return of the old status is waited
  // for, in the label and in the state behind it.
  EXPECT_TRUE(qv::test::waitUntil([&] { return textOf("agent-status-label") == "Tạm nghỉ" && state().agentStatus == "break"; }, 20000));
  EXPECT_TRUE(shows("Máy chủ tổng đài đang lỗi (500). Thử lại sau ít phút."));

}

TEST_F(CallCenterScreenTest, TheStatusMenuOpens120PxLeftOfItsChipAnd6PxBelowItInsideTheWindow) {
  open();
  // The three widths cover both side columns and the tabs, so the chip stands at different places
  // in the window.
  for (int width : {1320, 900, 600}) {
    resizeTo(width);
    clickName("agent-status-chip");
    ASSERT_TRUE(qv::test::waitUntil([&] { return menuNamed("agent-status-break") != nullptr; }, 20000)) << width;
    auto* status = dynamic_cast<AgentStatusMenu*>(named("agent-status"));
    Gtk::Widget* chip = named("agent-status-chip");
    ASSERT_NE(chip, nullptr);
    const Gdk::Point at = onScreen(*chip);
    // A chip at (1000, 40) that is 32 high wants its menu at (880, 78): 1000 − 120, and 40 + 32 +
    // 6.
    const Gdk::Point wanted(at.get_x() - 120, at.get_y() + chip->get_allocated_height() + 6);
    // The popup window is moved there after it is mapped.
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settle();
      Gtk::Menu* menu = status->menu();
      return menu && onScreen(*menu).get_x() == wanted.get_x() && onScreen(*menu).get_y() == wanted.get_y();
    }, 5000)) << width << ": at " << onScreen(*status->menu()).get_x() << "," << onScreen(*status->menu()).get_y()
                     << ", wanted " << wanted.get_x() << "," << wanted.get_y();
    const Gdk::Point inWindow = onScreen(window());
    Gtk::Menu* menu = status->menu();
    // The menu opens to the left of the chip, so the left edge matters as much as the right one:
    // at no width may it stick out of the window.
    EXPECT_GE(onScreen(*menu).get_x(), inWindow.get_x()) << width;
    EXPECT_LE(onScreen(*menu).get_x() + menu->get_allocated_width(), inWindow.get_x() + window().get_allocated_width())
        << width;
    EXPECT_GE(menu->get_allocated_width(), 210) << width;
    // A second tap on the chip closes the menu, and it stays closed.
    ASSERT_TRUE(qv::test::click(*chip)) << width;
    settle();
    EXPECT_TRUE(qv::test::waitUntil([&] { return status->menu() == nullptr; }, 5000)) << width;
    settle();
    // Looked at again after another round of events, since the click that closes the menu could
    // also open it anew.
    EXPECT_EQ(status->menu(), nullptr) << width;
  }
}

TEST_F(CallCenterScreenTest, WhileRingingTheChipHasNoArrowAndDoesNotOpen) {
  open();
  ASSERT_TRUE(waitNamed("agent-status-chip"));
  // The arrow is there first, so that its absence below is known to come from the ringing.
  EXPECT_NE(named("agent-status-arrow"), nullptr);
  scope().set(callCenterProvider, state().copyWith({.agentStatus = std::string("ringing")}));
  EXPECT_EQ(textOf("agent-status-label"), "Đang đổ chuông");
  EXPECT_EQ(named("agent-status-arrow"), nullptr);
  Gtk::Widget* chip = named("agent-status-chip");
  // The result of the click is not asked for: what counts is that no menu follows.
  qv::test::click(*chip);
  settle();
  EXPECT_EQ(menuNamed("agent-status-available"), nullptr);
}

TEST_F(CallCenterScreenTest, TheHistoryGroupsByDayAndARowTapFillsThePad) {
  const std::int64_t now = nowMillis();
  // Local wall-clock text without a zone, in the form the scripted rows carry their times.
  const auto local = [](std::int64_t ms) { return core::localTimeText(ms, "%Y-%m-%dT%H:%M:%S"); };
  const core::TimeZone zone = core::TimeZone::local();
  const core::CalendarDate today = zone.dateOf(now);
  // The first call is at 00:01 today and the second at 23:59 yesterday, two minutes apart.
  // Grouping by calendar day gives two headers; grouping by elapsed time would put them together.
  const Json calls = Json::array({
      {{"call_id", "1"}, {"phone", "0901234567"}, {"customer", {{"name", "An"}}}, {"direction", "inbound"},
       {"started_at", local(zone.epochMillisOf({today, {0, 1}}))}},
      {{"call_id", "2"}, {"direction", "outbound"},
       {"started_at", local(zone.epochMillisOf({core::addDays(today, -1), {23, 59}}))}},
  });
  open(Json{{"module", true}}, Json::array({rule("history", answered(Json{{"calls", calls}}))}));
  ASSERT_TRUE(waitNamed("call-log-row"));
  EXPECT_EQ(textsOf("call-day-header"), (std::vector<std::string>{"Hôm nay", "Hôm qua"}));
  std::vector<Gtk::Widget*> rows;
  collectNamed(&window(), "call-log-row", rows);
  ASSERT_EQ(rows.size(), 2u);
  // The second call has neither a customer nor a phone, so it shows the text for an unknown
  // number, and with nothing to dial its call-back button is off.
  EXPECT_EQ(textsOf("call-log-title"), (std::vector<std::string>{"An", "Không rõ số"}));
  std::vector<Gtk::Widget*> callBacks;
  collectNamed(&window(), "call-log-call-back", callBacks);
  ASSERT_EQ(callBacks.size(), 2u);
  EXPECT_TRUE(callBacks[0]->get_sensitive());
  EXPECT_FALSE(callBacks[1]->get_sensitive());
  ASSERT_TRUE(qv::test::click(*rows[0]));
  settle();
  // One tap sets two things: the number in the pad, and the selected phone that opens the customer
  // panel.
  EXPECT_EQ(scope().read(dialPadNumberProvider), "0901234567");
  EXPECT_EQ(scope().read(selectedCallPhoneProvider), std::optional<std::string>("0901234567"));
  ASSERT_NE(input(), nullptr);
  EXPECT_EQ(std::string(input()->get_text()), "0901234567");
  EXPECT_TRUE(waitNamed("customer-call-panel"));
}

TEST_F(CallCenterScreenTest, TheChipsAndTheScopeToggleAskForTheirHistory) {
  open(Json{{"module", true}, {"history_all", true}});
  ASSERT_TRUE(waitSent("history", 1));
  struct Case {
    const char* widget;
    Json sent;
  };
  // The cases run in this order on one screen and build on each other. "Missed" is sent as a
  // status, and choosing "inbound" drops it again for a direction; the scope change then keeps
  // that direction.
  const Case cases[] = {
      {"history-direction-missed", Json{{"per_page", 80}, {"scope", "mine"}, {"status", "missed"}}},
      {"history-direction-inbound", Json{{"per_page", 80}, {"scope", "mine"}, {"direction", "inbound"}}},
      {"pill-all", Json{{"per_page", 80}, {"scope", "all"}, {"direction", "inbound"}}},
  };
  for (const Case& c : cases) {
    // Counted afresh for each case, as the former cases have sent requests of their own.
    const std::size_t before = sent("history").size();
    clickName(c.widget);
    ASSERT_TRUE(waitSent("history", before + 1)) << c.widget;
    EXPECT_EQ(sent("history").back(), c.sent) << c.widget;
  }
}

TEST_F(CallCenterScreenTest, WithoutScheduleAStoredThirdTabShowsTheHistoryAndReloadAsksAllThreeLists) {
  open(Json{{"module", true}});
  // Tab 2 is the appointments, which these permissions do not allow, so the history is shown in
  // its place.
  scope().set(callHistoryTabProvider, 2);
  ASSERT_TRUE(waitNamed("call-history-list"));
  EXPECT_EQ(named("history-tab-2"), nullptr);
  // With the permission back, the stored tab is the appointments again.
  scope().set(callCenterProvider, state().copyWith({.permissions = Json{{"module", true}, {"schedule", true}}}));
  ASSERT_TRUE(waitNamed("history-tab-2"));
  EXPECT_EQ(named("call-history-list"), nullptr);
  clickName("history-tab-0");
  ASSERT_TRUE(waitNamed("call-history-list"));
  // Taken just before the tap: the lists have been asked for while opening, and the reload has to
  // add one request to each of the three, not only to the list on view.
  const std::size_t history = sent("history").size();
  const std::size_t callbacks = sent("callbacks").size();
  const std::size_t appointments = sent("appointments").size();
  clickName("history-reload");
  EXPECT_TRUE(waitSent("history", history + 1));
  EXPECT_TRUE(waitSent("callbacks", callbacks + 1));
  EXPECT_TRUE(waitSent("appointments", appointments + 1));
}

TEST_F(CallCenterScreenTest, TheBadgesCountCallBacksAndOverduePlusTodaysAppointments) {
  open(Json{{"module", true}, {"schedule", true}},
       Json::array({rule("appointments", answered(Json{{"items", Json::array()}, {"stats", {{"overdue", 3}, {"today", 2}}}}))}));
  // 3 overdue + 2 today = 5.
  ASSERT_TRUE(qv::test::waitUntil([&] { return textOf("history-tab-2-badge-count") == "5"; }, 20000));
  // No rule is given for the call-backs here, so the 2 comes from the fixture's own answer.
  EXPECT_TRUE(qv::test::waitUntil([&] { return textOf("history-tab-1-badge-count") == "2"; }, 20000));
}

TEST_F(CallCenterScreenTest, CallBacksShowTheirDueAndMarkingDoneSendsTheIdAndReloads) {
  const std::int64_t now = nowMillis();
  const auto local = [](std::int64_t ms) { return core::localTimeText(ms, "%Y-%m-%dT%H:%M:%S"); };
  // One call-back a minute overdue and one an hour ahead, so only the first gets the overdue
  // label. The second has no customer and is titled by its phone.
  const Json callbacks = Json::array({{{"id", 71}, {"phone", "0912"}, {"customer", {{"name", "Bình"}}}, {"due_at", local(now - 60'000)}},
                                      {{"id", 72}, {"phone", "0977"}, {"due_at", local(now + 3'600'000)}}});
  open(Json{{"module", true}}, Json::array({rule("callbacks", answered(Json{{"callbacks", callbacks}}))}));
  scope().set(callHistoryTabProvider, 1);
  ASSERT_TRUE(waitNamed("callback-card"));
  ASSERT_NE(named("callback-due-overdue"), nullptr);
  EXPECT_EQ(textsOf("callback-due-overdue").front(), "Quá hạn · " + core::localTimeText(now - 60'000, "%H:%M %d/%m"));
  EXPECT_EQ(textsOf("callback-title"), (std::vector<std::string>{"Bình", "0977"}));
  const std::size_t before = sent("callbacks").size();
  // The click goes to the first widget with this name, the card of call-back 71, whose id has to
  // be the one sent.
  clickName("callback-done");
  ASSERT_TRUE(waitSent("callback_done", 1));
  EXPECT_EQ(sent("callback_done").front(), (Json{{"id", 71}}));
  // The list is asked for again after the mark, so the rows follow the server and are not just
  // removed on the spot.
  EXPECT_TRUE(waitSent("callbacks", before + 1));
  clickName("callback-view");
  EXPECT_EQ(scope().read(selectedCallPhoneProvider), std::optional<std::string>("0912"));
}

TEST_F(CallCenterScreenTest, AFailedCallBackLoadIsToldAndAFailedDoneKeepsTheRow) {
  // The failure is given once, so the reload further down gets the fixture's call-backs.
  open(Json{{"module", true}}, Json::array({rule("callbacks", answered(Json::object()), 500, 1)}));
  scope().set(callHistoryTabProvider, 1);
  ASSERT_TRUE(qv::test::waitUntil([&] {
    // Only the start is compared, since the failure's own text follows it.
    return textOf("call-list-message").rfind("Không tải được lịch gọi lại: ", 0) == 0;
  }, 20000)) << textOf("call-list-message");
  // The HTTP status is 200 and only the envelope says "error", so the refusal has to be read from
  // the body, and its message is what the user sees.
  fixture_.server.script(Json::array({rule("callback_done", Json{{"status", "error"}, {"message", "Đã có người xử lý"}}, 200)}));
  clickName("history-reload");
  ASSERT_TRUE(waitNamed("callback-card"));
  clickName("callback-done");
  ASSERT_TRUE(shows("Đã có người xử lý"));
  EXPECT_NE(named("callback-card"), nullptr);
}

TEST_F(CallCenterScreenTest, AnUnknownNumbersPanelAndAKnownCustomersValue) {
  open(Json{{"module", true}},
       Json::array({rule("crm_lookup", answered(Json{{"found", false}, {"calls", Json::array({{{"direction", "inbound"}}})}}), 200, 1)}));
  scope().set(selectedCallPhoneProvider, std::optional<std::string>("0977111222"));
  ASSERT_TRUE(waitNamed("customer-summary"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return textOf("customer-title") == "Số mới"; }, 20000));
  EXPECT_EQ(textOf("customer-subtitle"), "0977111222 · Chưa có trong hệ thống");
  std::vector<std::string> figures = textsOf("customer-figures");
  EXPECT_EQ(figures, (std::vector<std::string>{"0", "Đơn hàng", "—", "Giá trị", "1", "Cuộc gọi", "—", "Gọi gần nhất"}));
  EXPECT_EQ(named("customer-info"), nullptr);
  // The unknown answer was good for one request, so the reload gets the fixture's known customer
  // for the same number.
  const std::size_t before = sent("crm_lookup").size();
  clickName("customer-reload");
  ASSERT_TRUE(waitSent("crm_lookup", before + 1));
  EXPECT_EQ(sent("crm_lookup").back(), (Json{{"phone", "0977111222"}}));
  ASSERT_TRUE(qv::test::waitUntil([&] { return textOf("customer-title") == "Trần Văn Bình"; }, 20000));
  // Index 2 is the order value: the texts run value, caption, value, caption, and the order count
  // comes first.
  EXPECT_EQ(textsOf("customer-figures")[2], "1.250.000 ₫");
  EXPECT_TRUE(named("customer-call")->get_sensitive());
  CallCenterCall call;
  call.callId = "9";
  call.phase = CallPhase::inCall;
  // A call in progress turns the panel's call button off without a new lookup.
  scope().set(callCenterProvider, state().copyWith({.currentCall = call}));
  EXPECT_FALSE(named("customer-call")->get_sensitive());
  clickName("customer-back");
  EXPECT_EQ(scope().read(selectedCallPhoneProvider), std::nullopt);
}

// The section's pictures on the fixtures: wide and narrow, and a known number's panel, in both themes.
TEST_F(CallCenterScreenTest, Pictures) {
  open(Json{{"module", true}, {"can_receive", true}, {"schedule", true}, {"history_all", true}});
  ASSERT_TRUE(waitNamed("call-log-row"));
  const auto picture = [&](const std::string& name) {
    settle();
    // The detail side fades from one page to the next, and a picture taken midway would show both.
    // In a layout without it the wait is skipped.
    auto* detail = dynamic_cast<CrossFade*>(named("call-center-detail"));
    if (detail) {
      ASSERT_TRUE(qv::test::waitUntil([&] { return !detail->get_transition_running(); }, 5000));
    }
    // The window has to have drawn the last change before its pixels are saved.
    qv::test::waitForFrame(window());
    qv::test::saveScreenshot(window(), qv::test::screenshotPath(name));
  };
  picture("callcenter-light");
  ui::installAppTheme(ui::Brightness::dark);
  picture("callcenter-dark");
  // Back to light, since the narrow picture that follows is a light one.
  ui::installAppTheme(ui::Brightness::light);
  // 700 is below the 820 limit, so the history has to be opened through its tab before its rows
  // are there.
  resizeTo(700);
  clickName("call-center-tab-1");
  ASSERT_TRUE(waitNamed("call-log-row"));
  picture("callcenter-narrow-light");
  resizeTo(1320);
  scope().set(selectedCallPhoneProvider, std::optional<std::string>("0912345678"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return textOf("customer-title") == "Trần Văn Bình"; }, 20000));
  picture("customer-panel-light");
  ui::installAppTheme(ui::Brightness::dark);
  picture("customer-panel-dark");
}

// The pad's pause before it opens a number's panel runs on a manual clock, installed before the account opens.
class DialPadTest : public CallCenterScreenTest {
 protected:
  // Declared before scoped_, which refers to it: members are built in this order and destroyed in
  // reverse, so the clock outlives its installation.
  server::test::SharedManualClock clock_{1'790'000'000'000};
  ScopedClock scoped_{clock_};
};

TEST_F(DialPadTest, ANineDigitNumberOpensItsPanel450MsAfterTheLastKey) {
  open();
  ASSERT_TRUE(waitNamed("dial-pad-input"));
  // The spaces are typed on purpose: the pad keeps the text as typed, while the limit of nine
  // counts digits only and the selected phone is 090123456.
  ASSERT_TRUE(qv::test::typeText(*input(), "0901 234 56"));
  settle();
  EXPECT_EQ(scope().read(dialPadNumberProvider), "0901 234 56");
  // 449 and then 1: the panel may not open a millisecond before the 450 are up.
  clock_.advance(449);
  settle();
  EXPECT_EQ(scope().read(selectedCallPhoneProvider), std::nullopt);
  clock_.advance(1);
  settle();
  EXPECT_EQ(scope().read(selectedCallPhoneProvider), std::optional<std::string>("090123456"));
  EXPECT_TRUE(waitNamed("customer-call-panel"));
}

TEST_F(DialPadTest, OneLetterSearchesNothingTwoSearchOnceAndAPickedContactFillsItsPhone) {
  open();
  ASSERT_TRUE(waitNamed("dial-pad-input"));
  ASSERT_TRUE(qv::test::typeText(*input(), "A"));
  settle();
  // 300 is longer than the search's own pause of 250, so it is the single letter that stops the
  // search and not the time.
  clock_.advance(300);
  settle();
  EXPECT_TRUE(sent("search_contacts").empty());
  ASSERT_TRUE(qv::test::typeText(*input(), "n"));
  settle();
  // The pause runs from the second letter: nothing is sent after 249 ms, and the last one sends
  // the search.
  clock_.advance(249);
  settle();
  EXPECT_TRUE(sent("search_contacts").empty());
  clock_.advance(1);
  ASSERT_TRUE(waitSent("search_contacts", 1));
  // The whole list is compared, so a search for "A" alone would show up as an extra entry.
  EXPECT_EQ(sent("search_contacts"), (std::vector<Json>{Json{{"q", "An"}}}));
  ASSERT_TRUE(waitNamed("dial-pad-suggestion"));
  // The suggestions' box grows over 160 ms of the test clock.
  clock_.advance(200);
  settle();
  std::vector<Gtk::Widget*> rows;
  collectNamed(&window(), "dial-pad-suggestion", rows);
  EXPECT_EQ(rows.size(), 4u);
  ASSERT_TRUE(qv::test::click(*rows[0]));
  settle();
  // The contact's phone replaces the typed "An" and is not added to it.
  EXPECT_EQ(std::string(input()->get_text()), "0901234567");
  auto* pad = dynamic_cast<DialPad*>(named("dial-pad"));
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->chosenName(), std::optional<std::string>("Nguyễn Thị An"));
  // The key adds its digit at the end, which makes another number than the contact's, so the name
  // must not go along with it.
  clickName("dial-key-5");
  EXPECT_EQ(std::string(input()->get_text()), "09012345675");
  EXPECT_EQ(pad->chosenName(), std::nullopt) << "a key tap forgets the picked name";
  // Enter dials the typed text, now without the picked name.
  ASSERT_TRUE(qv::test::pressKey(*input(), GDK_KEY_Return));
  ASSERT_TRUE(waitSent("dial", 1));
  EXPECT_EQ(sent("dial").front().value("phone", ""), "09012345675");
}

TEST_F(DialPadTest, AChosenModeRaisesItsOptionOver150Ms) {
  open();
  ASSERT_TRUE(waitNamed("call-mode-pc"));
  const ui::AppPalette& palette = ui::AppPalette::of(*named("call-mode-pc"));
  // Measured between the palette's own colours, so the test holds for whatever values the theme
  // gives them. The glyph goes from muted to accent, the label from muted to the text colour.
  const auto glyphShare = [&](const char* mode) {
    return colourShare(named(std::string("call-mode-glyph-") + mode), palette.muted, palette.accent);
  };
  const auto labelShare = [&](const char* mode) {
    return colourShare(named(std::string("call-mode-label-") + mode), palette.muted, palette.text);
  };
  // "trunk" is the mode chosen at the start and "pc" is not, which gives the two ends of the
  // scale.
  EXPECT_NEAR(glyphShare("trunk"), 1, 0.01);
  EXPECT_NEAR(glyphShare("pc"), 0, 0.01);
  clickName("call-mode-pc");
  EXPECT_EQ(scope().read(callModeProvider), "pc");
  EXPECT_NEAR(glyphShare("pc"), 0, 0.01) << "the look does not jump";
  // Half of the 150 ms: the new mode is on its way up and the old one on its way down. The limits
  // are wide because the curve between the ends is not what is tested.
  clock_.advance(75);
  settle();
  for (const char* mode : {"pc", "trunk"}) {
    EXPECT_GT(glyphShare(mode), 0.05) << mode;
    EXPECT_LT(glyphShare(mode), 0.95) << mode;
    EXPECT_GT(labelShare(mode), 0.05) << mode;
    EXPECT_LT(labelShare(mode), 0.95) << mode;
  }
  // "android" takes no part in the change, so it must lie behind "pc" midway and still be at 0 in
  // the end.
  EXPECT_GT(glyphShare("pc"), glyphShare("android"));
  clock_.advance(75);
  settle();
  EXPECT_NEAR(glyphShare("pc"), 1, 0.01);
  EXPECT_NEAR(labelShare("pc"), 1, 0.01);
  EXPECT_NEAR(glyphShare("trunk"), 0, 0.01);
  EXPECT_NEAR(labelShare("trunk"), 0, 0.01);
  EXPECT_NEAR(glyphShare("android"), 0, 0.01);
}

TEST_F(CallCenterScreenTest, TheDialInputHasNoBorderWithTheFocusOrWithout) {
  open();
  ASSERT_TRUE(waitNamed("dial-pad-input"));
  Gtk::Entry* entry = input();
  // Both states are tried, as a theme can style a focused entry differently.
  for (bool focused : {true, false}) {
    if (focused) {
      entry->grab_focus();
    } else {
      window().unset_focus();
    }
    settle();
    // Stops the test if the focus did not follow; otherwise the border would be read for the wrong
    // state.
    ASSERT_EQ(entry->has_focus(), focused);
    const Glib::RefPtr<Gtk::StyleContext> style = entry->get_style_context();
    const Gtk::Border border = style->get_border(style->get_state());
    EXPECT_EQ(border.get_top(), 0) << focused;
    EXPECT_EQ(border.get_bottom(), 0) << focused;
    EXPECT_EQ(border.get_left(), 0) << focused;
    EXPECT_EQ(border.get_right(), 0) << focused;
  }
}

TEST_F(CallCenterScreenTest, TheAndroidOptionNamesItsDevicesAndGreysWithoutThem) {
  open();
  ASSERT_TRUE(waitNamed("call-mode-android"));
  EXPECT_TRUE(named("call-mode-android")->get_opacity() > 0.9);
  // The device list is emptied in the state alone, so the option has to follow it without a new
  // bootstrap.
  scope().set(callCenterProvider, state().copyWith({.androidDevices = Json::array()}));
  EXPECT_NEAR(named("call-mode-android")->get_opacity(), 0.45, 0.01);
  const std::size_t before = sent("bootstrap").size();
  // Greyed here means an opacity of 0.45, not an insensitive widget: the option still takes the
  // tap and asks for the bootstrap again, whose answer carries the device list.
  clickName("call-mode-android");
  EXPECT_TRUE(waitSent("bootstrap", before + 1));
}

}  // namespace
}  // namespace qv::calls
