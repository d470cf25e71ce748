// The rail, the phone bar and the "Thêm" sheet in real windows over a real account, with the
// module summaries fixed by the test: which buttons show, their badges and dots, selection, taps,
// and the sheet's rows.
#include <gtkmm/box.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <functional>
#include <map>
#include <type_traits>

#include "app/sales/state/sales_order_queue.h"
#include "app/shell/shell_nav_rail.h"
#include "app/ui_kit/ui_kit_indicators.h"
#include "tests/app/shell/shell_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::shell {
namespace {

using core::NavSection;

// The tasks summary starts as an empty object and the others start unset, so a default Summaries
// stands for an account without further access.
struct Summaries {
  Summary tasks = Json::object();
  Summary sales, care, approvals, documents, channels, marketing, mktools;
};

// Approvals is set to 150, above the badge's limit of 99, so the capped button and the sheet's
// whole count can be told apart.
Summaries everything() {
  Summaries s;
  s.sales = Json::object();
  s.care = Json{{"counts", {{"waiting", 2}}}};
  s.approvals = Json{{"total", 150}};
  s.documents = Json{{"can_use", true}};
  s.channels = Json::object();
  s.marketing = Json::object();
  return s;
}

// A test calls open() first, because showView() takes the scope from the session. After a later
// change to a provider it calls rebuild() before looking at the widgets.
class NavRailTest : public shell::test::ThemedWindowTest {
 protected:
  NavRailTest() : shell::test::ThemedWindowTest(1100, 760) {}

  void TearDown() override {
    // Sheets left open go before the scope they read.
    for (Gtk::Widget* sheet : qv::test::findAllByName(nullptr, "Chức năng khác")) {
      if (auto* top = dynamic_cast<Gtk::Window*>(sheet->get_toplevel()); top && top != &window()) delete top;
    }
    qv::test::UiTest::TearDown();
  }

  // Replaces the eight summary providers with fixed values, so what the rail shows depends on the
  // argument and on what a test sets in the scope afterwards.
  void open(const Summaries& s) {
    ASSERT_TRUE(fixture_.openSession({
        override(taskBootstrapProvider, s.tasks),
        override(salesSummaryProvider, s.sales),
        override(careSummaryProvider, s.care),
        override(approvalsSummaryProvider, s.approvals),
        override(documentsSummaryProvider, s.documents),
        override(channelsSummaryProvider, s.channels),
        override(marketingAccessProvider, s.marketing),
        override(mktoolsAccessProvider, s.mktools),
    }));
  }

  // The rail at the left edge, the bar along the bottom, each at its own size.
  template <class V>
  V& showView() {
    // Managed widgets belong to their container, so the returned reference is good only while the
    // view stays in the test window.
    auto* view = Gtk::make_managed<V>();
    view->setScope(fixture_.scope.get());
    const bool bar = std::is_same_v<V, PhoneNavBar>;
    auto* place = Gtk::make_managed<Gtk::Box>(bar ? Gtk::ORIENTATION_VERTICAL : Gtk::ORIENTATION_HORIZONTAL, 0);
    if (bar) {
      place->pack_end(*view, false, false);
    } else {
      place->pack_start(*view, false, false);
    }
    // Builds the view's content now that it has a scope. The idle wait after showing lets GTK lay
    // it out, as callers read allocated sizes straight away.
    View::rebuildDirtyViews();
    show(*place);
    qv::test::waitForIdle();
    return *view;
  }

  Scope& scope() { return *fixture_.scope; }

  // Several widgets may answer to the same name, so the search goes on until one is a navigation
  // button. Null means no such button, and tests assert on that before following the pointer.
  ui::NavDestinationButton* button(Gtk::Widget* root, const std::string& label) {
    for (Gtk::Widget* found : qv::test::findAllByName(root, label)) {
      if (auto* b = dynamic_cast<ui::NavDestinationButton*>(found)) return b;
    }
    return nullptr;
  }

  std::vector<std::string> buttonLabels(Gtk::Widget* root) {
    std::vector<std::string> labels;
    collect(root, labels);
    return labels;
  }

  // Reads selection from what is drawn: the caption carries the accent class when selected. The
  // label must be the caption's text, which on the rail may be shorter than the button's name, as
  // with "CSKH" for "Chăm sóc KH".
  static bool showsSelected(ui::NavDestinationButton& b, const std::string& label) {
    auto* text = dynamic_cast<Gtk::Label*>(qv::test::findByText(&b, label));
    return text && text->get_style_context()->has_class("qv-fg-accent");
  }

