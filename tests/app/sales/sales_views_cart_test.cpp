// The cart panel, its dialogs and the order-created sheet in real windows over a real account and
// the scripted server, on a manual clock: the totals as the discount is typed, the checkout with
// its re-check and its three endings, one order for two presses, the customer search, the line
// editors and the material request of a cut edit.
#include <gtest/gtest.h>
#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>

#include <optional>
#include <string>
#include <vector>

#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_view_state.h"
#include "app/sales/views/sales_views_cart_panel.h"
#include "app/sales/views/sales_views_checkout_price_check.h"
#include "app/sales/views/sales_views_line_packing_editor.h"
#include "app/sales/views/sales_views_line_value_editor.h"
#include "app/sales/views/sales_views_order_created_sheet.h"
#include "app/ui_kit/ui_kit_dialogs.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"
#include "tests/app/shell/shell_window_test_support.h"

namespace qv::sales {
namespace {

using server::test::SharedManualClock;
using shell::test::callsOf;
using shell::test::failWith;
using shell::test::finishLoads;
using shell::test::ShellFixture;

constexpr int kGuardMs = 20000;

Json salesRule(const char* action, Json extra) {
  Json rule = {{"path", "/api/v1/app/api-sales"}, {"action", action}};
  rule.update(extra);
  return rule;
}

Json envelope(Json data) { return {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

Gtk::Entry* entryNamed(const std::string& name) {
  for (Gtk::Widget* widget : qv::test::findAllByName(nullptr, name)) {
    if (auto* entry = dynamic_cast<Gtk::Entry*>(widget)) return entry;
  }
  return nullptr;
}

Gtk::Label* labelNamed(Gtk::Widget& root, const std::string& widgetName) {
  std::vector<Gtk::Widget*> stack{&root};
  while (!stack.empty()) {
    Gtk::Widget* w = stack.back();
    stack.pop_back();
    if (w->get_name() == widgetName) return dynamic_cast<Gtk::Label*>(w);
    if (auto* container = dynamic_cast<Gtk::Container*>(w)) {
      for (Gtk::Widget* child : container->get_children()) stack.push_back(child);
    }
  }
  return nullptr;
}

class CartPanelTest : public shell::test::ThemedWindowTest {
 protected:
  CartPanelTest() : shell::test::ThemedWindowTest(420, 900) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(shell::test::ThemedWindowTest::SetUp());
    const Json summary = {{"pos_stores", {{{"id", "store-1"}, {"name", "Cửa hàng Quận 1"}}}}};
    ASSERT_TRUE(fixture_.openSession({override(salesSummaryProvider, std::optional<Json>(summary))}));
    kept_ = fixture_.scope->listen(unsyncedOrderCount, [](const int&) {});
    fixture_.scope->set(posStoreIdProvider, std::optional<std::string>("store-1"));
    settle();
  }
  void TearDown() override {
    closeDialogs();
    qv::test::UiTest::TearDown();
  }
  void closeDialogs() {
    for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
      if (top != &window() && dynamic_cast<ui::SelfClosingWindow*>(top)) delete top;
    }
  }
  void settle() {
    for (int round = 0; round < 3; ++round) {
      finishLoads(fixture_);
      qv::test::waitForIdle();
    }
  }
  PosCartPanel& showPanel() {
    auto* host = Gtk::make_managed<ui::MessageBarHost>();
    panel_ = Gtk::make_managed<PosCartPanel>();
    panel_->setScope(fixture_.scope.get());
    host->add(*panel_);
    View::rebuildDirtyViews();
    show(*host);
    qv::test::waitForIdle();
    return *panel_;
  }
  void addLine(const char* id, const char* price, int quantity) {
    cartAdd(*fixture_.scope, {{"id", id}, {"name", std::string("Sản phẩm ") + id}, {"price", price}, {"sku", id}});
    cartSetQuantity(*fixture_.scope, id, Decimal::whole(quantity));
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
  }
  // Clicks the widget of that name once the last rebuild has been laid out and drawn.
  bool clickNamed(const std::string& name) {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    Gtk::Widget* widget = qv::test::findByName(nullptr, name);
    if (!widget || !qv::test::waitUntil([&] { return widget->get_mapped() && widget->get_allocated_width() > 1; })) {
      return false;
    }
    qv::test::waitForIdle();
    return widget && qv::test::click(*widget);
  }
  std::string shownText(const std::string& widgetName) {
    View::rebuildDirtyViews();
    qv::test::waitForIdle();
    Gtk::Label* label = labelNamed(*panel_, widgetName);
    return label ? std::string(label->get_text()) : std::string("(none)");
  }
  std::vector<Json> orderBodies() {
    std::vector<Json> bodies;
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("action", "") == "create_order") bodies.push_back(r["body"]);
    }
    return bodies;
  }
  // A dialog's own picture, once what it shows now is drawn.
  void screenshotOf(Gtk::Window& dialog, const std::string& name) {
    qv::test::waitForIdle();
    qv::test::waitForFrame(dialog);
    qv::test::saveScreenshot(dialog, qv::test::screenshotPath(name));
  }
  OrderCreatedSheet* waitForSheet() {
    OrderCreatedSheet* sheet = nullptr;
    qv::test::waitUntil(
        [&] {
          for (Gtk::Window* top : Gtk::Window::list_toplevels()) {
            if (auto* found = dynamic_cast<OrderCreatedSheet*>(top); found && !found->finished()) sheet = found;
          }
          return sheet != nullptr;
        },
        kGuardMs);
    return sheet;
  }

