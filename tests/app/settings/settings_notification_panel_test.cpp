// The notification centre panel and its detail in a real window over a real account against the
// scripted server: the tabs' requests, marking by a tap, "Đọc tất cả" at 0, a delete the server
// refuses, a task's card, the caption of a record without a label and the note of a record that is
// gone, the wide and narrow looks, and the section's own colours over a black host in both themes.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtkmm/button.h>
#include <gtkmm/label.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/viewport.h>

#include "app/chat/conversations/conversations_holders.h"
#include "app/settings/settings_notification_list.h"
#include "app/settings/settings_ui_notification_detail.h"
#include "app/settings/settings_ui_notification_panel.h"
#include "app/settings/settings_ui_notification_row.h"
#include "app/tasks/tasks_ui_detail_panel.h"
#include "app/ui_kit/ui_kit_filter_chip.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "tests/app/settings/settings_notification_test_support.h"
#include "tests/app/shell/shell_inbox_test_support.h"

namespace qv::settings {
namespace {

using qv::test::findByName;
using qv::test::findByText;
using test::notice;
using test::rule;

// Appends matches in pre-order, a widget before its children. A null root adds nothing, and a
// widget that is no container ends its branch.
template <class W>
void collect(Gtk::Widget* root, std::vector<W*>& out) {
  if (!root) return;
  if (auto* w = dynamic_cast<W*>(root)) out.push_back(w);
  if (auto* container = dynamic_cast<Gtk::Container*>(root)) {
    // get_children() leaves out a container's internal children, so a widget that a composite
    // holds only internally is not found here.
    for (Gtk::Widget* child : container->get_children()) collect(child, out);
  }
}

// Every widget of type W at or under root, depth first.
template <class W>
std::vector<W*> allOf(Gtk::Widget* root) {
  std::vector<W*> out;
  collect(root, out);
  return out;
}

// Because collect() puts parents before children, the match returned is the outermost of the first
// branch that has one; null when there is none.
template <class W>
W* firstOf(Gtk::Widget* root) {
  const std::vector<W*> all = allOf<W>(root);
  return all.empty() ? nullptr : all.front();
}

// n1 and n3 are unread, n2 and n4 read. The counter is passed in apart from the items, so a test
// can make the two disagree, as with 0 or 3 against these two unread rows. has_more is false, so
// this one page is the whole list.
Json listAnswer(int unread) {
  return {{"notifications",
           {notice("n1", false, "2026-03-15T09:30:00"), notice("n2", true, "2026-03-15T08:00:00", "Nhân sự"),
            notice("n3", false, "2026-03-14T17:00:00", "Tài chính"), notice("n4", true, "2026-03-11T10:00:00", "Khác")}},
          {"unread_count", unread},
          {"has_more", false}};
}

// The second tab carries no unread key on purpose: its chip has to show the bare label.
Json tabsAnswer() { return {{"tabs", {{{"group", "Công việc"}, {"unread", 1}}, {{"group", "Tài chính"}}}}}; }

// Each test calls showPanel() first, which opens the window, scripts the server and waits for the
// list. The tests then act through row() and check what reached the server through requested() and
// bodiesOf().
class NotificationPanelTest : public shell::test::ShellWindowTest {
 protected:
  // The width picks the layout under test: at 1280 the panel reports layoutCase() 2, at 760 it
  // reports 0. The height is the same for both.
  explicit NotificationPanelTest(int width = 1280) : shell::test::ShellWindowTest(width, 760) {}

