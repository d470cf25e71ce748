// The approvals inbox in a real window over a real account against the scripted server: the list
// and its counts, the card's buttons, the detail dialog, and approve and reject with KPI points
// through the dialogs' own buttons.
#include <ctime>

#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/switch.h>
#include <gtkmm/textview.h>
#include <gtkmm/window.h>

#include "app/approvals/approvals_state.h"
#include "app/approvals/approvals_ui_card.h"
#include "app/approvals/approvals_ui_detail.h"
#include "app/approvals/approvals_ui_dialogs.h"
#include "app/approvals/approvals_ui_inbox.h"
#include "app/approvals/approvals_ui_sections.h"
#include "app/approvals/approvals_values.h"
#include "app/tasks/tasks_state.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "app/ui_kit/ui_kit_theme.h"
#include "app/ui_kit/ui_kit_width_limit.h"
#include "engine/toolkit/toolkit_virtual_list.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/shell/shell_main_ui_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::approvals {
namespace {

using qv::test::click;
using qv::test::findByText;
using shell::test::mappedOfType;

// Drives the inbox by clicking its widgets, then checks both what is on screen and the request
// bodies the scripted server recorded. A typical test calls open(), finds a card by its key,
// clicks a button, waits for the dialog, confirms, and lets the loads settle before reading
// bodies(). The fixture's server and scope are shared by the helpers; a script meant for the first
// list load has to be set before open(), while later scripts change only what comes after. Three
// tests skip the inbox and show cards or sections alone in a window.
constexpr const char* kApprovalPath = "/api/v1/app/api-approval";

// Keys in extra are merged over the rule and replace those of the same name. The KPI test uses
// this to add "match", so two rules for one action can answer differently per user.
Json approvalRule(const char* action, Json data, Json extra = Json::object()) {
  Json rule{{"path", kApprovalPath},
            {"action", action},
            {"status", 200},
            {"body", {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}}};
  rule.update(extra);
  return rule;
}

// The rule's status is still 200, so only the envelope's own "status" marks the failure.
Json approvalFailure(const char* action, const char* message) {
  // The server's refusal: an error envelope, whose message is what the user reads.
  return Json{{"path", kApprovalPath}, {"action", action}, {"status", 200}, {"body", {{"status", "error"}, {"message", message}}}};
}

// host_ and screen_ stay null until open() runs. card() and showsAsError() go through host_, so
// tests that only use showCards() cannot call them.
class ApprovalsScreenTest : public shell::test::ShellUiTest {
 protected:
  void open(int width = 1320) {
    sizeTo(width, 840);
    // The screen is a managed widget that belongs to its container, so screen_ only borrows it.
    screen_ = Gtk::make_managed<ApprovalsInboxScreen>();
    host_ = &showInHost(screen_);
  }
  // Returns copies in the order the server recorded them. The keys taken out are the ones around
  // the call, which lets tests compare the rest with ==; "item_id" is a different key and stays
  // in.
  std::vector<Json> bodies(const std::string& action) {
    std::vector<Json> found;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("path", "") == kApprovalPath && request.value("action", "") == action) {
        Json body = request.value("body", Json::object());
        for (const char* key : {"action", "tokenLoginApp", "id"}) body.erase(key);
        found.push_back(std::move(body));
      }
    }
    return found;
  }
  // Returns the first match under root. Every card uses the same button names, so pass the card or
  // dialog rather than the whole host when looking for a button.
  Gtk::Widget* named(Gtk::Widget& root, const std::string& name) {
    for (Gtk::Widget* w : mappedOfType<Gtk::Widget>(root)) {
      if (w->get_name() == name) return w;
    }
    return nullptr;
  }
  // Keys have the form type:id, such as "proposal:11", built from the raw type and not from the
  // kind shown on the chip. Look the card up again after a list refresh instead of keeping the
  // pointer.
  ApprovalItemCard* card(const std::string& key) {
    for (ApprovalItemCard* c : mappedOfType<ApprovalItemCard>(*host_)) {
      if (approvalCardKey(c->item()) == key) return c;
    }
    return nullptr;
  }
  // Dialogs are toplevel windows, so they are not found under host_. Finished ones are skipped so
  // that a dialog on its way out is not mistaken for the next one of the same type.
  template <class D>
  D* dialog() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
      if (auto* d = dynamic_cast<D*>(window); d && d->get_visible() && !d->finished()) return d;
    }
    return nullptr;
  }
  // Searches again after each round of loads, because the click before it need not open the dialog
  // at once. The template type cannot be deduced and has to be named by the caller.
  template <class D>
  D& waitForDialog() {
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settleLoads();
      return dialog<D>() != nullptr;
    }));
    return *dialog<D>();
  }
  bool shows(Gtk::Widget* root, const std::string& text) { return findByText(root, text) != nullptr; }
  // Whether the notice that shows text is drawn as an error (red).
  bool showsAsError(const std::string& text) {
    // The error class sits on the widget or on one of its ancestors, hence the walk upwards. A
    // text that is not on screen also gives false, so a check for "not an error" needs a shows()
    // check beside it.
    for (Gtk::Widget* at = findByText(host_, text); at; at = at->get_parent()) {
      if (at->get_style_context()->has_class("qv-error")) return true;
    }
    return false;
  }
  // The task's rejection dialog once it shows its KPI block.
  ApprovalReasonDialog& rejectTaskAskingKpis() {
    EXPECT_TRUE(click(*named(*card("task:5"), "approval-reject")));
    auto& reason = waitForDialog<ApprovalReasonDialog>();
    // A second wait is needed because the dialog can be up before its KPI block is.
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settleLoads();
      return reason.kpiShown();
    }));
    return reason;
  }
  // Cards alone in a window, outside the inbox.
  std::vector<ApprovalItemCard*> showCards(const std::vector<Json>& items) {
    auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
    std::vector<ApprovalItemCard*> cards;
    for (const Json& item : items) {
      auto* shown = Gtk::make_managed<ApprovalItemCard>(item);
      // There is no inbox here to hand the cards a scope, so they get the test's own before they
      // are shown.
      shown->setScope(&scope());
      column->pack_start(*shown, false, false);
      cards.push_back(shown);
    }
    column->show_all();
    show(*column);
    settle();
    return cards;
  }

  ui::MessageBarHost* host_ = nullptr;
  ApprovalsInboxScreen* screen_ = nullptr;
};

