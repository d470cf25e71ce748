// The export slips in real windows over a real account and the scripted server, on a manual
// clock: the list by state with its search, the slip dialog's batch confirmations and actions,
// and the batch picker's choice as the warehouse ticks, types and splits first in, first out.
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_slip_list.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/sales/views/sales_views_slip_dialog.h"
#include "app/sales/views/sales_views_slip_list.h"
#include "app/sales/views/sales_views_slip_lot_picker.h"
#include "app/ui_kit/ui_kit_debounced_search.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::sales {
namespace {

using server::test::SharedManualClock;
using shell::test::callsOf;
using shell::test::finishLoads;
using shell::test::ShellFixture;

// An upper bound for the waits, not a delay: waitUntil returns as soon as its condition holds, so
// a passing test does not spend this time.
constexpr int kGuardMs = 20000;

// Builds a scripted answer for one action of the sales endpoint. The keys of extra are merged
// last, so it can add a status, a body, a hold or a number of times, and would replace path or
// action if it named them.
Json slipRule(const char* action, Json extra) {
  Json rule = {{"path", "/api/v1/app/api-sales"}, {"action", action}};
  rule.update(extra);
  return rule;
}

// Wraps data in the envelope of a successful answer. The result is meant as the extra of slipRule,
// which puts status and body beside the path and action.
Json answered(Json data) { return {{"status", 200}, {"body", {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}}}; }

// A batch as a pick plan lists it. The import number follows from the id, so lot("B1", 4) is batch
// PN-B1 with 4 remaining. The date is the same for each batch, so the order in the array is what
// tells them apart.
Json lot(const char* id, double remaining) {
  return {{"id", id}, {"remaining", remaining}, {"import_uid", std::string("PN-") + id}, {"imported_at", "01/12/2026"}};
}

// A pick_plan answer with plan for one line.
Json planRule(const char* itemId, Json plan) {
  Json rule = slipRule("pick_plan", answered({{"plan", std::move(plan)}}));
  // The match ties the answer to one order line, which lets plans for several lines stand in the
  // same script, as the lines "10" and "5" do in the first in, first out test.
  rule["match"] = {{"order_item_id", itemId}};
  return rule;
}

// The tests' fixture of the sales module as the server sends it.
std::string fixtureText(const char* name) {
  // A file that cannot be opened gives an empty string here, and the failure then shows where the
  // caller parses it.
  std::ifstream in(std::string(QV_SALES_FIXTURES_DIR) + "/" + name);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The named widget of type W anywhere on screen.
template <class W>
W* widgetNamed(const std::string& name) {
  // Walks the widget trees with a stack of its own, starting from each top-level window, so fields
  // in a dialog are found as well as those in the test's window. With two windows holding the same
  // name, the one met first wins.
  for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
    std::vector<Gtk::Widget*> stack{top};
    while (!stack.empty()) {
      Gtk::Widget* w = stack.back();
      stack.pop_back();
      if (w->get_name() == name) {
        // A widget with the right name but another type does not end the search; its children are
        // still looked through.
        if (auto* typed = dynamic_cast<W*>(w)) return typed;
      }
      if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
        for (Gtk::Widget* child : container->get_children()) stack.push_back(child);
      }
    }
  }
  return nullptr;
}