  // The panel alone in the window, or inside backdrop when one is given.
  NotificationCentrePanel& showPanel(int unread = 2, Json extra = Json::array(), Gtk::Box* backdrop = nullptr) {
    open();
    Json rules = Json::array({rule("list", listAnswer(unread)), rule("tabs", tabsAnswer())});
    // Each extra rule goes in front of the default ones, so that a test's own "tabs" rule is met
    // before the default. Extras end up reversed: tabs, detail gives detail, tabs, list, tabs.
    // begin() is taken anew in each round because an insert invalidates older iterators.
    for (const Json& r : extra) rules.insert(rules.begin(), r);
    // Scripted before the panel is made, so its first requests already meet these rules.
    fixture().server.script(rules);
    // Managed, so the container it is put in owns it. The returned reference is good only until
    // that container goes, which matters to tests that tear the window down in a loop.
    auto& panel = *Gtk::make_managed<NotificationCentrePanel>();
    panel.setScope(fixture().scope.get());
    if (backdrop) backdrop->pack_start(panel, true, true);
    // The outermost widget goes into the window; the cast gives both branches of the choice one
    // type.
    show(backdrop ? static_cast<Gtk::Widget&>(*backdrop) : panel);
    settle();
    // n4 is the last item of listAnswer(), so its row stands for the whole list. This is an EXPECT
    // because a fatal ASSERT cannot be used in a function that returns a value; on a timeout the
    // failure is recorded and the panel is still returned.
    EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Tiêu đề n4") != nullptr; }));
    settle();
    return panel;
  }
  // Finds the row by its title at each call, so callers need not keep a pointer across a refresh
  // or a delete. Null when the row is not there, which some tests wait for or expect.
  NotificationRow* row(NotificationCentrePanel& panel, const std::string& id) {
    return dynamic_cast<NotificationRow*>(findByName(&panel, "Tiêu đề " + id));
  }
  // count is a total, not an increase: a test that has already seen requests passes the old number
  // plus one. More requests than count also pass, so a test that allows exactly one compares the
  // size again afterwards.
  bool requested(const std::string& action, std::size_t count) {
    return waitFor([&] { return test::bodiesOf(fixture(), action).size() >= count; });
  }
  // Installs theme and waits until "Đọc tất cả", which the pointer must not rest on, has run to
  // its fill in it, so a picture shows the theme's settled look.
  void switchTheme(NotificationCentrePanel& panel, ui::Brightness theme) {
    ui::installAppTheme(theme);
    Gtk::Widget* readAll = findByName(&panel, "Đọc tất cả");
    // A fatal failure here leaves only this helper; the calling test runs on.
    ASSERT_NE(readAll, nullptr);
    EXPECT_TRUE(showsColour(*readAll, 6, readAll->get_allocated_height() / 2, ui::AppPalette::forBrightness(theme).surface))
        << "inside \"Đọc tất cả\"";
  }
  // The rows' fills run to a new colour over 120 ms of the test's manual clock: past that run.
  void settleFills() { clock_->advance(200); }
  void shoot(const std::string& name) {
    // The clock has to move before the window settles and draws, or the picture would catch a fill
    // half way between two colours.
    settleFills();
    settle();
    qv::test::waitForFrame(window());
    qv::test::saveScreenshot(window(), qv::test::screenshotPath(name));
  }
};

TEST_F(NotificationPanelTest, ChipsAskTheServerForTheirTabAndShowTheirCounts) {
  NotificationCentrePanel& panel = showPanel();
  // A chip's name is its label, two spaces and its count, so waiting for this name also waits for
  // the answer to "tabs".
  ASSERT_TRUE(waitFor([&] { return findByName(&panel, "Công việc  1") != nullptr; }));
  EXPECT_NE(findByName(&panel, "Tài chính"), nullptr) << "a tab without a numeric unread shows its label alone";
  // The 2 is the answer's unread_count, the default of showPanel().
  EXPECT_NE(findByName(&panel, "Chưa đọc  2"), nullptr);

  // A null group stands for a chip that names no server tab; the request is then checked for the
  // unread flag alone.
  struct Case {
    const char* chip;
    bool unreadOnly;
    const char* group;
  } cases[] = {{"Chưa đọc  2", true, nullptr}, {"Công việc  1", false, "Công việc"}, {"Tất cả", false, nullptr}};
  // The list has been loaded by now, so counting starts from the requests already made. Each click
  // raises the expected total by one, and a chip that sends nothing fails its own round.
  std::size_t asked = test::bodiesOf(fixture(), "list").size();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chip);
    Gtk::Widget* chip = nullptr;
    // The chip is looked up in each round rather than kept from before the last click; the
    // assignment inside the condition leaves it set for the click.
    ASSERT_TRUE(waitFor([&] { return (chip = findByName(&panel, c.chip)) != nullptr; }));
    ASSERT_TRUE(qv::test::click(*chip));
    ASSERT_TRUE(requested("list", ++asked));
    // The newest request is the one this click caused.
    const Json body = test::bodiesOf(fixture(), "list").back();
    test::expectTabParameters(body, c.unreadOnly, c.group);
  }
}