  // Runs the pending view rebuilds at once and then lets GTK settle, so the checks that follow see
  // the new widgets.
  void rebuild() {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }

  shell::test::ShellFixture fixture_;

 private:
  // Walks depth first, so labels come out in container order. It stops at a button, leaving its
  // inner labels out, and skips hidden children, so an item that is present but invisible does not
  // count as shown.
  void collect(Gtk::Widget* widget, std::vector<std::string>& labels) {
    if (auto* b = dynamic_cast<ui::NavDestinationButton*>(widget)) {
      labels.push_back(qv::test::accessibleName(*b));
      return;
    }
    if (auto* container = dynamic_cast<Gtk::Container*>(widget)) {
      for (Gtk::Widget* child : container->get_children()) {
        if (child->get_visible()) collect(child, labels);
      }
    }
  }
};

TEST_F(NavRailTest, WithoutAccessTheRailShowsChatsTasksAndNotifications) {
  Summaries none;
  open(none);
  NavRail& rail = showView<NavRail>();
  EXPECT_EQ(buttonLabels(&rail), (std::vector<std::string>{"Tin nhắn", "Công việc", "Thông báo"}));
  // The width is fixed, so it must be the same with three items as with ten.
  EXPECT_EQ(rail.get_allocated_width(), NavRail::kWidth);
  // The window-moving strip across the top, above the first button.
  auto* column = dynamic_cast<Gtk::Box*>(rail.get_child());
  ASSERT_NE(column, nullptr);
  Gtk::Widget* strip = column->get_children().front();
  EXPECT_EQ(strip->get_allocated_height(), NavRail::kDragStripHeight);
  EXPECT_EQ(strip->get_allocated_width(), NavRail::kWidth);
  // A GTK widget gets button presses only if its event mask asks for them; without this bit the
  // strip could not react to a drag.
  EXPECT_TRUE(strip->get_events() & Gdk::BUTTON_PRESS_MASK);

  // An order waiting in the queue brings the sales item with its amber dot.
  sales::OfflineOrderEntry waiting;
  waiting.clientId = "c-1";
  waiting.state = "pending";
  // Set after the rail is on screen, so this also shows that the rail follows the queue: one
  // pending order adds the item although the sales summary is unset.
  scope().set(sales::offlineQueueStateProvider, sales::OfflineQueueState{{waiting}, false});
  rebuild();
  EXPECT_EQ(buttonLabels(&rail), (std::vector<std::string>{"Tin nhắn", "Công việc", "Bán hàng", "Thông báo"}));
  ASSERT_NE(button(&rail, "Bán hàng"), nullptr);
  EXPECT_TRUE(button(&rail, "Bán hàng")->showsDot());
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("shell_nav_rail_basic"));
}

TEST_F(NavRailTest, EveryItemInOrderWithCappedBadgesAndTheCallDot) {
  open(everything());
  // The call centre is not among the overridden summaries; its state is set in the scope, before
  // the view is built.
  CallCenterState cc;
  cc.permissions = Json{{"module", true}};
  cc.agentStatus = "wrap_up";
  scope().set(callCenterProvider, cc);
  scope().set(notificationUnreadCountProvider, 3);
  NavRail& rail = showView<NavRail>();
  EXPECT_EQ(buttonLabels(&rail), (std::vector<std::string>{"Tin nhắn", "Công việc", "Bán hàng", "Chăm sóc KH", "Tổng đài",
                                                            "Marketing", "Kênh", "Tài liệu", "Phê duyệt", "Thông báo"}));
  ASSERT_NE(button(&rail, "Phê duyệt"), nullptr);
  // 150 is above the cap and reads "99+", while 3 and 2 are shown as they are. Chats has nothing
  // unread and must have no badge at all, not a "0".
  EXPECT_EQ(button(&rail, "Phê duyệt")->badgeText(), "99+");
  EXPECT_EQ(button(&rail, "Thông báo")->badgeText(), "3");
  EXPECT_EQ(button(&rail, "Chăm sóc KH")->badgeText(), "2");
  EXPECT_EQ(button(&rail, "Tin nhắn")->badgeText(), std::nullopt);
  EXPECT_EQ(button(&rail, "Tổng đài")->get_tooltip_text(), "Tổng đài — Sẵn sàng (⌘⇧2)");
  EXPECT_TRUE(button(&rail, "Tổng đài")->showsDot());
  qv::test::saveScreenshot(window(), qv::test::screenshotPath("shell_nav_rail_full"));

  // The module switched off takes the item away.
  cc.permissions = Json::object();
  scope().set(callCenterProvider, cc);
  rebuild();
  EXPECT_EQ(button(&rail, "Tổng đài"), nullptr);
}