// Each test calls open() first, then openSlip() or openPicker(), or puts the list into host_
// itself. Clicks and typing go through the helpers, and results are read from the dialog's own
// state, from the requests the server recorded, and from answer_ and closed_, which the dialogs'
// callbacks write.
class ExportSlipTest : public shell::test::ThemedWindowTest {
 protected:
  ExportSlipTest() : shell::test::ThemedWindowTest(1100, 820) {}
  // Dialogs a test left open are deleted here, while the fixture's members still exist, since the
  // dialogs were given the scope and callbacks that point into this object.
  void TearDown() override {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      // A finished dialog deletes itself on a later turn.
      auto* dialog = dynamic_cast<ui::SelfClosingWindow*>(top);
      if (top != &window() && dialog && !dialog->finished()) delete top;
    }
    qv::test::UiTest::TearDown();
  }
  // The warehouse argument becomes the confirm_warehouse permission in the overridden summary, so
  // a test can take that right away without touching the account.
  void open(bool warehouse = true) {
    Json summary = {{"perms", {{"create_order", true}, {"confirm_warehouse", warehouse}}}};
    ASSERT_TRUE(fixture_.openSession({override(salesSummaryProvider, std::optional<Json>(summary))}));
    host_ = Gtk::make_managed<ui::MessageBarHost>();
    auto* inside = Gtk::make_managed<Gtk::Box>();
    host_->add(*inside);
    show(*host_);
  }
  // Goes round three times because the idle work after a finished load may rebuild views and start
  // a further load. It does not move the manual clock, so a paused search stays paused.
  void settle() {
    for (int round = 0; round < 3; ++round) {
      finishLoads(fixture_);
      qv::test::waitForIdle();
    }
  }
  // Returns false when the widget does not become clickable in time. The views are rebuilt first,
  // so that the search sees the state the last step left behind.
  bool clickNamed(const std::string& name) {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    Gtk::Widget* widget = nullptr;
    if (!qv::test::waitUntil(
            [&] {
              // The widget is looked up afresh on each try, since a rebuild may have replaced it.
              // A width of 1 is what GTK reports before the first layout, and a click there would
              // miss.
              widget = qv::test::findByName(nullptr, name);
              return widget && widget->get_mapped() && widget->is_sensitive() && widget->get_allocated_width() > 1;
            },
            kGuardMs)) {
      return false;
    }
    qv::test::waitForIdle();
    return qv::test::click(*widget);
  }
  // Clicks a button whose server answer closes its dialog: the answer waits until the click is over.
  bool clickHeld(const std::string& name, const char* action) {
    // The rule holds a single answer under the name of its action, and the release below uses that
    // same name.
    fixture_.server.script(Json::array({slipRule(action, {{"hold", action}, {"times", 1}})}), true);
    const bool clicked = clickNamed(name);
    // The release comes after a failed click too, so that no request stays held. The click's
    // result is kept in a variable and returned afterwards.
    fixture_.server.control("POST", "/__control/release", {{"hold", action}});
    return clicked;
  }
  template <class D>
  D* waitForDialog() {
    D* found = nullptr;
    qv::test::waitUntil(
        [&] {
          for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
            // A finished dialog can still be among the windows until it deletes itself, so it is
            // passed over. Otherwise a dialog closed a moment ago could be returned in place of
            // the new one.
            if (auto* d = dynamic_cast<D*>(top); d && !d->finished()) found = d;
          }
          return found != nullptr;
        },
        kGuardMs);
    return found;
  }
  // The bodies keep the order in which the server recorded them: back() is the latest request, and
  // the size tells whether a step sent another one.
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> bodies;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("action", "") == action) bodies.push_back(r["body"]);
    }
    return bodies;
  }
  // Matches part of a notice's accessible name, so a caller can give just the text it cares about.
  bool noticeShown(const std::string& text) {
    for (Gtk::Widget* bar : qv::test::findAllByRole(nullptr, ATK_ROLE_NOTIFICATION)) {
      if (qv::test::accessibleName(*bar).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The picker's answer lands in answer_, which outlives a picker the tear-down deletes.
  LotPicker* openPicker(Json line) {
    // Clears the answer of an earlier picker in the same test. From then on, empty means still
    // open, false means closed without a choice, and true means confirmed.
    answer_.reset();
    auto* picker = new LotPicker(&window(), *fixture_.scope, "501", std::move(line), [this](bool done) { answer_ = done; });
    picker->present();
    // A failed load ends the wait as well, so a picker returned from here may hold an error and no
    // plan. Null means that neither came in time.
    if (!qv::test::waitUntil([&] { return picker->plan() || picker->error(); }, kGuardMs)) return nullptr;
    qv::test::waitForIdle();
    return picker;
  }
  // Opens the dialog the way a list row does, from the row's short data, and then waits for the
  // full slip or an error. A failed first load therefore still returns the dialog, which one test
  // below relies on.
  ExportSlipDialog* openSlip() {
    const Json row = {{"id", 71}, {"uid", "PXK00071"}, {"state", "pending"}, {"order_id", 501}};
    showExportSlipDialog(*host_, *fixture_.scope, row, [this] { ++closed_; });
    ExportSlipDialog* dialog = waitForDialog<ExportSlipDialog>();
    if (dialog) qv::test::waitUntil([&] { return dialog->view().slip || dialog->view().error; }, kGuardMs);
    qv::test::waitForIdle();
    return dialog;
  }
  std::string fieldText(const std::string& lotId) {
    auto* field = widgetNamed<Gtk::Entry>("lot-qty-" + lotId);
    // The text "(none)" keeps a missing field apart from an empty one, so an expected "" also
    // proves that the field is there.
    return field ? std::string(field->get_text()) : "(none)";
  }
  bool ticked(const std::string& lotId) {
    auto* tick = widgetNamed<Gtk::CheckButton>("lot-tick-" + lotId);
    // A missing box reads as not ticked, the same as an empty one; fieldText is the helper that
    // tells whether the batch is shown.
    return tick && tick->get_active();
  }
  bool typeInto(const std::string& lotId, const std::string& typed) {
    auto* field = widgetNamed<Gtk::Entry>("lot-qty-" + lotId);
    if (!field) return false;
    // Clears the field first, so the typed text replaces the old quantity. With an empty string
    // the clearing is the whole job, and the helper reports success without typing.
    field->set_text("");
    return typed.empty() || qv::test::typeText(*field, typed);
  }
  // Flips the box and does not set it, so a second call on the same batch unticks it. True means
  // the box reported a change, not that it ended up ticked.
  bool tick(const std::string& lotId) {
    auto* box = widgetNamed<Gtk::CheckButton>("lot-tick-" + lotId);
    if (!box) return false;
    // The pointer's click arrives through the X server: wait until the box heard it.
    View::rebuildDirtyViews();
    qv::test::waitUntil([&] { return box->get_mapped() && box->get_allocated_width() > 1; }, kGuardMs);
    qv::test::waitForIdle();
    int toggles = 0;
    sigc::connection heard = box->signal_toggled().connect([&toggles] { ++toggles; });
    // A box in the scrolled batch list does not always take the pointer's click under the
    // test's window manager; the box's own click is what the pointer would run.
    box->clicked();
    const bool clicked = qv::test::waitUntil([&] { return toggles > 0; }, kGuardMs);
    // The handler holds a reference to the local counter, so it has to be disconnected before this
    // function returns.
    heard.disconnect();
    qv::test::waitForIdle();
    return clicked;
  }

  SharedManualClock clock_;
  // Members are built in this order and destroyed in reverse: the manual clock is in place before
  // the fixture is built and stays until the fixture is gone.
  ScopedClock scoped_{clock_};
  ShellFixture fixture_;
  ui::MessageBarHost* host_ = nullptr;
  int closed_ = 0;
  std::optional<bool> answer_;
};

TEST_F(ExportSlipTest, TheListShowsOneStateAtATimeSearchesAndReloadsAfterTheDialog) {
  open();
  Subscription kept = fixture_.scope->listen(exportSlipsProvider, [](const ExportSlipsLoad&) {});
  auto* list = Gtk::make_managed<ExportSlipList>();
  list->setScope(fixture_.scope.get());
  // The placeholder box from open() makes way, so that the list becomes the host's content.
  host_->remove();
  host_->add(*list);
  View::rebuildDirtyViews();
  host_->show_all();
  ASSERT_TRUE(qv::test::waitUntil([] { return qv::test::findByName(nullptr, "PXK00072") != nullptr; }, kGuardMs));
  // The short pending row carries its extra pill.
  EXPECT_NE(qv::test::findByText(nullptr, "Thiếu tồn"), nullptr);
  EXPECT_NE(qv::test::findByText(nullptr, "Đơn DH00501 · Nguyễn Văn An · Kho tổng Bình Dương · 3 dòng"), nullptr);
  EXPECT_NE(qv::test::findByText(nullptr, "2026-12-29 10:40:00"), nullptr);
  ASSERT_EQ(bodiesOf("export_slips").size(), 1u);
  const Json first = bodiesOf("export_slips")[0];
  EXPECT_EQ(first["state"], "pending");
  EXPECT_EQ(first["limit"], 60);
  // With nothing searched the request leaves q out altogether and does not send an empty one.
  EXPECT_FALSE(first.contains("q"));

  ASSERT_TRUE(clickNamed("Đã xuất"));
  ASSERT_TRUE(qv::test::waitUntil([] { return qv::test::findByText(nullptr, "Không có phiếu") != nullptr; }, kGuardMs));
  EXPECT_EQ(bodiesOf("export_slips").back()["state"], "confirmed");
  // The chosen chip stays chosen.
  const std::size_t sent = bodiesOf("export_slips").size();
  ASSERT_TRUE(clickNamed("Đã xuất"));
  settle();
  EXPECT_EQ(fixture_.scope->read(exportSlipStateProvider), "confirmed");
  EXPECT_EQ(bodiesOf("export_slips").size(), sent);

  ASSERT_TRUE(clickNamed("Chờ chuẩn bị"));
  auto* search = dynamic_cast<Gtk::Entry*>(qv::test::findByName(nullptr, "Mã phiếu / mã đơn"));
  ASSERT_NE(search, nullptr);
  ASSERT_TRUE(qv::test::typeText(*search, " PXK71 "));
  settle();
  // The typed text is in the field, but the clock has not moved, so the search has not been sent.
  // Advancing by exactly the pause sends it, with the spaces around PXK71 trimmed.
  EXPECT_NE(bodiesOf("export_slips").back().value("q", ""), "PXK71");
  clock_.advance(kExportSlipSearchPauseMs);
  ASSERT_TRUE(qv::test::waitUntil([&] { return bodiesOf("export_slips").back().value("q", "") == "PXK71"; }, kGuardMs));

  ASSERT_TRUE(qv::test::waitUntil([] { return qv::test::findByName(nullptr, "PXK00071") != nullptr; }, kGuardMs));
  const int refresh = fixture_.scope->read(salesRefreshProvider);
  ASSERT_TRUE(clickNamed("PXK00071"));
  ExportSlipDialog* dialog = waitForDialog<ExportSlipDialog>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->view().slip.has_value(); }, kGuardMs));
  // Closing without a confirmation still raises the refresh counter by one.
  dialog->finish(false);
  settle();
  EXPECT_EQ(fixture_.scope->read(salesRefreshProvider), refresh + 1);
}