  SharedManualClock clock_;
  ScopedClock scoped_{clock_};
  ShellFixture fixture_;
  Subscription kept_;
  PosCartPanel* panel_ = nullptr;
};

TEST_F(CartPanelTest, TypedDiscountMovesTheTotalsAndTheCheckoutOpensTheSheet) {
  PosCartPanel& panel = showPanel();
  addLine("1", "150000", 2);
  Gtk::Entry* discount = entryNamed("Giảm giá");
  ASSERT_NE(discount, nullptr);
  ASSERT_TRUE(qv::test::typeText(*discount, "1x0"));
  EXPECT_EQ(discount->get_text(), "10");
  EXPECT_EQ(shownText("cart-subtotal"), "300.000 ₫");
  EXPECT_EQ(shownText("cart-total"), "270.000 ₫");
  addLine("2", "45000", 1);
  cartPutLine(*fixture_.scope, [] {
    CartLine cut = CartLine::of({{"id", "3"}, {"name", "Ống thép"}, {"price", 50000}, {"stock", 1},
                                 {"sale_spec", {{"can_cut_plan", true}, {"pack_qty", 6}}}});
    cut.cutPieces = {{Decimal::whole(2), Decimal::whole(3)}, {Decimal::whole(1), Decimal::whole(6)}};
    return cut;
  }());
  View::rebuildDirtyViews();
  qv::test::waitForIdle();
  qv::test::waitForFrame(panel);
  screenshot("pos-cart-panel-light");
  cartRemove(*fixture_.scope, "2");
  cartRemove(*fixture_.scope, "3");

  ASSERT_TRUE(clickNamed("Thanh toán"));
  OrderCreatedSheet* sheet = waitForSheet();
  ASSERT_NE(sheet, nullptr);
  const auto bodies = orderBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["discount"], "10");
  EXPECT_EQ(bodies[0]["store_id"], "store-1");
  EXPECT_TRUE(bodies[0]["items"].is_string());
  EXPECT_FALSE(bodies[0].contains("_total"));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "price_check"), 1);
  // The cart and the form start afresh; the transfer QR came with the order.
  EXPECT_TRUE(fixture_.scope->read(posCartProvider).empty());
  EXPECT_EQ(discount->get_text(), "");
  EXPECT_FALSE(panel.busy());
  EXPECT_NE(qv::test::findByText(sheet, "Quét mã để chuyển khoản"), nullptr);
  EXPECT_EQ(fixture_.scope->read(salesRefreshProvider), 1);
}