// Whole in the active window and in the inactive one (backdrop), where GTK measures the labels
// again, and whatever the desktop's font: the rail keeps its width and every caption its place.
TEST_F(NavRailTest, EveryRailLabelReadsWholeAndTheButtonKeepsItsFullName) {
  open(everything());
  CallCenterState cc;
  cc.permissions = Json{{"module", true}};
  scope().set(callCenterProvider, cc);
  NavRail& rail = showView<NavRail>();
  qv::test::waitForFrame(rail);
  // The full names are collected once and used as keys in all the states below; a caption may be
  // shorter than its name.
  const std::vector<std::string> names = buttonLabels(&rail);
  ASSERT_EQ(names.size(), 10u);
  // The caption under each button's icon: not the icon (one glyph) nor the count badge (digits).
  const auto caption = [&](const std::string& name) -> Gtk::Label* {
    ui::NavDestinationButton* b = button(&rail, name);
    if (b == nullptr) return nullptr;
    std::vector<Gtk::Label*> texts;
    std::function<void(Gtk::Widget*)> collectLabels = [&](Gtk::Widget* w) {
      if (auto* label = dynamic_cast<Gtk::Label*>(w);
          label && label->get_mapped() && label->get_text().length() > 1 && !g_unichar_isdigit(label->get_text()[0])) {
        texts.push_back(label);
      }
      if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : container->get_children()) collectLabels(child);
      }
    };
    collectLabels(b);
    EXPECT_EQ(texts.size(), 1u) << "one caption under the icon of " << name;
    return texts.empty() ? nullptr : texts.front();
  };
  struct State {
    const char* name;
    bool backdrop;
    const char* desktopFont;
  };
  Glib::RefPtr<Gtk::Settings> settings = Gtk::Settings::get_default();
  // The font setting belongs to the whole process, not to this window, so it is kept here and put
  // back after the loop for the tests that follow.
  const Glib::ustring desktopFont = settings->property_gtk_font_name();
  // The last place seen for each caption, relative to the rail. The first state fills it, and each
  // later one is compared with the state before it, so a shift in any step is caught.
  std::map<std::string, Gdk::Rectangle> placed;
  for (const State& state : {State{"active", false, "Sans 10"}, State{"backdrop", true, "Sans 10"},
                             State{"active again", false, "Sans 10"}, State{"small desktop font", false, "Sans 7"},
                             State{"small font, backdrop", true, "Sans 7"}}) {
    SCOPED_TRACE(state.name);
    settings->property_gtk_font_name() = state.desktopFont;
    // The flag is set by hand, so the test does not depend on the window manager moving the focus.
    // The second argument false keeps the window's other state flags.
    if (state.backdrop) {
      window().set_state_flags(Gtk::STATE_FLAG_BACKDROP, false);
    } else {
      window().unset_state_flags(Gtk::STATE_FLAG_BACKDROP);
    }
    qv::test::waitForFrame(rail);
    qv::test::waitForIdle();
    EXPECT_EQ(rail.get_allocated_width(), NavRail::kWidth);
    for (const std::string& name : names) {
      SCOPED_TRACE(name);
      Gtk::Label* text = caption(name);
      ASSERT_NE(text, nullptr);
      // Proves that the window's flag has reached the label; without this a backdrop pass could
      // measure the active look again.
      EXPECT_EQ((text->get_state_flags() & Gtk::STATE_FLAG_BACKDROP) != 0, state.backdrop);
      EXPECT_FALSE(pango_layout_is_ellipsized(text->get_layout()->gobj())) << text->get_text();
      int width = 0, height = 0;
      text->get_layout()->get_pixel_size(width, height);
      // Complements the ellipsis check: text can also be cut by being wider than its label without
      // any ellipsis in the layout.
      EXPECT_LE(width, text->get_allocated_width()) << text->get_text() << " drawn whole";
      int x = 0, y = 0;
      // Converted to the rail's coordinates, so captions in different buttons are measured from
      // one origin.
      ASSERT_TRUE(text->translate_coordinates(rail, 0, 0, x, y));
      const Gdk::Rectangle at(x, y, text->get_allocated_width(), text->get_allocated_height());
      if (auto before = placed.find(name); before != placed.end()) {
        EXPECT_TRUE(before->second == at) << text->get_text() << " moved";
      }
      placed[name] = at;
    }
    if (state.backdrop) qv::test::saveScreenshot(window(), qv::test::screenshotPath("shell_nav_rail_backdrop"));
  }
  settings->property_gtk_font_name() = desktopFont;
  EXPECT_NE(qv::test::findByText(button(&rail, "Chăm sóc KH"), "CSKH"), nullptr) << "the rail's short form";
}