TEST_F(ExportSlipTest, ThePickerStartsFromTheServersAllocationAndSendsItAsNumbers) {
  open();
  // The line says "cây" while the expected text counts in "m": the unit shown is the one from the
  // server's plan.
  LotPicker* picker = openPicker({{"order_item_id", "11"}, {"product_name", "Ống thép"}, {"unit", "cây"}});
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(fieldText("L1"), "2");
  EXPECT_TRUE(ticked("L1"));
  EXPECT_EQ(fieldText("L2"), "");
  EXPECT_FALSE(ticked("L2"));
  EXPECT_NE(qv::test::findByText(picker, "Đã chọn 2 / 10 m"), nullptr);
  EXPECT_NE(qv::test::findByText(picker, "Tồn kho này 15 · toàn hệ thống 42"), nullptr);
  ASSERT_TRUE(clickHeld("Xác nhận lô", "confirm_pick"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer_.has_value(); }, kGuardMs));
  EXPECT_TRUE(*answer_);
  const auto sent = bodiesOf("confirm_pick");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["order_id"], "501");
  EXPECT_EQ(sent[0]["order_item_id"], "11");
  // The quantity must be the JSON number 2, as a string "2" would not compare equal. The second
  // batch has no quantity and is left out.
  EXPECT_EQ(sent[0]["lines"], Json::parse(R"([{"lot_id":"L1","qty":2}])"));
}