TEST_F(ApprovalsScreenTest, TheListCountsFindsAndShowsDecidedItemsOnDemand) {
  open();
  // With the switch off, "include_all" is left out of the request altogether instead of being sent
  // as false.
  EXPECT_EQ(bodies("list").at(0), (Json{{"limit", 150}, {"fresh", true}}));
  EXPECT_TRUE(shows(host_, "3 chờ duyệt"));
  // The heading counts waiting items only, so four cards go with a count of 3: salary_advance:9 is
  // already decided.
  EXPECT_EQ(mappedOfType<ApprovalItemCard>(*host_).size(), 4u);
  ASSERT_NE(card("proposal:11"), nullptr);
  EXPECT_TRUE(shows(card("proposal:11"), "NGHỈ PHÉP")) << "a leave proposal is a leave request";
  // Chips follow the derived kind, like the card's label, so the raw type "proposal" gets no chip
  // here.
  EXPECT_NE(named(*host_, "approvals-chip-leave_request"), nullptr);
  EXPECT_EQ(named(*host_, "approvals-chip-proposal"), nullptr);
  EXPECT_TRUE(shows(card("thu_chi:27"), "1.234.568 đ"));

  auto& search = mappedOfType<ui::SearchBox>(*host_).at(0)->entry();
  // The query is typed without accents and must still find "nghỉ phép"; the provider keeps it
  // exactly as typed.
  ASSERT_TRUE(qv::test::typeText(search, "nghi phep"));
  settle();
  EXPECT_EQ(scope().read(approvalsSearchProvider), "nghi phep");
  ASSERT_EQ(mappedOfType<ApprovalItemCard>(*host_).size(), 1u);
  EXPECT_NE(card("proposal:11"), nullptr);
  ASSERT_TRUE(qv::test::typeText(search, " khong co"));
  settle();
  EXPECT_TRUE(shows(host_, "Không có mục phù hợp"));
  search.set_text("");
  settle();

  for (ui::Brightness theme : {ui::Brightness::light, ui::Brightness::dark}) {
    ui::installAppTheme(theme);
    settle();
    screenshot(std::string("approvals-inbox-") + (theme == ui::Brightness::light ? "light" : "dark"));
  }
  // The theme is installed for the application and not for this window, so it is put back before
  // going on.
  ui::installAppTheme(ui::Brightness::light);

  auto* showAll = dynamic_cast<Gtk::Switch*>(named(*host_, "approvals-show-all"));
  ASSERT_NE(showAll, nullptr);
  ASSERT_TRUE(click(*showAll));
  settleLoads();
  EXPECT_EQ(bodies("list").back(), (Json{{"limit", 150}, {"include_all", true}, {"fresh", true}}));
  EXPECT_TRUE(shows(host_, "4 mục · 3 chờ"));
  // The number of list requests is noted before switching back, to bound what that switch may
  // send.
  const std::size_t lists = bodies("list").size();
  scope().set(approvalsShowAllProvider, false);
  settle();
  EXPECT_TRUE(shows(host_, "3 chờ duyệt")) << "the cached list shows at once";
  // Loading with no answer would leave nothing to show. Only that pair is ruled out; a reload
  // behind the cached list is allowed.
  EXPECT_FALSE(scope().read(approvalsListProvider).loading && !scope().read(approvalsListProvider).answer);
  settleLoads();
  // At most one request may follow the switch back, whether or not the cached list is reloaded.
  EXPECT_LE(bodies("list").size(), lists + 1);
}