TEST_F(NotificationPanelTest, TappingAnUnreadRowOpensItAndMarksItReadAReadRowSendsNothing) {
  NotificationCentrePanel& panel = showPanel();
  // n2 is already read, so opening it must select it without any marking.
  ASSERT_TRUE(qv::test::click(*row(panel, "n2")));
  EXPECT_TRUE(waitFor([&] { return panel.selectedId() == std::optional<std::string>("n2"); }));
  // Gives a wrongly sent "mark_read" time to reach the server before its absence is checked.
  settle();
  EXPECT_TRUE(test::bodiesOf(fixture(), "mark_read").empty());

  ASSERT_TRUE(qv::test::click(*row(panel, "n1")));
  ASSERT_TRUE(requested("mark_read", 1));
  EXPECT_EQ(test::bodiesOf(fixture(), "mark_read")[0].value("ids", Json()), Json::array({"n1"}));
  // Read without a wait: by the time the server has the request, the list's own state must already
  // show the item as read. n1 is the first item of the answer, hence index 0.
  EXPECT_TRUE(fixture().scope->read(notificationListProvider).items[0].isRead());
  EXPECT_TRUE(waitFor([&] { return firstOf<NotificationDetailView>(&panel) != nullptr; }));
  EXPECT_NE(findByText(&panel, "Nội dung n1"), nullptr);
}

// Only the unread rows n1 and n3 have a dot, so a dot that took up room of its own would shift
// their ages against those of n2 and n4.
TEST_F(NotificationPanelTest, TheAgesOfReadAndUnreadRowsEndInOneColumn) {
  NotificationCentrePanel& panel = showPanel();
  std::vector<int> ends;
  for (const char* id : {"n1", "n2", "n3", "n4"}) {
    NotificationRow* r = row(panel, id);
    ASSERT_NE(r, nullptr) << id;
    EXPECT_EQ(r->dotShown(), !r->item().isRead()) << id;
    Gtk::Label& age = r->ageLabel();
    int x = 0;
    int y = 0;
    // Turns the label's right edge into the row's coordinates: a label starting at 300 and 40 wide
    // gives 340. The call fails when the widgets are not realized or share no toplevel, and x
    // would then mean nothing.
    ASSERT_TRUE(age.translate_coordinates(*r, age.get_allocated_width(), 0, x, y)) << id;
    ends.push_back(x);
  }
  for (int end : ends) EXPECT_EQ(end, ends.front());
}

TEST_F(NotificationPanelTest, PullingTheListDownPastItsTopRefreshesItFromTheFirstPage) {
  NotificationCentrePanel& panel = showPanel();
  // The load in showPanel() has already asked for the list, so the checks below count from here.
  const std::size_t asked = test::bodiesOf(fixture(), "list").size();
  ASSERT_TRUE(qv::test::scrollWheel(*row(panel, "n2"), 1));
  ASSERT_TRUE(qv::test::scrollWheel(*row(panel, "n2"), -1));
  // Lets a refresh that came too early reach the server, so that the equality below can catch it.
  settle();
  EXPECT_EQ(test::bodiesOf(fixture(), "list").size(), asked) << "one notch up is no pull yet";
  ASSERT_TRUE(qv::test::scrollWheel(*row(panel, "n2"), -1));
  ASSERT_TRUE(requested("list", asked + 1));
  // A pull starts over at page 1 and does not ask for the next page.
  EXPECT_EQ(test::bodiesOf(fixture(), "list").back().value("page", Json()), Json(1));
  EXPECT_TRUE(waitFor([&] { return row(panel, "n4") != nullptr; }));
  settle();
  // requested() accepts any larger number; this equality is what rules out a second refresh from
  // the same pull.
  EXPECT_EQ(test::bodiesOf(fixture(), "list").size(), asked + 1);
}