TEST_F(ExportSlipTest, FifoFillsTheFirstBatchesForTheNeed) {
  open();
  // For a need of 10 the batches of 4, 3 and 8 give 4, then 3, then the 3 still missing from the
  // last. For a need of 5 they give 4 and 1, and the third batch stays empty and unticked.
  const Json three = Json::array({lot("B1", 4), lot("B2", 3), lot("B3", 8)});
  fixture_.server.script(Json::array({planRule("10", {{"need", 10}, {"unit_string", "m"}, {"lots", three}}),
                                      planRule("5", {{"need", 5}, {"unit_string", "m"}, {"lots", three}})}));
  LotPicker* ten = openPicker({{"order_item_id", "10"}, {"product_name", "Ống"}});
  ASSERT_NE(ten, nullptr);
  ASSERT_TRUE(clickNamed("Chia FIFO"));
  EXPECT_EQ(fieldText("B1") + "," + fieldText("B2") + "," + fieldText("B3"), "4,3,3");
  EXPECT_TRUE(ticked("B3"));
  EXPECT_EQ(ten->pickedTextColour(), ui::status::success);
  qv::test::waitForIdle();
  qv::test::waitForFrame(*ten);
  qv::test::saveScreenshot(*ten, qv::test::screenshotPath("export-slip-lots-light"));
  // The first picker has to go before the second opens, because both have fields named after the
  // same batches and the lookup searches every window.
  ten->finish(false);
  settle();
  EXPECT_EQ(answer_, false);
  LotPicker* five = openPicker({{"order_item_id", "5"}, {"product_name", "Ống"}});
  ASSERT_NE(five, nullptr);
  ASSERT_TRUE(clickNamed("Chia FIFO"));
  EXPECT_EQ(fieldText("B1") + "," + fieldText("B2") + "," + fieldText("B3"), "4,1,");
  EXPECT_FALSE(ticked("B3"));
}