TEST_F(CartPanelTest, TwoPressesDuringASlowRecheckMakeOneOrder) {
  PosCartPanel& panel = showPanel();
  addLine("1", "20000", 1);
  fixture_.server.script(Json::array({salesRule("price_check", {{"hold", "recheck"}})}));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return callsOf(fixture_, "api-sales", "price_check") == 1; }, kGuardMs));
  EXPECT_TRUE(panel.busy());
  // Pressed again while the server still weighs the prices: the button is off and the call does nothing.
  ASSERT_TRUE(clickNamed("Thanh toán"));
  panel.checkoutCart();
  fixture_.server.control("POST", "/__control/release", {{"hold", "recheck"}});
  ASSERT_NE(waitForSheet(), nullptr);
  settle();
  EXPECT_EQ(fixture_.server.control("GET", "/__control/sales").size(), 1u);
  EXPECT_EQ(callsOf(fixture_, "api-sales", "price_check"), 1);
}

TEST_F(CartPanelTest, ARecheckAnsweredTooLateShowsNoDialog) {
  showPanel();
  addLine("1", "20000", 1);
  const Json changes = envelope({{"changes", {{{"product_id", "1"}, {"name", "A"}, {"old", 20000}, {"new", 25000}}}}});
  fixture_.server.script(Json::array({salesRule("price_check", {{"hold", "late"}, {"status", 200}, {"body", changes}})}));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return callsOf(fixture_, "api-sales", "price_check") == 1; }, kGuardMs));
  clock_.advance(kPriceCheckWaitMs + 1000);
  ASSERT_NE(waitForSheet(), nullptr);
  fixture_.server.control("POST", "/__control/release", {{"hold", "late"}});
  settle();
  EXPECT_EQ(qv::test::findByName(nullptr, "Giá sản phẩm đã thay đổi"), nullptr);
  EXPECT_EQ(orderBodies().size(), 1u);
}

TEST_F(CartPanelTest, NewPricesKeepAHandEditedPriceAndResyncOnce) {
  showPanel();
  addLine("1", "100000", 1);
  addLine("2", "100000", 1);
  cartSetUnitPrice(*fixture_.scope, "2", Decimal::whole(90000));
  const Json changes = envelope({{"changes",
                                  {{{"product_id", 1}, {"name", "Sản phẩm 1"}, {"old", 100000}, {"new", 120000}},
                                   {{"product_id", "2"}, {"name", "Sản phẩm 2"}, {"old", 100000}, {"new", 110000}},
                                   {{"product_id", "3"}, {"name", "Miễn phí"}, {"old", 5}, {"new", 0}}}}});
  fixture_.server.script(Json::array({salesRule("price_check", {{"status", 200}, {"body", changes}})}));
  const int resyncs = fixture_.scope->read(posCatalogResyncRequest);
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return qv::test::findByName(nullptr, "Cập nhật giá mới") != nullptr;
      },
      kGuardMs));
  // A "new" of 0 is not a price: that row is not shown.
  EXPECT_EQ(qv::test::findByText(nullptr, "Miễn phí"), nullptr);
  ASSERT_TRUE(clickNamed("Cập nhật giá mới"));
  ASSERT_NE(waitForSheet(), nullptr);
  EXPECT_EQ(fixture_.scope->read(posCatalogResyncRequest), resyncs + 1);
  const Json items = Json::parse(orderBodies().at(0)["items"].get<std::string>());
  EXPECT_EQ(Decimal::of(items[0]["price"]), Decimal::whole(120000));
  EXPECT_EQ(Decimal::of(items[1]["price"]), Decimal::whole(90000));
  EXPECT_EQ(Decimal::of(items[1]["list_price"]), Decimal::whole(110000));
}

TEST_F(CartPanelTest, GoingBackFromThePriceDialogChangesNothing) {
  PosCartPanel& panel = showPanel();
  addLine("1", "100000", 1);
  const Json changes = envelope({{"changes", {{{"product_id", "1"}, {"name", "A"}, {"old", 100000}, {"new", 90000}}}}});
  fixture_.server.script(Json::array({salesRule("price_check", {{"status", 200}, {"body", changes}})}));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return qv::test::findByName(nullptr, "Quay lại") != nullptr;
      },
      kGuardMs));
  ASSERT_TRUE(clickNamed("Quay lại"));
  settle();
  EXPECT_FALSE(panel.busy());
  EXPECT_TRUE(orderBodies().empty());
  EXPECT_EQ(fixture_.scope->read(posCartProvider).at(0).unitPrice, Decimal::whole(100000));
}