TEST_F(NotificationPanelTest, ReadAllIsDisabledWhileTheCounterIsZero) {
  // The counter is 0 while n1 and n3 are unread, so the button can be seen to follow the counter
  // and not the rows.
  NotificationCentrePanel& panel = showPanel(0);
  auto* readAll = dynamic_cast<Gtk::Button*>(findByName(&panel, "Đọc tất cả"));
  ASSERT_NE(readAll, nullptr);
  EXPECT_FALSE(readAll->is_sensitive()) << "even with unread items listed";
  // Set directly in the scope, with no server answer involved: the button has to react to the
  // provider alone.
  fixture().scope->set(notificationUnreadCountProvider, 3);
  EXPECT_TRUE(waitFor([&] {
    auto* button = dynamic_cast<Gtk::Button*>(findByName(&panel, "Đọc tất cả"));
    return button && button->is_sensitive();
  }));
}

TEST_F(NotificationPanelTest, ADeleteAnsweredWithAServerErrorBringsTheRowBackAndSaysWhy) {
  Json refused = {{"path", "/api/v1/app/api-notification"},
                  {"action", "delete"},
                  {"status", 500},
                  {"body", {{"status", "error"}, {"message", "Không xoá được"}}}};
  // The refusal applies to "delete" only; the list and the tabs are still answered as usual.
  NotificationCentrePanel& panel = showPanel(2, Json::array({refused}));
  NotificationRow* target = row(panel, "n3");
  ASSERT_NE(target, nullptr);
  // target is not used after this click, since the row may leave the list while the delete is
  // under way; the check for its return looks it up again.
  ASSERT_TRUE(qv::test::click(target->deleteButton()));
  ASSERT_TRUE(requested("delete", 1));
  EXPECT_EQ(test::bodiesOf(fixture(), "delete")[0].value("id", Json()), Json("n3"));
  // The text stays empty until the refusal has come back, so it must be waited for before it is
  // copied.
  ASSERT_TRUE(waitFor([&] { return !fixture().scope->read(notificationActionFailureProvider).text.empty(); }));
  const std::string reason = fixture().scope->read(notificationActionFailureProvider).text;
  // Searched from the window and not from the panel, because the message may be shown outside the
  // panel.
  EXPECT_TRUE(waitFor([&] { return findByText(&window(), reason) != nullptr; }));
  EXPECT_TRUE(waitFor([&] { return row(panel, "n3") != nullptr; }));
  std::vector<std::string> ids;
  for (const NotificationItem& item : fixture().scope->read(notificationListProvider).items) ids.push_back(item.id());
  // The order counts as well: n3 has to return between n2 and n4, not at the end.
  EXPECT_EQ(ids, (std::vector<std::string>{"n1", "n2", "n3", "n4"}));
}