TEST_F(ExportSlipTest, TicksAndTypingFollowTheNeedAndTheOverPickLimit) {
  open();
  fixture_.server.script(Json::array(
      {planRule("20", {{"need", 10}, {"unit_string", "m"}, {"lots", Json::array({lot("A", 20), lot("R", 6)})}})}));
  LotPicker* picker = openPicker({{"order_item_id", "20"}, {"product_name", "Ống"}});
  ASSERT_NE(picker, nullptr);
  // With 7 of 10 taken from A, ticking R fills in the missing 3, although R has 6. Unticking
  // clears the field again.
  ASSERT_TRUE(typeInto("A", "7"));
  ASSERT_TRUE(tick("R"));
  EXPECT_TRUE(ticked("R"));
  EXPECT_EQ(fieldText("R"), "3");
  ASSERT_TRUE(tick("R"));
  EXPECT_EQ(fieldText("R"), "");
  // A alone now covers the need, so nothing is left for R: its box reports the click but ends
  // unticked, with an empty field.
  ASSERT_TRUE(typeInto("A", "10"));
  ASSERT_TRUE(tick("R"));
  EXPECT_EQ(fieldText("R"), "");
  EXPECT_FALSE(ticked("R"));

  ASSERT_TRUE(typeInto("A", ""));
  // A comma is read as the decimal mark, so "2,5" counts as 2.5.
  ASSERT_TRUE(typeInto("R", "2,5"));
  EXPECT_EQ(picker->choice().quantityOf("R"), *Decimal::parse("2.5"));
  // Two rules meet here: the letter is dropped from the field, which shows 9, and the quantity
  // that counts is held to the 6 the batch has left.
  ASSERT_TRUE(typeInto("R", "9x"));
  EXPECT_EQ(picker->choice().quantityOf("R"), Decimal::whole(6));
  EXPECT_EQ(fieldText("R"), "9");

  ASSERT_TRUE(typeInto("R", ""));
  // A holds 20, so the batch's own limit plays no part and the need of 10 is what refuses the
  // choice. An excess of 0.002 is too much while 0.0005 still passes as a full pick. The message
  // rounds the amount, hence "10 / 10".
  ASSERT_TRUE(typeInto("A", "10.002"));
  ASSERT_TRUE(clickNamed("Xác nhận lô"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return picker->error().has_value(); }, kGuardMs));
  EXPECT_EQ(picker->error(), "Đang chọn vượt nhu cầu (10 / 10 m)");
  ASSERT_TRUE(typeInto("A", "10.0005"));
  EXPECT_EQ(picker->pickedTextColour(), ui::status::success);
  ASSERT_TRUE(typeInto("A", "8"));
  EXPECT_EQ(picker->pickedTextColour(), ui::status::warning);
  // Shows that the refused choice was stopped in the picker, before a request went out.
  EXPECT_TRUE(bodiesOf("confirm_pick").empty());
  // Picking less than the need turns the text to the warning colour but does not block the
  // confirmation. R is empty by now, so the request carries A alone.
  ASSERT_TRUE(clickHeld("Xác nhận lô", "confirm_pick"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer_.has_value(); }, kGuardMs));
  ASSERT_EQ(bodiesOf("confirm_pick").size(), 1u);
  EXPECT_EQ(bodiesOf("confirm_pick")[0]["lines"], Json::parse(R"([{"lot_id":"A","qty":8}])"));
}