TEST_F(ApprovalsScreenTest, AFullListSaysItShowsOnlyTheFirstHundredFifty) {
  Json items = Json::array();
  // 150 items is exactly the limit sent with the list request, which is what brings up the note.
  // The cards take rows 0 to 149 and the note takes row 150.
  for (int i = 0; i < 150; ++i) items.push_back({{"id", i}, {"type", "task"}, {"title", "Việc " + std::to_string(i)}});
  fixture_.server.script(Json::array({approvalRule("list", Json{{"items", items}})}));
  open();
  ASSERT_NE(screen_->body(), nullptr);
  ASSERT_NE(screen_->body()->list(), nullptr);
  EXPECT_EQ(screen_->body()->list()->count(), 151u) << "the cards and the note after them";
  VirtualList& list = *screen_->body()->list();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    // Heights are estimates until rows are measured: the end moves as they are.
    list.scrollToEnd();
    advance(20);
    // The list has a widget for the last row only once it has been scrolled near it, so this also
    // tells that the end was reached.
    return list.widgetFor(150) != nullptr;
  })) << "first shown " << list.firstVisibleIndex();
  auto* note = dynamic_cast<Gtk::Label*>(list.widgetFor(150));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->get_text(), "Đang hiện 150 mục đầu tiên — xử lý bớt rồi làm mới để xem tiếp.");
}

TEST_F(ApprovalsScreenTest, TheCardsButtonsFollowWhatTheServerAllows) {
  open();
  ApprovalItemCard* decided = card("salary_advance:9");
  ASSERT_NE(decided, nullptr);
  auto* cancel = dynamic_cast<Gtk::Button*>(named(*decided, "approval-cancel"));
  ASSERT_NE(cancel, nullptr);
  // A decided item keeps its cancel button visible but disabled, with the reason as tooltip. A
  // waiting item that may not be cancelled has no such button at all, so the two cases need
  // different checks.
  EXPECT_FALSE(cancel->get_sensitive());
  EXPECT_EQ(cancel->get_tooltip_text(), "Đã chi tiền, không thể huỷ");
  EXPECT_EQ(named(*decided, "approval-approve"), nullptr);
  EXPECT_EQ(named(*decided, "approval-reject"), nullptr);
  ApprovalItemCard* leave = card("proposal:11");
  EXPECT_EQ(named(*leave, "approval-cancel"), nullptr) << "can_cancel false on a pending item shows none";
  ApprovalItemCard* slip = card("thu_chi:27");
  auto* slipCancel = dynamic_cast<Gtk::Button*>(named(*slip, "approval-cancel"));
  ASSERT_NE(slipCancel, nullptr);
  EXPECT_TRUE(slipCancel->get_sensitive());
  EXPECT_EQ(slipCancel->get_tooltip_text(), "Huỷ mục (cần lý do)");
}