TEST_F(NotificationPanelTest, ARelatedRecordShowsItsCardWithTheCaptionItHasAndATaskOffersToOpen) {
  // The label is absent, null or empty in the cases that expect "Chi tiết", while the number 7 is
  // shown as the text "7". openTask is true only for a task that still exists; the second case is
  // a task too, but its missing flag rules that out. A null picture takes no screenshot.
  struct Case {
    Json related;
    const char* caption;
    bool openTask;
    const char* picture;
  } cases[] = {
      {{{"type", "task"}, {"id", 42}, {"title", "Báo cáo quý"}}, "Chi tiết", true, "notifications-task-light"},
      {{{"type", "task"}, {"id", 42}, {"missing", true}, {"title", "Báo cáo quý"}}, "Chi tiết", false, nullptr},
      {{{"type", "leave"}, {"label", nullptr}, {"title", "Báo cáo quý"}}, "Chi tiết", false, nullptr},
      {{{"type", "leave"}, {"label", ""}, {"title", "Báo cáo quý"}}, "Chi tiết", false, nullptr},
      {{{"type", "leave"}, {"label", 7}, {"title", "Báo cáo quý"}}, "7", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.related.dump());
    // The list's counter is stale (3 for the 2 unread rows); the detail's answer brings it in line.
    Json detail = rule("detail", {{"notification", notice("n2", true)}, {"related", c.related}, {"unread_count", 2}});
    // Made anew in each round, because the end of the round before tore down the window that held
    // the last panel.
    NotificationCentrePanel& panel = showPanel(3, Json::array({detail}));
    // n2 is read, so no marking changes the counter: its fall from 3 to 2 can come only from the
    // unread_count of the detail's answer.
    ASSERT_TRUE(qv::test::click(*row(panel, "n2")));
    ASSERT_TRUE(requested("detail", 1));
    EXPECT_EQ(test::bodiesOf(fixture(), "detail")[0].value("id", Json()), Json("n2"));
    EXPECT_TRUE(waitFor([&] { return fixture().scope->read(notificationUnreadCountProvider) == 2; }));
    EXPECT_EQ(findByText(&panel, "Sắp ra mắt"), nullptr);
    if (c.openTask) {
      // A task shows as the task's own detail: its title and status, closed as the notification is.
      ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Đang làm") != nullptr; }));
      // Within this block detail names the task's panel and hides the JSON rule above.
      auto* detail = dynamic_cast<tasks::TaskDetailPanel*>(findByName(&panel, "Chi tiết công việc"));
      ASSERT_NE(detail, nullptr);
      // The record's id is the number 42 in the answer, but the panel holds it as text.
      EXPECT_EQ(detail->taskId(), "42");
      EXPECT_NE(findByText(detail, "Đổ bê tông sàn tầng 3"), nullptr) << "the title field";
      if (c.picture) shoot(c.picture);
      ASSERT_TRUE(qv::test::click(*findByName(detail, "Đóng")));
      EXPECT_TRUE(waitFor([&] { return findByName(&panel, "Chi tiết công việc") == nullptr; }));
      // Tears down and sets up by hand so that the next case starts from a fresh window. SetUp()
      // runs after the last case as well, because the framework calls TearDown() once more when
      // the test ends.
      TearDown();
      SetUp();
      // The checks below are for the plain card, which a task that can be opened does not show.
      continue;
    }
    ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Báo cáo quý") != nullptr; }));
    EXPECT_NE(findByText(&panel, c.caption), nullptr);
    EXPECT_EQ(findByName(&panel, "Mở công việc"), nullptr);
    const bool gone = c.related.value("missing", false);
    // Compares presence with the flag, so the note must appear for a missing record and must not
    // appear for any other.
    EXPECT_EQ(findByText(&panel, "Đã bị xoá hoặc không còn quyền xem") != nullptr, gone);
    if (c.picture) shoot(c.picture);
    TearDown();
    SetUp();
  }
}