TEST_F(ExportSlipTest, ConfirmingAllLotsGoesLineByLineThenReloadsOnce) {
  open();
  // The second line's plan has no batch with a quantity.
  fixture_.server.script(Json::array({planRule("12", {{"need", 6}, {"current_lines", {{{"lot_id", "L9"}, {"qty", 0}}}}})}));
  ExportSlipDialog* dialog = openSlip();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(qv::test::findByText(dialog, "Bước 1: xác nhận lô cho từng dòng (0/3) · Bước 2: xác nhận xuất kho."), nullptr);
  EXPECT_NE(qv::test::findByText(dialog, "Còn 3 dòng chưa xác nhận lô"), nullptr);
  ASSERT_TRUE(clickNamed("Xác nhận lô tất cả (3)"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return noticeShown("Đã xác nhận lô cho 2 dòng"); }, kGuardMs));
  EXPECT_FALSE(dialog->view().busy);
  std::vector<std::string> road;
  for (const Json& r : fixture_.server.requests()) {
    const std::string action = r.value("action", "");
    if (action == "pick_plan" || action == "confirm_pick") road.push_back(action + " " + r["body"].value("order_item_id", ""));
    if (action == "export_slip") road.push_back(action);
  }
  EXPECT_EQ(road, (std::vector<std::string>{"export_slip", "pick_plan 11", "confirm_pick 11", "pick_plan 12", "pick_plan 13",
                                            "confirm_pick 13", "export_slip"}));
  // On this road the quantity goes out as the text "2", unlike the picker, which sends a number.
  EXPECT_EQ(bodiesOf("confirm_pick")[0]["lines"], Json::parse(R"([{"lot_id":"L1","qty":"2"}])"));
  EXPECT_TRUE(noticeShown("Tôn lạnh 0,45 mm: Không có lô phù hợp — mở \"Chọn lô\" để xem"));
}

// The missing right hides cancelling and the final confirmation, while confirming the batches of
// the 3 lines stays on offer.
TEST_F(ExportSlipTest, WithoutTheWarehouseRightAPendingSlipOffersPrintConfirmAllAndClose) {
  open(false);
  ExportSlipDialog* dialog = openSlip();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "In phiếu"), nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "Xác nhận lô tất cả (3)"), nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "Đóng"), nullptr);
  EXPECT_EQ(qv::test::findByName(dialog, "Huỷ phiếu"), nullptr);
  EXPECT_EQ(qv::test::findByName(dialog, "Xác nhận xuất kho"), nullptr);
}

TEST_F(ExportSlipTest, ARefusedCancellationKeepsTheDialogOpenWithTheServersMessage) {
  open();
  fixture_.server.script(Json::array({slipRule("cancel_export_slip",
                                               {{"status", 422},
                                                {"body", {{"status", "error"}, {"message", "Phiếu đang được soạn hàng"}}}})}));
  ExportSlipDialog* dialog = openSlip();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "Xác nhận xuất kho"), nullptr);
  // With no line's batches confirmed, the final button is shown but cannot be pressed.
  EXPECT_FALSE(qv::test::findByName(dialog, "Xác nhận xuất kho")->is_sensitive());
  ASSERT_TRUE(clickNamed("Huỷ phiếu"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return dialog->view().error.has_value(); }, kGuardMs));
  qv::test::waitForIdle();
  EXPECT_EQ(dialog->view().error, "Phiếu đang được soạn hàng");
  EXPECT_FALSE(dialog->finished());
  // A refusal must also end the busy state, or the button could not be pressed for another try.
  // The refresh counter stays at 0 because nothing changed on the server.
  EXPECT_FALSE(dialog->view().busy);
  EXPECT_TRUE(qv::test::findByName(dialog, "Huỷ phiếu")->is_sensitive());
  EXPECT_EQ(fixture_.scope->read(salesRefreshProvider), 0);
}