TEST_F(ApprovalsScreenTest, AResolvedItemThatMayBeCancelledOffersOnlyTheCancelInItsDialog) {
  // The flags allow everything although the item is resolved. Being resolved must win over
  // can_approve and can_reject, and only can_cancel still counts, both on the card and in the
  // dialog.
  const Json item{{"id", 9},         {"type", "salary_advance"}, {"title", "Tạm ứng"}, {"is_resolved", true},
                  {"status", "paid"}, {"can_approve", true},      {"can_reject", true},  {"can_cancel", true}};
  fixture_.server.script(Json::array({approvalRule("list", Json{{"items", {item}}})}));
  open();
  ASSERT_NE(card("salary_advance:9"), nullptr);
  EXPECT_EQ(named(*card("salary_advance:9"), "approval-approve"), nullptr);
  ASSERT_TRUE(click(*named(*card("salary_advance:9"), "approval-detail")));
  auto& detail = waitForDialog<ApprovalDetailDialog>();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settleLoads();
    // Either outcome ends the load, and the buttons are read only after that. The expected set is
    // the same for both.
    return detail.detail().has_value() || detail.loadError().has_value();
  }));
  settle();
  EXPECT_NE(named(detail, "approval-detail-cancel"), nullptr);
  EXPECT_EQ(named(detail, "approval-detail-approve"), nullptr);
  EXPECT_EQ(named(detail, "approval-detail-reject"), nullptr);
  ASSERT_TRUE(click(*named(detail, "approval-detail-close")));
  settle();
}

TEST_F(ApprovalsScreenTest, ApprovingAsksFirstThenShowsTheMessageAndRefreshesOnce) {
  open();
  // The refresh counter is compared with its value at the start, since only the change matters.
  const int before = scope().read(approvalsRefreshProvider);
  ASSERT_TRUE(click(*named(*card("proposal:11"), "approval-approve")));
  auto& confirm = waitForDialog<ApproveConfirmDialog>();
  EXPECT_TRUE(shows(&confirm, "Duyệt nghỉ phép?"));
  EXPECT_EQ(confirm.get_focus(), &confirm.confirmButton()) << "the confirm button has the keyboard focus";
  qv::test::saveScreenshot(confirm, qv::test::screenshotPath("approval-confirm-light"));
  ASSERT_TRUE(click(confirm.confirmButton()));
  settleLoads();
  ASSERT_EQ(bodies("approve").size(), 1u);
  // The id goes out as text. This item's meta names its source, while a task sends an empty object
  // there.
  EXPECT_EQ(bodies("approve")[0], (Json{{"item_type", "proposal"}, {"item_id", "11"}, {"meta", {{"source", "hrm"}}}}));
  EXPECT_TRUE(shows(host_, "Đã duyệt nghỉ phép"));
  EXPECT_FALSE(showsAsError("Đã duyệt nghỉ phép"));
  EXPECT_EQ(scope().read(approvalsRefreshProvider), before + 1);

  // Set after the first approval, so the same screen meets a success first and then a refusal of
  // the same action.
  fixture_.server.script(Json::array({approvalFailure("approve", "Không có quyền duyệt")}));
  // The successful approval refreshed the list, so the card is looked up anew.
  ASSERT_NE(card("thu_chi:27"), nullptr);
  Gtk::Widget* approveSlip = named(*card("thu_chi:27"), "approval-approve");
  ASSERT_NE(approveSlip, nullptr);
  ASSERT_TRUE(click(*approveSlip));
  ASSERT_TRUE(click(waitForDialog<ApproveConfirmDialog>().confirmButton()));
  settleLoads();
  EXPECT_TRUE(shows(host_, "Không có quyền duyệt"));
  EXPECT_TRUE(showsAsError("Không có quyền duyệt")) << "a failed decision is red";
  // Still one above the start: the one step came from the first approval.
  EXPECT_EQ(scope().read(approvalsRefreshProvider), before + 1) << "a failure refreshes nothing";
  // The busy mark has to go after a failure too, or the card would stay locked in an action that
  // has ended.
  EXPECT_FALSE(card("thu_chi:27")->busyAction());
}