TEST_F(CartPanelTest, AnOrderKeptOnThisMachineOffersTheProvisionalBill) {
  showPanel();
  addLine("1", "50000", 1);
  fixture_.server.script(Json::array({salesRule("create_order", {{"truncate", true}})}));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return qv::test::findByName(nullptr, "In bill tạm") != nullptr;
      },
      kGuardMs));
  EXPECT_NE(qv::test::findByText(nullptr, "Đã lưu đơn trên máy — sẽ tự đồng bộ lên hệ thống khi có mạng (không bị trùng)."),
            nullptr);
  EXPECT_TRUE(fixture_.scope->read(posCartProvider).empty());
  EXPECT_EQ(fixture_.scope->read(unsyncedOrderCount), 1);
  // The bar goes after its 8 s.
  clock_.advance(kKeptOrderNoticeMs);
  ASSERT_TRUE(qv::test::waitUntil([] { return qv::test::findByName(nullptr, "In bill tạm") == nullptr; }, kGuardMs));
}

TEST_F(CartPanelTest, AProvisionalBillThatCannotOpenSaysWhyAndKeepsTheOrder) {
  showPanel();
  addLine("1", "50000", 1);
  fixture_.server.script(Json::array({salesRule("create_order", {{"truncate", true}})}));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil([] { return qv::test::findByName(nullptr, "In bill tạm") != nullptr; }, kGuardMs));
  // No folder of this test's account may be opened: the opening is refused and said so.
  ASSERT_TRUE(clickNamed("In bill tạm"));
  ASSERT_TRUE(qv::test::waitUntil(
      [] {
        for (Gtk::Widget* bar : qv::test::findAllByRole(nullptr, ATK_ROLE_NOTIFICATION)) {
          if (qv::test::accessibleName(*bar).find("refused") != std::string::npos) return true;
        }
        return false;
      },
      kGuardMs));
  settle();
  EXPECT_EQ(fixture_.scope->read(unsyncedOrderCount), 1);
}

TEST_F(CartPanelTest, ARefusedOrderKeepsTheCartAndTheForm) {
  PosCartPanel& panel = showPanel();
  addLine("1", "50000", 2);
  Gtk::Entry* discount = entryNamed("Giảm giá");
  ASSERT_NE(discount, nullptr);
  ASSERT_TRUE(qv::test::typeText(*discount, "5"));
  fixture_.server.script(failWith("api-sales", "create_order", 422));
  ASSERT_TRUE(clickNamed("Thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return qv::test::findByText(nullptr, "Từ chối") != nullptr;
      },
      kGuardMs));
  EXPECT_FALSE(panel.busy());
  ASSERT_EQ(fixture_.scope->read(posCartProvider).size(), 1u);
  EXPECT_EQ(discount->get_text(), "5");
}

TEST_F(CartPanelTest, ChecksComeBeforeAnyCall) {
  PosCartPanel& panel = showPanel();
  addLine("1", "50000", 1);
  fixture_.scope->set(saleModeProvider, SaleMode::order);
  View::rebuildDirtyViews();
  qv::test::waitForIdle();
  ASSERT_TRUE(clickNamed("Tạo đơn hàng"));
  EXPECT_NE(qv::test::findByText(nullptr, "Đơn hàng cần số điện thoại khách"), nullptr);
  EXPECT_FALSE(panel.busy());
  // The bar lies over the button until its 4 s are over.
  clock_.advance(4000);
  ASSERT_TRUE(qv::test::waitUntil(
      [] { return qv::test::findByText(nullptr, "Đơn hàng cần số điện thoại khách") == nullptr; }));
  Gtk::Entry* discount = entryNamed("Giảm giá");
  ASSERT_TRUE(qv::test::typeText(*entryNamed("SĐT khách *"), "0901"));
  ASSERT_TRUE(qv::test::typeText(*discount, "150"));
  ASSERT_TRUE(clickNamed("Tạo đơn hàng"));
  EXPECT_NE(qv::test::findByText(nullptr, "Giảm giá phải từ 0 đến 100%"), nullptr);
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "price_check"), 0);
  EXPECT_TRUE(orderBodies().empty());
}