TEST_F(NotificationPanelTest, WideLooks) {
  // In these nested braces a list becomes an object when every item is a pair led by a string, and
  // an array otherwise. That is why a single entry, as in "texts", needs one more pair of braces
  // than its object. "Số ngày" has a number as its value where the other fields have text.
  Json detail = rule("detail", {{"related",
                                 {{"type", "leave"},
                                  {"label", "Đơn nghỉ phép"},
                                  {"title", "Nghỉ phép 2 ngày"},
                                  {"status", {{"tone", "warning"}, {"label", "Chờ duyệt"}}},
                                  {"fields", {{{"label", "Người tạo"}, {"value", "Lan Anh"}}, {{"label", "Số ngày"}, {"value", 2}}}},
                                  {"sections",
                                   {{{"kind", "steps"},
                                     {"label", "Quy trình duyệt"},
                                     {"steps",
                                      {{{"state", "done"}, {"label", "Trưởng nhóm"}, {"time", "08:10"}, {"note", "Đồng ý"}},
                                       {{"state", "pending"}, {"label", "Giám đốc"}}}}}}},
                                  {"texts", {{{"label", "Lý do"}, {"value", "Việc gia đình"}}}}}}});
  NotificationCentrePanel& panel = showPanel(2, Json::array({detail}));
  EXPECT_EQ(panel.layoutCase(), 2);
  // With both columns in view, the detail's side shows this hint until a row is selected.
  EXPECT_NE(findByText(&panel, "Chọn một thông báo để xem chi tiết"), nullptr);
  ASSERT_TRUE(qv::test::click(*row(panel, "n2")));
  EXPECT_TRUE(waitFor([&] { return findByText(&panel, "Nghỉ phép 2 ngày") != nullptr; }));
  // n2 is left out because it was just clicked; the other rows may show their actions only under
  // the pointer.
  for (const char* id : {"n1", "n3", "n4"}) EXPECT_EQ(row(panel, id)->actionsShown(), row(panel, id)->hovered()) << id;
  shoot("notifications-wide-light");
  // The same panel changes theme, so its colours must follow without being built again. The
  // pointer still rests on n2 after the click, clear of the button switchTheme() samples.
  switchTheme(panel, ui::Brightness::dark);
  shoot("notifications-wide-dark");
}