TEST_F(ApprovalsScreenTest, ATaskRejectionRecordsTheCheckedKpisOfTwoPeople) {
  // Both rules answer the same action and are told apart by user_id, so each person gets their own
  // KPI whichever request arrives first.
  fixture_.server.script(Json::array(
      {approvalRule("kpi_items",
                    Json{{"employee", {{"code", "NV-042"}}},
                         {"items", {{{"employee_kpi_id", 101}, {"name", "Đúng hạn"}, {"penalty_per_event", 5}, {"current_score", 85}}}}},
                    Json{{"match", {{"user_id", "42"}}}}),
       approvalRule("kpi_items",
                    Json{{"employee", {{"code", "NV-043"}}},
                         {"items", {{{"employee_kpi_id", 202}, {"name", "Chất lượng"}, {"penalty_per_event", 2.5}}}}},
                    Json{{"match", {{"user_id", "43"}}}})}));
  open();
  const int tasksBefore = scope().read(tasks::taskRefreshProvider);
  auto& reason = rejectTaskAskingKpis();
  // Each person's KPI items come from a separate request, so the wait covers both lists before
  // anything is ticked.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settleLoads();
    return !reason.kpiItemsOf("43").empty() && !reason.kpiItemsOf("42").empty();
  }));
  // One kpi_context request comes first, then one kpi_items request per person, with the same
  // period for both.
  EXPECT_EQ(bodies("kpi_context").at(0), (Json{{"item_type", "task"}, {"item_id", "5"}, {"meta", Json::object()}}));
  const std::vector<Json> items = bodies("kpi_items");
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0], (Json{{"user_id", "42"}, {"period_id", "7"}}));
  EXPECT_EQ(items[1], (Json{{"user_id", "43"}, {"period_id", "7"}}));
  EXPECT_TRUE(shows(&reason, "Từ chối task"));
  EXPECT_EQ(reason.shownWidth(), 920);

  auto* confirm = named(reason, "approval-reason-confirm");
  ASSERT_NE(confirm, nullptr);
  EXPECT_FALSE(confirm->get_sensitive()) << "no reason yet";
  auto* field = dynamic_cast<Gtk::TextView*>(named(reason, "approval-reason"));
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(qv::test::typeText(*field, "   "));
  settle();
  EXPECT_FALSE(named(reason, "approval-reason-confirm")->get_sensitive()) << "spaces are no reason";
  // The first ready-made reason replaces the blank text, so no leading spaces remain. The second
  // is appended after ". ".
  ASSERT_TRUE(click(*findByText(&reason, "Thiếu thông tin")));
  settle();
  ASSERT_TRUE(click(*findByText(&reason, "Sai số liệu")));
  settle();
  EXPECT_EQ(field->get_buffer()->get_text(), "Thiếu thông tin. Sai số liệu");

  ASSERT_TRUE(click(*named(reason, "approval-kpi-check-101")));
  settle();
  ASSERT_TRUE(click(*named(reason, "approval-kpi-check-202")));
  settle();
  // A ticked KPI starts with its own penalty_per_event: 5 for 101 and 2.5 for 202 make 7.5.
  EXPECT_TRUE(shows(&reason, "Sẽ ghi nhận 2 KPI vi phạm · trừ tổng 7.5 điểm"));
  EXPECT_TRUE(shows(&reason, "Từ chối + ghi KPI"));
  advance(400);  // the dialog's fade-in runs on the test's clock
  ASSERT_TRUE(qv::test::waitForFrame(reason));
  qv::test::saveScreenshot(reason, qv::test::screenshotPath("approval-reject-kpi-light"));

  Gtk::Entry* points = reason.pointsField("202");
  ASSERT_NE(points, nullptr);
  points->set_text("ba");
  settle();
  EXPECT_FALSE(named(reason, "approval-reason-confirm")->get_sensitive()) << "unreadable points never go out as 0";
  // A decimal comma is accepted: "3,5" reads as 3.5, and 5 + 3.5 gives 8.5.
  points->set_text("3,5");
  settle();
  EXPECT_TRUE(shows(&reason, "Sẽ ghi nhận 2 KPI vi phạm · trừ tổng 8.5 điểm"));
  ASSERT_TRUE(click(*named(reason, "approval-reason-confirm")));
  settleLoads();
  ASSERT_EQ(bodies("reject").size(), 1u);
  // The KPI ids came in as numbers and go out as text, while the points stay numbers. Each
  // violation carries the user it belongs to, and the edited 3.5 is sent in place of the default
  // 2.5.
  EXPECT_EQ(bodies("reject")[0],
            (Json{{"item_type", "task"},
                  {"item_id", "5"},
                  {"meta", Json::object()},
                  {"reason", "Thiếu thông tin. Sai số liệu"},
                  {"kpi_violations",
                   {{{"employee_kpi_id", "101"}, {"user_id", "42"}, {"actual_points", 5.0}},
                    {{"employee_kpi_id", "202"}, {"user_id", "43"}, {"actual_points", 3.5}}}}}));
  EXPECT_TRUE(shows(host_, "Đã cập nhật")) << "an answer without a message";
  EXPECT_EQ(scope().read(tasks::taskRefreshProvider), tasksBefore + 1) << "an open task reloads";
}