TEST_F(CartPanelTest, CustomerSearchWaitsForThreeCharactersAndThePause) {
  PosCartPanel& panel = showPanel();
  Gtk::Entry* phone = entryNamed("SĐT khách");
  ASSERT_NE(phone, nullptr);
  ASSERT_TRUE(qv::test::typeText(*phone, "09"));
  clock_.advance(kCustomerSearchWaitMs);
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "customers"), 0);
  ASSERT_TRUE(qv::test::typeText(*phone, "01"));
  clock_.advance(kCustomerSearchWaitMs - 1);
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "customers"), 0);
  clock_.advance(1);
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return panel.suggestions().size() == kCustomerSuggestions;
      },
      kGuardMs));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "customers"), 1);
  View::rebuildDirtyViews();
  qv::test::waitForIdle();
  ASSERT_TRUE(clickNamed("Nguyễn Thị Lan"));
  View::rebuildDirtyViews();
  qv::test::waitForIdle();
  const CheckoutForm form = panel.form();
  EXPECT_EQ(form.customerName, "Nguyễn Thị Lan");
  EXPECT_EQ(form.customerPhone, "0901234567");
  EXPECT_EQ(form.deliveryAddress, "12 Lê Lợi, Bến Nghé, Quận 1, TP HCM");
  EXPECT_TRUE(panel.suggestions().empty());
}

TEST_F(CartPanelTest, TheStepperMinusOfOneRemovesTheLine) {
  showPanel();
  addLine("1", "1000", 1);
  ASSERT_TRUE(clickNamed("Bớt"));
  EXPECT_TRUE(fixture_.scope->read(posCartProvider).empty());
}

TEST_F(CartPanelTest, ThePriceEditorShowsTheGapAndResets) {
  showPanel();
  LineValueRequest request;
  request.priceMode = true;
  request.listPrice = Decimal::whole(100000);
  request.initialValue = Decimal::whole(100000);
  std::optional<std::optional<Decimal>> answer;
  showLineValueEditor(window(), request, [&](std::optional<Decimal> value) { answer = value; });
  qv::test::waitForIdle();
  Gtk::Entry* input = entryNamed("Đơn giá");
  ASSERT_NE(input, nullptr);
  input->set_text("");
  ASSERT_TRUE(qv::test::typeText(*input, "90000"));
  EXPECT_EQ(input->get_text(), "90.000");
  EXPECT_NE(qv::test::findByText(nullptr, "-10.0%"), nullptr);
  EXPECT_NE(qv::test::findByText(nullptr, "Chín mươi nghìn đồng"), nullptr);
  screenshotOf(*dynamic_cast<Gtk::Window*>(input->get_toplevel()), "pos-line-price-editor-light");
  ASSERT_TRUE(clickNamed("Đặt lại"));
  EXPECT_EQ(input->get_text(), "100.000");
  EXPECT_EQ(qv::test::findByName(nullptr, "Đặt lại"), nullptr);
  ASSERT_TRUE(qv::test::pressKey(*input, GDK_KEY_Return));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, Decimal::whole(100000));
}