TEST_F(NotificationPanelTest, OverABlackHostTheListAndTheDetailShowTheirColoursAndEveryChipItsWholeText) {
  // More tabs than the list's width holds, and the panel over black, as the shell's section host
  // holds it.
  Json tabs = rule("tabs", {{"tabs",
                             {{{"group", "Công việc"}, {"unread", 12}},
                              {{"group", "Trò chuyện"}, {"unread", 3}},
                              {{"group", "Hệ thống"}},
                              {{"group", "Tài chính"}, {"unread", 1}},
                              {{"group", "Nhân sự"}}}}});
  Json detail = rule("detail", {{"related",
                                 {{"type", "leave"},
                                  {"label", "Đơn nghỉ phép"},
                                  {"title", "Nghỉ phép 2 ngày"},
                                  {"status", {{"tone", "warning"}, {"label", "Chờ duyệt"}}},
                                  {"fields", {{{"label", "Người tạo"}, {"value", "Lan Anh"}}}}}}});
  // Whatever the panel leaves unpainted shows as black here, which the colour checks below would
  // catch.
  NotificationCentrePanel& panel = showPanel(2, Json::array({tabs, detail}), qv::test::makeBlackBackdrop());
  // "Nhân sự" is the last scripted tab, so once its chip is there the longer set of tabs has
  // replaced the default one.
  ASSERT_TRUE(waitFor([&] { return findByName(&panel, "Nhân sự") != nullptr; }));
  ASSERT_EQ(panel.layoutCase(), 2);
  // The pointer rests on no control, whose hover would tint it.
  ASSERT_TRUE(qv::test::movePointer(*findByText(&panel, "Chọn một thông báo để xem chi tiết")));

  // The order matters. Dark is kept from the second step to the third, so there the row's fill
  // changes through the selection alone. The last step is light, and the edge checks after the
  // loop compare with the light palette.
  struct Step {
    ui::Brightness theme;
    bool selected;
    const char* picture;
  } steps[] = {{ui::Brightness::light, false, "notifications-section-light"},
               {ui::Brightness::dark, false, "notifications-section-dark"},
               {ui::Brightness::dark, true, "notifications-section-detail-dark"},
               {ui::Brightness::light, true, "notifications-section-detail-light"}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.picture);
    switchTheme(panel, step.theme);
    // The click happens in the third step only; the fourth finds n2 still selected and keeps it.
    if (step.selected && !panel.selectedId()) {
      ASSERT_TRUE(qv::test::click(*row(panel, "n2")));
      ASSERT_TRUE(waitFor([&] { return findByText(&panel, "Nghỉ phép 2 ngày") != nullptr; }));
    }
    // The fills move with the manual clock, so without this the row could still show its colour
    // from the step before.
    settleFills();
    const ui::AppPalette& palette = ui::AppPalette::forBrightness(step.theme);
    const int w = panel.get_allocated_width();
    const int h = panel.get_allocated_height();
    // Below the list's last row, and at the detail's far corner, past its column.
    EXPECT_TRUE(showsColour(panel, 12, h - 12, palette.panel)) << "behind the list";
    EXPECT_TRUE(showsColour(panel, w - 12, h - 12, palette.page)) << "behind the detail";
    // The selected row's fill, which runs to its new colour when the row changes.
    NotificationRow* picked = row(panel, "n2");
    ASSERT_NE(picked, nullptr);
    EXPECT_TRUE(showsColour(*picked, 10, picked->get_allocated_height() / 2,
                            step.selected ? palette.selectedFill : palette.panel));
    shoot(step.picture);

    for (const char* text : {"Tất cả", "Chưa đọc  2", "Công việc  12", "Trò chuyện  3", "Hệ thống", "Tài chính  1",
                             "Nhân sự"}) {
      auto* chip = dynamic_cast<ui::FilterToggleChip*>(findByName(&panel, text));
      ASSERT_NE(chip, nullptr) << text;
      for (Gtk::Label* label : allOf<Gtk::Label>(chip)) {
        // True only when the text was really shortened, so a label that may ellipsize but has room
        // enough passes.
        EXPECT_FALSE(label->get_layout()->is_ellipsized()) << text;
      }
    }
    // Reaches the strip from a chip inside it, since the strip has no name to search for.
    auto* strip = dynamic_cast<Gtk::ScrolledWindow*>(findByName(&panel, "Tất cả")->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
    ASSERT_NE(strip, nullptr);
    const auto across = strip->get_hadjustment();
    // upper is the width of the content and page_size the part in view.
    EXPECT_GT(across->get_upper(), across->get_page_size()) << "the chips run past the strip, which scrolls";
  }

  // A chip cut by the strip's edge fades into the list's colour there, and scrolled to its end
  // the strip keeps its end margin after the last chip.
  auto* strip = dynamic_cast<Gtk::ScrolledWindow*>(findByName(&panel, "Tất cả")->get_ancestor(GTK_TYPE_SCROLLED_WINDOW));
  ASSERT_NE(strip, nullptr);
  const auto across = strip->get_hadjustment();
  const ui::AppColor list = ui::AppPalette::forBrightness(ui::Brightness::light).panel;
  Gtk::Widget* chip = findByName(&panel, "Tài chính  1");
  ASSERT_NE(chip, nullptr);
  // A scrolled window puts a child that cannot scroll by itself into a viewport, so the box of
  // chips lies two levels down.
  auto* viewport = dynamic_cast<Gtk::Viewport*>(strip->get_child());
  Gtk::Widget* chips = viewport ? viewport->get_child() : nullptr;
  ASSERT_NE(chips, nullptr);
  int chipX = 0, chipY = 0;
  // Measured against the box that scrolls, so chipX does not depend on how far the strip is
  // scrolled.
  chip->translate_coordinates(*chips, 0, 0, chipX, chipY);
  // Subtracting a scroll value from this gives the place in view. With a middle of 700 and a strip
  // 400 wide, scrolling to 500 puts it at 200, the centre; scrolling to 301 puts it at 399, the
  // last column.
  const int middle = chipX + chip->get_allocated_width() / 2;
  const int stripWidth = strip->get_allocated_width();
  // The chip whole in view: the first row at its middle that is not the list's colour is its edge.
  across->set_value(std::clamp<double>(middle - stripWidth / 2.0, 0, across->get_upper() - across->get_page_size()));
  settle();
  // The pixels read below come from what has been drawn, so a frame at the new scroll position has
  // to pass first.
  qv::test::waitForFrame(window());
  int edgeX = 0, edgeY = -1;
  // chipY is overwritten: from here on it is the chip's top within the strip, the coordinates that
  // pixelAt() is given.
  chip->translate_coordinates(*strip, chip->get_allocated_width() / 2, 0, edgeX, chipY);
  // The palette holds channels from 0 to 1 and the pixels from 0 to 255, so 0.5 becomes 128.
  const std::array<long, 3> listRgb{std::lround(list.r * 255), std::lround(list.g * 255), std::lround(list.b * 255)};
  // Goes down from the chip's top to half its height and stops at the first row found; edgeY stays
  // -1 when there is none.
  for (int y = chipY; y < chipY + chip->get_allocated_height() / 2 && edgeY < 0; ++y) {
    const std::array<int, 3> rgb = qv::test::pixelAt(*strip, edgeX, y);
    for (int i = 0; i < 3; ++i) {
      // One channel off by more than 12 is enough: against a list value of 250, 240 still counts
      // as the list's colour and 230 does not.
      if (std::abs(rgb[i] - listRgb[i]) > 12) edgeY = y;
    }
  }
  // Without an edge the check at the last column would have no row to sample.
  ASSERT_GE(edgeY, 0) << "the chip draws an edge";
  // The same point of the chip at the strip's last column.
  across->set_value(middle - (stripWidth - 1));
  settle();
  qv::test::waitForFrame(window());
  // Scrolling sideways leaves edgeY valid. This point differed from the list's colour when the
  // chip was whole in view, so matching it now shows the fade and not an empty spot.
  EXPECT_TRUE(showsColour(*strip, stripWidth - 1, edgeY, list)) << "faded at the edge";
  across->set_value(across->get_upper() - across->get_page_size());
  // The new position has to be laid out before the last chip's place is measured.
  settle();
  Gtk::Widget* last = findByName(&panel, "Nhân sự");
  int lastX = 0, lastY = 0;
  last->translate_coordinates(*strip, 0, 0, lastX, lastY);
  // In a strip 400 wide the last chip must end at 386 or before.
  EXPECT_LE(lastX + last->get_allocated_width(), stripWidth - 14) << "the end margin after the last chip";
}