TEST_F(ApprovalsScreenTest, ACancelAsksNoKpiAndSendsNoViolations) {
  open();
  ASSERT_TRUE(click(*named(*card("thu_chi:27"), "approval-cancel")));
  auto& reason = waitForDialog<ApprovalReasonDialog>();
  // Rejecting and cancelling share this dialog class; the flag is what keeps KPI questions out of
  // a cancellation.
  EXPECT_FALSE(reason.kpiOnReject());
  reason.setReason("Tạo nhầm");
  settle();
  ASSERT_TRUE(click(*named(reason, "approval-reason-confirm")));
  settleLoads();
  // Not even the KPI context is requested, so the block is never asked for rather than just
  // hidden.
  EXPECT_TRUE(bodies("kpi_context").empty());
  ASSERT_EQ(bodies("cancel").size(), 1u);
  EXPECT_FALSE(bodies("cancel")[0].contains("kpi_violations"));
  EXPECT_EQ(bodies("cancel")[0].value("reason", ""), "Tạo nhầm");
}

TEST_F(ApprovalsScreenTest, ATaskDecisionWithNothingCheckedSendsNoViolationsAndReloadsTheTask) {
  open();
  const int tasksBefore = scope().read(tasks::taskRefreshProvider);
  auto& reason = rejectTaskAskingKpis();
  // The block has to be on show here, otherwise the missing key below would prove nothing about
  // unticked KPIs.
  ASSERT_TRUE(reason.kpiShown());
  reason.setReason("Sai số liệu");
  settle();
  ASSERT_TRUE(click(*named(reason, "approval-reason-confirm")));
  settleLoads();
  ASSERT_EQ(bodies("reject").size(), 1u);
  // With nothing ticked the key is left out, not sent as an empty list.
  EXPECT_FALSE(bodies("reject")[0].contains("kpi_violations")) << bodies("reject")[0].dump();
  EXPECT_EQ(bodies("reject")[0].value("reason", ""), "Sai số liệu");
  EXPECT_EQ(scope().read(tasks::taskRefreshProvider), tasksBefore + 1);

  ASSERT_NE(card("task:5"), nullptr);
  ASSERT_TRUE(click(*named(*card("task:5"), "approval-approve")));
  ASSERT_TRUE(click(waitForDialog<ApproveConfirmDialog>().confirmButton()));
  settleLoads();
  ASSERT_EQ(bodies("approve").size(), 1u);
  EXPECT_EQ(scope().read(tasks::taskRefreshProvider), tasksBefore + 2) << "approving a task reloads it too";

  ASSERT_TRUE(click(*named(*card("proposal:11"), "approval-approve")));
  ASSERT_TRUE(click(waitForDialog<ApproveConfirmDialog>().confirmButton()));
  settleLoads();
  // Recorded requests pile up over the test, so this 2 is the task's approval plus the leave
  // request's.
  ASSERT_EQ(bodies("approve").size(), 2u);
  EXPECT_EQ(scope().read(tasks::taskRefreshProvider), tasksBefore + 2) << "a leave request is no task";
}

// Division drops the milliseconds, and gmtime_r keeps the result in UTC to match the literal Z.
// For example, 86400000 becomes "1970-01-02T00:00:00Z". The text takes 20 characters and a
// terminator, well within the buffer.
std::string isoUtc(std::int64_t epochMs) {
  const std::time_t seconds = static_cast<std::time_t>(epochMs / 1000);
  std::tm at{};
  gmtime_r(&seconds, &at);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &at);
  return text;
}

// Reads the colour set through the label's Pango attributes; one that comes from CSS is not seen
// and gives nullopt. Only the first attribute range is examined. The list belongs to the label and
// is not freed here, but the iterator is ours to destroy.
std::optional<std::uint32_t> foregroundOf(Gtk::Label& label) {
  PangoAttrList* list = gtk_label_get_attributes(label.gobj());
  if (!list) return std::nullopt;
  PangoAttrIterator* it = pango_attr_list_get_iterator(list);
  std::optional<std::uint32_t> found;
  if (PangoAttribute* a = pango_attr_iterator_get(it, PANGO_ATTR_FOREGROUND)) {
    const PangoColor& c = reinterpret_cast<PangoAttrColor*>(a)->color;
    // Pango channels have 16 bits, so the top 8 are kept: 0xE5E5 becomes 0xE5. The value is copied
    // out before the iterator goes away.
    found = (std::uint32_t(c.red >> 8) << 16) | (std::uint32_t(c.green >> 8) << 8) | std::uint32_t(c.blue >> 8);
  }
  pango_attr_iterator_destroy(it);
  return found;
}