TEST_F(NavRailTest, TappingSelectsTheSectionOnly) {
  open(everything());
  NavRail& rail = showView<NavRail>();
  // An open conversation is put in place so that the tap below can be seen to leave it alone.
  scope().set(openConversationIdProvider, std::string("c1"));
  ASSERT_TRUE(showsSelected(*button(&rail, "Tin nhắn"), "Tin nhắn"));

  ASSERT_TRUE(qv::test::click(*button(&rail, "Công việc")));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::tasks);
  EXPECT_EQ(scope().read(openConversationIdProvider), "c1");
  // The section changes at the tap, but the buttons' styling is checked only after the views have
  // been rebuilt.
  rebuild();
  EXPECT_TRUE(showsSelected(*button(&rail, "Công việc"), "Công việc"));
  EXPECT_FALSE(showsSelected(*button(&rail, "Tin nhắn"), "Tin nhắn"));

  // The storage page counts as the chats item.
  scope().set(currentSectionProvider, NavSection::storage);
  rebuild();
  EXPECT_TRUE(showsSelected(*button(&rail, "Tin nhắn"), "Tin nhắn"));
  EXPECT_FALSE(showsSelected(*button(&rail, "Công việc"), "Công việc"));
}

TEST_F(NavRailTest, ThePhoneBarShowsFourItemsAndThêmWithTheRestsBadges) {
  open(everything());
  scope().set(notificationUnreadCountProvider, 4);
  PhoneNavBar& bar = showView<PhoneNavBar>();
  // No call centre permission is set here, so nine items exist: four in the bar and five behind
  // "Thêm".
  EXPECT_EQ(buttonLabels(&bar), (std::vector<std::string>{"Tin nhắn", "Công việc", "Bán hàng", "Chăm sóc KH", "Thêm"}));
  EXPECT_EQ(bar.get_allocated_height(), PhoneNavBar::kHeight + 1);
  ASSERT_NE(button(&bar, "Thêm"), nullptr);
  EXPECT_EQ(button(&bar, "Thêm")->badgeText(), "99+") << "150 approvals + 4 notifications";

  // Selected for a section of the sheet, and for storage only the chats item is.
  scope().set(currentSectionProvider, NavSection::approvals);
  rebuild();
  EXPECT_TRUE(showsSelected(*button(&bar, "Thêm"), "Thêm"));
  scope().set(currentSectionProvider, NavSection::storage);
  rebuild();
  EXPECT_FALSE(showsSelected(*button(&bar, "Thêm"), "Thêm"));
  EXPECT_TRUE(showsSelected(*button(&bar, "Tin nhắn"), "Tin nhắn"));
  qv::test::saveScreenshot(bar, qv::test::screenshotPath("shell_nav_phone_bar"));
}

TEST_F(NavRailTest, TheSheetListsTheRestWithWholeBadgesAndATapClosesIt) {
  open(everything());
  PhoneNavBar& bar = showView<PhoneNavBar>();
  ASSERT_TRUE(qv::test::click(*button(&bar, "Thêm")));
  Gtk::Widget* title = nullptr;
  // The sheet is a window of its own that opens some time after the click, so the search covers
  // all windows and is repeated until the title turns up.
  ASSERT_TRUE(qv::test::waitUntil([&] { return (title = qv::test::findByText(nullptr, "Chức năng khác")) != nullptr; }));
  Gtk::Widget* sheet = title->get_toplevel();
  ASSERT_NE(sheet, &window());
  // These are the five items left over from the bar. Tasks, which has its own button there, must
  // not be listed again.
  for (const char* label : {"Marketing", "Kênh", "Tài liệu", "Phê duyệt", "Thông báo"}) {
    EXPECT_NE(qv::test::findByName(sheet, label), nullptr) << label;
  }
  EXPECT_EQ(qv::test::findByName(sheet, "Công việc"), nullptr);
  EXPECT_NE(qv::test::findByText(sheet, "150"), nullptr) << "the sheet shows the whole count";
  qv::test::saveScreenshot(*sheet, qv::test::screenshotPath("shell_nav_more_sheet"));

  // One tap on a row must do two things: switch the section and close the sheet.
  ASSERT_TRUE(qv::test::click(*qv::test::findByName(sheet, "Phê duyệt")));
  EXPECT_EQ(scope().read(currentSectionProvider), NavSection::approvals);
  // Searches all windows afresh instead of asking the sheet pointer, which may no longer be valid
  // once the sheet has closed.
  EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::findByText(nullptr, "Chức năng khác") == nullptr; }));
}