TEST_F(CartPanelTest, TheQuantityEditorRefusesNothingAndNeverStepsBelowOne) {
  showPanel();
  LineValueRequest request;
  request.initialValue = Decimal::whole(1);
  request.stock = Decimal::whole(5);
  request.unit = "cái";
  std::optional<std::optional<Decimal>> answer;
  showLineValueEditor(window(), request, [&](std::optional<Decimal> value) { answer = value; });
  qv::test::waitForIdle();
  Gtk::Entry* input = entryNamed("Số lượng");
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(clickNamed("Bớt"));
  EXPECT_EQ(input->get_text(), "1");
  input->set_text("");
  ASSERT_TRUE(clickNamed("Lưu"));
  EXPECT_NE(qv::test::findByText(nullptr, "Nhập số hợp lệ"), nullptr);
  ASSERT_TRUE(qv::test::typeText(*input, "6,5"));
  EXPECT_EQ(input->get_text(), "65");
  EXPECT_NE(qv::test::findByText(nullptr, "Vượt tồn kho hiện có (5 cái) — vẫn bán được, kho sẽ xử lý."), nullptr);
  ASSERT_TRUE(clickNamed("Lưu"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, Decimal::whole(65));
}

TEST_F(CartPanelTest, ACutEditSendsOneMaterialRequestAfterThePause) {
  showPanel();
  const Json item = {{"id", "1"},  {"name", "Ống thép"}, {"price", 50000}, {"stock", 3},
                     {"sale_spec", {{"can_cut_plan", true}, {"pack_qty", 6}, {"stock_basis", "piece"}}}};
  std::optional<std::optional<CartLine>> answer;
  showSaleSpecEditor(window(), *fixture_.scope, CartLine::of(item), [&](std::optional<CartLine> line) { answer = line; });
  qv::test::waitForIdle();
  auto* editor = dynamic_cast<SaleSpecEditor*>(qv::test::findByName(nullptr, "Quy cách"));
  ASSERT_NE(editor, nullptr);
  // The opening sends one request after its pause too.
  clock_.advance(kLinePlanWaitMs);
  settle();
  const int opened = callsOf(fixture_, "api-sales", "line_plan");
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(editor->cutRowCount(), 1u);
  EXPECT_EQ(editor->lengthInput(0).get_text(), "6");
  ASSERT_TRUE(qv::test::typeText(editor->piecesInput(0), "2"));
  ASSERT_TRUE(qv::test::typeText(editor->lengthInput(0), "0"));
  clock_.advance(kLinePlanWaitMs - 1);
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "line_plan"), opened);
  clock_.advance(1);
  ASSERT_TRUE(qv::test::waitUntil([&] { return callsOf(fixture_, "api-sales", "line_plan") == opened + 1; }, kGuardMs));
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "line_plan"), opened + 1);
  // Enter in the last length adds a row whose pieces input takes the focus with its text.
  ASSERT_TRUE(qv::test::pressKey(editor->lengthInput(0), GDK_KEY_Return));
  ASSERT_TRUE(qv::test::waitUntil([&] { return editor->cutRowCount() == 2 && editor->piecesInput(1).has_focus(); }));
  EXPECT_EQ(editor->piecesInput(1).get_text(), "1");
  EXPECT_EQ(editor->lengthInput(1).get_text(), "6");
  screenshotOf(*editor, "pos-line-spec-editor-light");
  ASSERT_TRUE(clickNamed("Áp dụng"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(answer->has_value());
  EXPECT_EQ((*answer)->cutPieces.size(), 2u);
}

TEST_F(CartPanelTest, TheSheetChecksThePaymentAndOpensTheOrder) {
  showPanel();
  fixture_.server.script(
      Json::array({salesRule("payment_status", {{"status", 200}, {"body", envelope({{"payment_status", "paid"}})}})}));
  const Json order = {{"id", 42}, {"uid", "DH00042"}, {"qr_url", fixture_.server.url("files/qr.png")}, {"total", 270000}};
  bool closed = false;
  showOrderCreatedSheet(window(), *fixture_.scope, order, [&] { closed = true; });
  OrderCreatedSheet* sheet = waitForSheet();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(clickNamed("Kiểm tra thanh toán"));
  ASSERT_TRUE(qv::test::waitUntil(
      [&] {
        return sheet->checkText() == std::optional<std::string>("Đã nhận tiền");
      },
      kGuardMs));
  EXPECT_FALSE(sheet->checking());
  screenshotOf(*sheet, "pos-order-created-light");
  const Json sent = [&] {
    for (const Json& r : fixture_.server.requests()) {
      if (r.value("action", "") == "payment_status") return r["body"];
    }
    return Json();
  }();
  EXPECT_EQ(sent["uid"], "DH00042");
  EXPECT_FALSE(sent.contains("order_id"));
  ASSERT_TRUE(clickNamed("Xem đơn"));
  ASSERT_TRUE(qv::test::waitUntil([&] { return closed; }));
  EXPECT_EQ(fixture_.scope->read(salesSelectedOrderProvider), std::optional<std::string>("42"));
  EXPECT_EQ(fixture_.scope->read(salesViewProvider), SalesView::orders);
}

}  // namespace
}  // namespace qv::sales