TEST_F(ApprovalsScreenTest, APastDeadlineIsRedOnlyWhileTheItemWaits) {
  constexpr std::int64_t kDay = 86'400'000;
  struct Case {
    std::int64_t offset;
    bool resolved;
    bool red;
  };
  // The first two cases have the same past deadline and differ only in being resolved, which
  // isolates that rule. Three days to either side leaves room for time zones and slow runs.
  const std::vector<Case> cases{{-3 * kDay, false, true}, {-3 * kDay, true, false}, {3 * kDay, false, false}};
  std::vector<Json> items;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    Json item{{"id", static_cast<int>(i) + 1},
              {"type", "task"},
              {"title", "Việc"},
              {"deadline", isoUtc(nowMillis() + cases[i].offset)},
              {"is_resolved", cases[i].resolved}};
    if (cases[i].resolved) item["status"] = "APPROVED";
    items.push_back(std::move(item));
  }
  const std::vector<ApprovalItemCard*> cards = showCards(items);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const auto deadline = parseApprovalTime(cards[i]->item().at("deadline"));
    ASSERT_TRUE(deadline.has_value());
    // The label is found through the same parsing and formatting functions the application offers,
    // so the test does not depend on the time zone or on how dates are written.
    auto* value = dynamic_cast<Gtk::Label*>(findByText(cards[i], approvalDateText(*deadline)));
    ASSERT_NE(value, nullptr) << i;
    const std::optional<std::uint32_t> ink = foregroundOf(*value);
    if (cases[i].red) {
      EXPECT_EQ(ink, std::optional<std::uint32_t>(0xE5484D)) << i;
    } else {
      // This also passes when the label has no colour attribute at all; only the red is ruled out.
      EXPECT_NE(ink, std::optional<std::uint32_t>(0xE5484D)) << i;
    }
  }
}

TEST_F(ApprovalsScreenTest, TheCardsTypeChipNamesTheKindInItsColour) {
  struct Case {
    Json item;
    std::string text;
    std::uint32_t rgb;
  };
  // The subtype turns the proposal into a leave request with its own colour. A type without a name
  // of its own is shown in capitals and a missing type as "KHÁC", both in the same grey.
  const std::vector<Case> cases{
      {{{"id", 1}, {"type", "proposal"}, {"subtype", "leave"}}, "NGHỈ PHÉP", 0x16A34A},
      {{{"id", 2}, {"type", "asset_loan"}}, "ASSET_LOAN", 0x64748B},
      {{{"id", 3}}, "KHÁC", 0x64748B},
  };
  std::vector<Json> items;
  for (const Case& c : cases) items.push_back(c.item);
  const std::vector<ApprovalItemCard*> cards = showCards(items);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    auto* chip = dynamic_cast<Gtk::Label*>(findByText(cards[i], cases[i].text));
    ASSERT_NE(chip, nullptr) << cases[i].text;
    EXPECT_EQ(foregroundOf(*chip), std::optional<std::uint32_t>(cases[i].rgb)) << cases[i].text;
  }
}