TEST_F(NavRailTest, WithFourItemsThêmStaysAndItsSheetHoldsOnlyTheAccountMenu) {
  Summaries s;
  s.sales = Json::object();
  open(s);
  PhoneNavBar& bar = showView<PhoneNavBar>();
  // The four items fill the bar exactly, and "Thêm" still comes as a fifth button.
  EXPECT_EQ(buttonLabels(&bar), (std::vector<std::string>{"Tin nhắn", "Công việc", "Bán hàng", "Thông báo", "Thêm"}));
  ASSERT_TRUE(qv::test::click(*button(&bar, "Thêm")));
  Gtk::Widget* title = nullptr;
  ASSERT_TRUE(qv::test::waitUntil([&] { return (title = qv::test::findByText(nullptr, "Chức năng khác")) != nullptr; }));
  Gtk::Widget* sheet = title->get_toplevel();
  EXPECT_TRUE(buttonLabels(sheet).empty());
  // The check above looks for navigation buttons; this one searches by name, so a row built from
  // another kind of widget would be found too.
  for (const char* label : {"Thông báo", "Tin nhắn"}) EXPECT_EQ(qv::test::findByName(sheet, label), nullptr) << label;
  // Escape closes it.
  ASSERT_TRUE(qv::test::pressKey(*sheet, GDK_KEY_Escape));
  EXPECT_TRUE(qv::test::waitUntil([&] { return qv::test::findByText(nullptr, "Chức năng khác") == nullptr; }));
}

}  // namespace
}  // namespace qv::shell

namespace qv::shell {
namespace {

// What the test turns: the marketing access, and whether the approvals load fails.
const StateHolder<Summary> testMarketingAccess{"testMarketingAccess", std::nullopt};
// Watched by the approvals override below, so setting it to true makes that provider compute again
// and throw.
const StateHolder<bool> testApprovalsFail{"testApprovalsFail", false};

TEST(NavInputsTest, ToolsAccessOnlyWithoutMarketingAndAFailedLoadKeepsItsValue) {
  shell::test::ShellFixture fixture;
  int toolsComputed = 0;
  ASSERT_TRUE(fixture.openSession({
      keepLocal(testMarketingAccess),
      keepLocal(testApprovalsFail),
      override(taskBootstrapProvider, Summary(Json::object())),
      override(salesSummaryProvider, Summary()),
      override(careSummaryProvider, Summary()),
      override(documentsSummaryProvider, Summary()),
      override(channelsSummaryProvider, Summary()),
      overrideWith(marketingAccessProvider, [](Ref& ref) { return ref.watch(testMarketingAccess); }),
      overrideWith(mktoolsAccessProvider,
                   [&toolsComputed](Ref&) -> Summary {
                     // Counts the runs, which tells whether the tools access was asked for at all,
                     // something its value alone would not show.
                     ++toolsComputed;
                     return Json{{"can_use", true}};
                   }),
      overrideWith(approvalsSummaryProvider,
                   [](Ref& ref) -> Summary {
                     if (ref.watch(testApprovalsFail)) throw std::runtime_error("approvals failed");
                     return Json{{"total", 6}};
                   }),
  }));
  Scope& scope = *fixture.scope;
  // Must come before the first listen: with marketing still unset, the first computation would
  // already ask for the tools access and the count would not be 0.
  scope.set(testMarketingAccess, Summary(Json::object()));
  // The callback has nothing to do; holding the subscription keeps the inputs in use while the
  // test changes what they depend on.
  auto listening = scope.listen(navInputsProvider, [](const NavInputs&) {});
  EXPECT_EQ(toolsComputed, 0) << "the tools access is not asked for while marketing answers";
  EXPECT_FALSE(scope.read(navInputsProvider).mktoolsAccess.has_value());

  // Taking the marketing access away is what makes the tools access needed, and it must be
  // computed exactly once for that.
  scope.set(testMarketingAccess, std::nullopt);
  EXPECT_EQ(toolsComputed, 1);
  EXPECT_EQ(scope.read(navInputsProvider).mktoolsAccess, Summary(Json{{"can_use", true}}));

  EXPECT_EQ(scope.read(navInputsProvider).approvals, Summary(Json{{"total", 6}}));
  // Approvals was loaded with a total of 6 before this. The failure must leave that value in
  // place, since an unset summary would make the approvals item disappear.
  scope.set(testApprovalsFail, true);
  EXPECT_EQ(scope.read(navInputsProvider).approvals, Summary(Json{{"total", 6}})) << "kept after a failed load";
}

}  // namespace
}  // namespace qv::shell