class NarrowNotificationPanelTest : public NotificationPanelTest {
 protected:
  // Only the width differs; every helper of the base class works on the narrow panel unchanged.
  NarrowNotificationPanelTest() : NotificationPanelTest(760) {}
};

TEST_F(NarrowNotificationPanelTest, TheListAndTheDetailTakeTurns) {
  NotificationCentrePanel& panel = showPanel();
  EXPECT_EQ(panel.layoutCase(), 0);
  // One column has no empty detail beside the list, so the hint must not exist at all.
  EXPECT_EQ(findByText(&panel, "Chọn một thông báo để xem chi tiết"), nullptr);
  // Parks the pointer on the heading, so that no row is tinted in the pictures and "Đọc tất cả" is
  // not hovered while switchTheme() samples it.
  ASSERT_TRUE(qv::test::movePointer(*findByText(&panel, "Thông báo")));
  shoot("notifications-narrow-light");
  switchTheme(panel, ui::Brightness::dark);
  shoot("notifications-narrow-dark");
  switchTheme(panel, ui::Brightness::light);
  ASSERT_TRUE(qv::test::click(*row(panel, "n2")));
  EXPECT_TRUE(waitFor([&] { return firstOf<NotificationDetailView>(&panel) != nullptr; }));
  EXPECT_EQ(row(panel, "n1"), nullptr) << "the list gives way to the detail";
  // Looked up by name, not by text as the heading was above: in the detail a widget with this name
  // must be there to lead back to the list.
  Gtk::Widget* back = findByName(&panel, "Thông báo");
  ASSERT_NE(back, nullptr);
}

}  // namespace
}  // namespace qv::settings