TEST_F(ApprovalsScreenTest, TheDetailShowsEverySectionAndAFailedLoadFallsBack) {
  open();
  ASSERT_TRUE(click(*named(*card("proposal:11"), "approval-detail")));
  auto& detail = waitForDialog<ApprovalDetailDialog>();
  // Unlike a wait that accepts either outcome, this one needs the detail itself, because the
  // sections below come from it.
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settleLoads();
    return detail.detail().has_value();
  }));
  settle();
  EXPECT_EQ(bodies("detail").at(0).value("item_id", Json()), Json("11"));
  // Each section's widget is named after its kind, so one item with all four kinds covers every
  // builder branch listed here.
  for (const char* kind : {"rows", "text", "table", "timeline"}) {
    EXPECT_NE(named(detail, std::string("approval-section-") + kind), nullptr) << kind;
  }
  EXPECT_EQ(detail.shownSummary().size(), 2u) << "an empty figure is left out";
  EXPECT_NE(named(detail, "approval-detail-approve"), nullptr);
  qv::test::saveScreenshot(detail, qv::test::screenshotPath("approval-detail-light"));
  ui::installAppTheme(ui::Brightness::dark);
  settle();
  qv::test::saveScreenshot(detail, qv::test::screenshotPath("approval-detail-dark"));
  ui::installAppTheme(ui::Brightness::light);
  settle();
  // The first dialog is closed before the second opens, so that waitForDialog cannot return the
  // old one.
  ASSERT_TRUE(click(*named(detail, "approval-detail-close")));
  settle();

  // Only the detail request fails; the card still has its item from the list, and the dialog falls
  // back on that.
  fixture_.server.script(Json::array({approvalFailure("detail", "Máy chủ bận")}));
  ASSERT_TRUE(click(*named(*card("thu_chi:27"), "approval-detail")));
  auto& failed = waitForDialog<ApprovalDetailDialog>();
  ASSERT_TRUE(qv::test::waitUntil([&] {
    settleLoads();
    return failed.loadError().has_value();
  }));
  settle();
  Gtk::Widget* error = named(failed, "approval-detail-error");
  ASSERT_NE(error, nullptr);
  Gtk::Widget* info = findByText(&failed, "THÔNG TIN");
  ASSERT_NE(info, nullptr);
  int ex = 0, ey = 0, ix = 0, iy = 0;
  // Both positions are translated to the dialog's child, since offsets within different parents
  // could not be compared.
  error->translate_coordinates(*failed.get_child(), 0, 0, ex, ey);
  info->translate_coordinates(*failed.get_child(), 0, 0, ix, iy);
  EXPECT_LT(ey, iy) << "the failure box stands above the fallback sections";
  // A failed detail load must not take the decisions away: cancel and reject still work from here.
  EXPECT_NE(named(failed, "approval-detail-cancel"), nullptr);
  ASSERT_TRUE(click(*named(failed, "approval-detail-reject")));
  auto& reason = waitForDialog<ApprovalReasonDialog>();
  // The item is not a task, so the rejection dialog brings up no KPI block.
  EXPECT_FALSE(reason.kpiShown());
  ASSERT_TRUE(click(*findByText(&reason, "Thôi")));
  settleLoads();
  // Leaving the reason dialog with "Thôi" must send nothing to the server.
  EXPECT_TRUE(bodies("reject").empty());
}

TEST_F(ApprovalsScreenTest, ARowsSectionStacksBelowFourHundredFortyPixels) {
  // One section with one row is enough, as the layout depends on the width and not on the content.
  const Json section{{"kind", "rows"}, {"rows", {{{"label", "Loại"}, {"value", "Phép năm"}}}}};
  const Json table = Json::parse(R"({"kind": "table", "columns": [{"label": "A"}, {"label": "B"}, {"label": "C"}],
                                     "rows": [["1"]], "footer": {"x": 1}})");
  struct Case {
    int width;
    const char* layout;
  };
  // The border takes 1 px on each side, so 442 leaves 440 and stays side by side, while 441 leaves
  // 439 and stacks. The two cases sit right at the switch.
  const std::vector<Case> cases{{442, "approval-rows-side"}, {441, "approval-rows-stacked"}};
  auto* column = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 8);
  std::vector<ui::WidthLimit*> boxes;
  for (const Case& c : cases) {
    auto* box = Gtk::make_managed<ui::WidthLimit>();
    // The maximum width together with filling up to it and start alignment gives each box an exact
    // width, whatever the window's size.
    box->setMaxWidth(c.width);
    box->setFillToMax(true);
    box->set_halign(Gtk::ALIGN_START);
    box->add(*buildApprovalSection(section));
    column->pack_start(*box, false, false);
    boxes.push_back(box);
  }
  // The table has a box of its own, so the search below cannot pick up widgets from the rows
  // sections.
  auto* tableBox = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL, 0);
  tableBox->pack_start(*buildApprovalSection(table), false, false);
  column->pack_start(*tableBox, false, false);
  column->show_all();
  show(*column);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The layout is chosen once the section has been given its width, so the name is polled
    // instead of being read straight after show().
    EXPECT_TRUE(qv::test::waitUntil([&] {
      settle();
      return named(*boxes[i], cases[i].layout) != nullptr;
    })) << cases[i].width << " px with a 1 px border each side";
  }
  auto tables = mappedOfType<ApprovalTableGrid>(*tableBox);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->rowCount(), 2) << "header and one row; a map footer is ignored";
  // Two rows of three columns make 6 cells, although the data row supplies only one value.
  EXPECT_EQ(tables[0]->get_children().size(), 6u) << "the short row gets empty cells";
  // An unknown kind and a blank text both give no widget, so a caller has to check for null before
  // adding the result to a container.
  EXPECT_EQ(buildApprovalSection(Json{{"kind", "map"}, {"title", "Bản đồ"}}), nullptr);
  EXPECT_EQ(buildApprovalSection(Json{{"kind", "text"}, {"text", " \n "}}), nullptr);
}

}  // namespace
}  // namespace qv::approvals