TEST_F(ExportSlipTest, AGoodReloadClearsAnEarlierFailureAndAConfirmationCloses) {
  open();
  // The failure is scripted for one time, so the dialog's first load gets it and the reload below
  // gets the server's usual answer.
  fixture_.server.script(Json::array({slipRule("export_slip", {{"times", 1}, {"status", 422},
                                                               {"body", {{"status", "error"}, {"message", "Lỗi máy chủ"}}}})}));
  ExportSlipDialog* dialog = openSlip();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->view().error, "Lỗi máy chủ");
  // The row's data stays in the header.
  EXPECT_NE(qv::test::findByText(dialog, "Phiếu PXK00071"), nullptr);
  bool reloaded = false;
  dialog->load([&] { reloaded = true; });
  ASSERT_TRUE(qv::test::waitUntil([&] { return reloaded; }, kGuardMs));
  EXPECT_FALSE(dialog->view().error);
  // The row gave the order id as the number 501; the dialog holds it as text.
  EXPECT_EQ(dialog->orderId(), "501");
  EXPECT_NE(qv::test::findByText(dialog, "Đơn DH00501  ·  Nguyễn Văn An · 0901234567  ·  Kho Kho tổng Bình Dương  ·  NV giao Trần Bình  ·  29/12/2026 09:15"),
            nullptr);

  Json ready = Json::parse(fixtureText("export_slip.json"))["data"];
  // The fixture's slip is changed in this one flag, which makes the confirm button pressable after
  // the next load. The new answer therefore has to be scripted before that load.
  ready["slip"]["can_confirm"] = true;
  fixture_.server.script(Json::array({slipRule("export_slip", answered(ready))}));
  bool again = false;
  dialog->load([&] { again = true; });
  ASSERT_TRUE(qv::test::waitUntil([&] { return again; }, kGuardMs));
  ASSERT_TRUE(clickHeld("Xác nhận xuất kho", "confirm_export_slip"));
  // The callback given to openSlip runs once when the dialog closes, so a count of 1 shows that
  // the confirmation closed it.
  ASSERT_TRUE(qv::test::waitUntil([&] { return closed_ == 1; }, kGuardMs));
  EXPECT_EQ(bodiesOf("confirm_export_slip").at(0)["slip_id"], 71);
  EXPECT_EQ(fixture_.scope->read(salesRefreshProvider), 1);
  EXPECT_TRUE(noticeShown("Đã xác nhận xuất kho — tồn đã trừ theo lô"));
}

TEST_F(ExportSlipTest, APendingSlipWithOnePickedLineIsDrawn) {
  open();
  Json slip = Json::parse(fixtureText("export_slip.json"))["data"];
  Json& first = slip["slip"]["lines"][0];
  // One of the three lines now counts as confirmed, which gives the 1/3 in the step text and
  // brings the button for adjusting batches on screen beside the one for confirming them.
  first["pick_confirmed"] = true;
  first["spec_label"] = "Cắt theo yêu cầu";
  // Each cut is drawn as pieces × length and joined with a plus: 3 pieces of 2.5 and 1 of 1.2 read
  // "3×2.5 + 1×1.2".
  first["cut_plan"] = Json::parse(R"([{"pieces":3,"length":2.5},{"pieces":1,"length":1.2}])");
  first["lot_strategy"] = "FIFO theo ngày nhập";
  first["lots"] = Json::parse(R"([{"import_uid":"PN0001","type_label":"Nhập mua","store_name":"Kho tổng Bình Dương","spec":"Dày 2 mm","qty_text":"4 m"},
                                  {"import_uid":"PN0002","type_label":"Nhập mua","store_name":"Kho tổng Bình Dương","qty_text":"6 m"}])");
  // This line has batches but is not marked as confirmed, so listed batches alone do not raise the
  // count.
  slip["slip"]["lines"][1]["lots"] = Json::parse(R"([{"import_uid":"PN0107","store_name":"Kho tổng Bình Dương","qty_text":"6 tấm"}])");
  fixture_.server.script(Json::array({slipRule("export_slip", answered(slip))}));
  ExportSlipDialog* dialog = openSlip();
  ASSERT_NE(dialog, nullptr);
  EXPECT_NE(qv::test::findByText(dialog, "3×2.5 + 1×1.2"), nullptr);
  EXPECT_NE(qv::test::findByText(dialog, "Bước 1: xác nhận lô cho từng dòng (1/3) · Bước 2: xác nhận xuất kho."), nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "Điều chỉnh lô"), nullptr);
  EXPECT_NE(qv::test::findByName(dialog, "Xác nhận lô FIFO"), nullptr);
  qv::test::waitForIdle();
  // Waits for a drawn frame, so that the picture shows the finished dialog.
  qv::test::waitForFrame(*dialog);
  qv::test::saveScreenshot(*dialog, qv::test::screenshotPath("export-slip-light"));
}

}  // namespace
}  // namespace qv::sales
