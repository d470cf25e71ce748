// The orders tab in a real window over a real account: the state chips, the list kept for offline
// use, the orders waiting on this machine, and the detail's actions against the scripted server.
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/entry.h>

#include <string>
#include <vector>

#include "app/sales/state/sales_format.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_orders_list.h"
#include "app/sales/state/sales_view_state.h"
#include "app/sales/views/sales_views_order_detail_panel.h"
#include "app/sales/views/sales_views_orders_list.h"
#include "app/sales/views/sales_views_orders_rows.h"
#include "app/ui_kit/ui_kit_search_box.h"
#include "tests/app/sales/sales_views_pos_support.h"

namespace qv::sales {
namespace {

using shell::test::callsOf;

// Adds states and a right to the shared two-store summary. The states are listed in the order in
// which the chips are expected to stand.
Json statesSummary() {
  Json summary = test::twoStoresSummary();
  summary["states"] = Json::array({{{"uid", "pending"}, {"name", "Chờ xác nhận"}},
                                   {{"uid", "preorder"}, {"name", "Đặt trước"}},
                                   {{"uid", "confirmed"}, {"name", "Đã xác nhận"}},
                                   {{"uid", "complete"}, {"name", "Hoàn thành"}}});
  summary["perms"] = {{"create_order", true}};
  return summary;
}

// The total adds up every readable count, also of a state that has no chip. A listed state shows
// its chip at 0, except "preorder", which appears when it has orders.
TEST(OrdersRules, TheChipsCountEveryStateAndShowTheUsualOnesAlways) {
  // Each chip becomes "code=count". The total has an empty code and so reads "=5".
  const auto chipsOf = [](const std::optional<Json>& summary, const Json& counts) {
    std::vector<std::string> shown;
    for (const auto& chip : orderStateChips(summary, counts)) {
      shown.push_back(chip.code + "=" + formatSalesQuantity(chip.count));
    }
    return shown;
  };
  const Json summary{{"states", Json::array({{{"uid", "pending"}, {"name", "Chờ"}},
                                             {{"uid", "preorder"}, {"name", "Đặt trước"}},
                                             {{"uid", "complete"}, {"name", "Xong"}}})}};
  using Shown = std::vector<std::string>;
  EXPECT_EQ(chipsOf(summary, {{"pending", 3}, {"preorder", "2"}}), (Shown{"=5", "pending=3", "preorder=2", "complete=0"}));
  EXPECT_EQ(chipsOf(summary, {{"pending", 3}}), (Shown{"=3", "pending=3", "complete=0"})) << "preorder only with orders";
  // "x" is not a number and counts as 0. "other" is not among the listed states, so it gets no
  // chip, but its 4 still goes into the total.
  EXPECT_EQ(chipsOf(summary, {{"pending", "x"}, {"other", 4}}), (Shown{"=4", "pending=0", "complete=0"}));
  EXPECT_EQ(chipsOf(std::nullopt, Json()), (Shown{"=0"}));
}

TEST(OrdersRules, TheRequestSendsOnlyWhatIsSetAndTheCopyLeavesTheSearchOut) {
  // Each case gives the request and the storage key for the same filter. The first and third
  // differ in their search and still share the key "orders___false". A searched answer must
  // therefore not be written under that key, or it would replace the full list kept for offline
  // use.
  struct Case {
    OrdersFilter filter;
    Json params;
    std::string key;
  } cases[] = {
      {{}, {{"per_page", 60}}, "orders___false"},
      {{"pending", "lan", "pos", true},
       {{"state", "pending"}, {"q", "lan"}, {"channel", "pos"}, {"mine", true}, {"per_page", 60}},
       "orders_pending_pos_true"},
      {{"", "0901", "", false}, {{"q", "0901"}, {"per_page", 60}}, "orders___false"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(ordersRequestParams(c.filter), c.params);
    EXPECT_EQ(ordersOfflineKey(c.filter), c.key);
  }
}

// The match on the channel is not a simple prefix for both families: "web_pos_2" offers the
// buttons, while "store_app_x" does not although "store_app" does. Paid orders lose the buttons
// and refunded ones have them.
TEST(OrdersRules, PaymentButtonsFollowTheChannelAndThePayment) {
  struct Case {
    const char* channel;
    const char* payment;
    bool offered;
    const char* word;
  } cases[] = {
      {"pos", "unpaid", true, "Chưa thu"},          {"web_pos_2", "unpaid", true, "Chưa thu"},
      {"store_app", "pending", true, "Chưa thu"},   {"store_app_x", "unpaid", false, "Chưa thu"},
      {"pos", "paid", false, "Đã thu"},             {"pos", "refunded", true, "Đã hoàn tiền"},
      {"web", "unpaid", false, "Chưa thu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.channel) + " " + c.payment);
    const Json order{{"chanel", c.channel}, {"payment_status", c.payment}};
    EXPECT_EQ(orderOffersPaymentButtons(order), c.offered);
    EXPECT_EQ(orderPaymentWord(order), c.word);
  }
  EXPECT_EQ(refundMethodWord("cash"), "tiền mặt");
  EXPECT_EQ(refundMethodWord("wallet"), "ví");
  EXPECT_EQ(refundMethodWord("none"), "không hoàn tiền");
  // The extra parameters win over the id given first: "7" is replaced by the "8" in the extras.
  // Below, both spellings of completed and of cancelled count as closed.
  EXPECT_EQ(orderActionParams("7", {{"uid", "DH7"}, {"order_id", "8"}}), (Json{{"order_id", "8"}, {"uid", "DH7"}}));
  for (const char* state : {"complete", "completed", "cancelled", "cancel"}) EXPECT_FALSE(orderIsOpen({{"state", state}}));
  EXPECT_TRUE(orderIsOpen({{"state", "pending"}}));
}

TEST(OrdersRules, ARowsSubLineAndPaymentAndTheChannelsInTheirOrder) {
  const Json created = "2026-12-20T09:15:00+07:00";
  // The expected date comes from the same formatter as the row, so the test does not depend on how
  // a date is written. It must not be empty, or the case that shows the date alone would prove
  // nothing.
  const std::string when = formatDateTimeOrEmpty(created);
  ASSERT_FALSE(when.empty());
  struct Case {
    Json order;
    bool wide;
    std::string line;
  } cases[] = {
      {{{"customer_name", "Lan"}, {"customer_phone", "0901"}, {"created_at", created}}, true, "Lan · 0901"},
      {{{"customer_name", "Lan"}, {"customer_phone", "0901"}, {"created_at", created}}, false, "Lan · 0901 · " + when},
      {{{"customer_name", ""}, {"created_at", created}}, false, when},
      {{{"customer_name", ""}, {"customer_phone", nullptr}}, true, "Khách lẻ"},
  };
  // A wide row leaves the date out of this line and a narrow one puts it at the end. Empty and
  // null parts are skipped without a stray separator, and a line left with nothing falls back to
  // the walk-in customer's name.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(orderRowSubLine(c.order, c.wide), c.line);
  }
  // Without a payment label there is no text at all, even though the status is known.
  EXPECT_EQ(orderRowPaymentText({{"payment_label", "Tiền mặt"}, {"payment_status", "paid"}}), "Tiền mặt · đã thu");
  EXPECT_EQ(orderRowPaymentText({{"payment_status", "unpaid"}}), "");
  std::vector<std::string> values;
  for (const auto& [value, label] : orderChannelOptions()) values.push_back(value + ":" + label);
  EXPECT_EQ(values, (std::vector<std::string>{":Mọi kênh bán", "pos:POS", "store:Cửa hàng / tạo đơn", "web:Website",
                                              "app:App khách hàng"}));
}

TEST(OrdersRules, AQueuedOrderTellsWhatItIsAndWhereItStands) {
  // The payload keeps its items as JSON text, which has to be parsed to count the two goods. No
  // customer name is set, so the title uses the walk-in name, and the machine code is the first
  // eight characters of the client id.
  OfflineOrderEntry entry;
  entry.clientId = "0123456789abcdef";
  entry.payload = {{"_total", 350000}, {"items", R"([{"product_id": 1}, {"product_id": 2}])"}};
  entry.state = "failed";
  entry.error = "Hết hàng";
  entry.createdAt = 1'700'000'000'000;
  QueuedOrderTexts texts = queuedOrderTexts(entry);
  EXPECT_EQ(texts.title, "Khách lẻ · 2 mặt hàng · 350.000 ₫");
  EXPECT_EQ(texts.status, "Máy chủ từ chối: Hết hàng");
  EXPECT_TRUE(texts.refused);
  EXPECT_NE(texts.made.find("mã máy 01234567"), std::string::npos) << texts.made;
  // The entry keeps its error while its state changes. While sending, the error is hidden; while
  // waiting, it is shown without the refusal wording; once it is cleared, the plain waiting text
  // appears.
  entry.state = "syncing";
  EXPECT_EQ(queuedOrderTexts(entry).status, "Đang gửi…");
  entry.state = "pending";
  EXPECT_EQ(queuedOrderTexts(entry).status, "Hết hàng") << "its last error";
  entry.error.reset();
  EXPECT_EQ(queuedOrderTexts(entry).status, "Chờ gửi");
  EXPECT_FALSE(queuedOrderTexts(entry).refused);
}

// The envelope around a successful answer; a test supplies the data inside it.
Json success(Json data) { return {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

// A null match leaves the key out of the rule, so the rule fits any request for that action. With
// a match it answers the requests that carry those values, such as one order_id.
Json rule(const char* action, Json body, Json match = nullptr, int status = 200) {
  Json r{{"path", "/api/v1/app/api-sales"}, {"action", action}, {"status", status}, {"body", std::move(body)}};
  if (!match.is_null()) r["match"] = std::move(match);
  return r;
}

// A row with the fields the list shows. The channel is read under the key "chanel", so the
// spelling has to stay.
Json listed(const char* id, const char* uid, const char* state) {
  return {{"id", id}, {"uid", uid}, {"state", state}, {"total", 100000}, {"payment_label", "Tiền mặt"},
          {"store", {{"name", "Cửa hàng Quận 1"}}}, {"chanel", "pos"}};
}

class OrdersTabTest : public test::SalesWindowTest {
 protected:
  OrdersTabTest() : test::SalesWindowTest(1000, 760) {}

  void SetUp() override {
    test::SalesWindowTest::SetUp();
    open(statesSummary());
    scope().set(test::testOnlineProvider, true);
  }
  // The list's current state, read from the provider. Tests use its loading flag to wait for an
  // answer that leaves the visible texts as they were.
  OrdersLoad orders() { return scope().read(ordersProvider); }
  std::vector<Json> bodiesOf(const std::string& action) {
    std::vector<Json> bodies;
    for (Json request : fixture_.server.requests()) {
      if (request.value("path", "") != "/api/v1/app/api-sales" || request.value("action", "") != action) continue;
      Json body = request["body"];
      body.erase("action");
      body.erase("tokenLoginApp");
      bodies.push_back(body);
    }
    return bodies;
  }
  // Two optionals for two questions: the outer one tells whether the store has answered, the inner
  // one whether a copy exists under the key. They must stay apart, or a missing copy would look
  // like an answer still on its way.
  std::optional<Json> stored(const std::string& key) {
    std::optional<std::optional<Json>> read;
    scope().read(salesLocalStoreProvider)->get(key, [&](std::optional<Json> copy) { read = std::move(copy); });
    EXPECT_TRUE(waitFor([&] { return read.has_value(); }));
    return read.value_or(std::nullopt);
  }
  // Puts an order straight into the local queue, as if it had been made earlier on this machine.
  // The callback gives an empty text on success.
  void enqueue(const std::string& clientId, Json payload) {
    std::optional<std::string> error;
    scope().read(salesLocalStoreProvider)->enqueue(clientId, std::move(payload), [&](std::string e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
    ASSERT_EQ(*error, "");
  }
  // The true argument marks the failure as a refusal by the server, which then waits for the user.
  // The pictures test passes false instead, for a try that found no network.
  void refuse(const std::string& clientId, const std::string& message) {
    std::optional<std::string> error;
    scope().read(salesLocalStoreProvider)->markFailure(clientId, 1, message, true, [&](std::string e) { error = e; });
    ASSERT_TRUE(waitFor([&] { return error.has_value(); }));
  }
  // Reads the queue from the local store and not from the panel, so a test can tell an order that
  // is gone from one that is merely not drawn.
  std::vector<OfflineOrderEntry> queueRows() {
    std::optional<db::DbOutcome<std::vector<OfflineOrderEntry>>> rows;
    scope().read(salesLocalStoreProvider)->listQueue(true, false, [&](auto r) { rows = std::move(r); });
    EXPECT_TRUE(waitFor([&] { return rows.has_value(); }));
    return rows && rows->ok() ? rows->value() : std::vector<OfflineOrderEntry>{};
  }
  // Dialogs are windows of their own, so every window is searched.
  Gtk::Widget* named(const std::string& name) { return qv::test::findByName(nullptr, name); }
  Gtk::Widget* text(const std::string& t) { return qv::test::findByText(nullptr, t); }
  // Searches depth first, beginning with the widget itself, and returns null when there is no
  // search box below it.
  static ui::SearchBox* searchBoxIn(Gtk::Widget& root) {
    if (auto* box = dynamic_cast<ui::SearchBox*>(&root)) return box;
    if (auto* container = dynamic_cast<Gtk::Container*>(&root)) {
      for (Gtk::Widget* child : container->get_children()) {
        if (ui::SearchBox* found = searchBoxIn(*child)) return found;
      }
    }
    return nullptr;
  }
};

TEST_F(OrdersTabTest, TheChipsCountTheAnswerAndTheSelectedOneTurnsTheFilterOff) {
  // The same answer serves requests with and without a filter. The chips therefore keep their
  // numbers after the click, and the same name finds the chip again.
  fixture_.server.script(Json::array({rule(
      "orders", success({{"counts", {{"pending", 3}, {"preorder", 2}}}, {"orders", Json::array({listed("1", "DH1", "pending")})}}))}));
  showAt<OrdersListView>(1000);
  ASSERT_TRUE(waitFor([&] { return named("Tất cả 5") != nullptr; }));
  EXPECT_NE(named("Chờ xác nhận 3"), nullptr);
  EXPECT_NE(named("Đặt trước 2"), nullptr);
  EXPECT_NE(named("Hoàn thành 0"), nullptr);
  EXPECT_NE(named("Đã xác nhận 0"), nullptr);
  ASSERT_TRUE(qv::test::click(*named("Chờ xác nhận 3")));
  EXPECT_EQ(scope().read(ordersFilterProvider).state, "pending");
  // The first click starts a load that may rebuild the chips. The second click waits for it to end
  // so that it meets a chip that stays.
  ASSERT_TRUE(waitFor([&] { return named("Chờ xác nhận 3") != nullptr && !orders().loading; }));
  ASSERT_TRUE(qv::test::click(*named("Chờ xác nhận 3")));
  EXPECT_EQ(scope().read(ordersFilterProvider).state, "") << "the selected chip clears the state";
  EXPECT_EQ(bodiesOf("orders").front(), (Json{{"per_page", 60}}));
}

TEST_F(OrdersTabTest, OfflineTheStoredListShowsAlsoWhileASearchIsTypedAndASearchIsNeverStored) {
  // The second rule has no match and would fit a searched request too, so the rule for "lan"
  // stands before it.
  fixture_.server.script(Json::array(
      {rule("orders", success({{"counts", {{"pending", 1}}}, {"orders", Json::array({listed("5", "DH-SEARCHED", "pending")})}}),
            {{"q", "lan"}}),
       rule("orders", success({{"counts", {{"pending", 1}}}, {"orders", Json::array({listed("1", "DH-ALL", "pending")})}}))}));
  auto& view = showAt<OrdersListView>(1000);
  ASSERT_TRUE(waitFor([&] { return text("DH-ALL") != nullptr; }));
  // The first list has to be in the local store before the search begins. Otherwise the later
  // check could not tell which of the two answers was kept.
  ASSERT_TRUE(waitFor([&] { return stored("orders___false").has_value(); }));

  ui::SearchBox* search = searchBoxIn(view);
  ASSERT_NE(search, nullptr);
  Gtk::Entry* entry = &search->entry();
  ASSERT_TRUE(qv::test::typeText(*entry, "lan"));
  // The filter changes with the typing at once; it is the request that waits. The clock belongs to
  // the test, so settling passes no time for the pause and the count must stay the same until
  // advance is called.
  EXPECT_EQ(scope().read(ordersFilterProvider).q, "lan");
  const int before = callsOf(fixture_, "api-sales", "orders");
  settle();
  EXPECT_EQ(callsOf(fixture_, "api-sales", "orders"), before) << "the search waits for typing to pause";
  clock_.advance(kOrdersSearchPauseMs);
  ASSERT_TRUE(waitFor([&] { return text("DH-SEARCHED") != nullptr; }));
  EXPECT_EQ(callsOf(fixture_, "api-sales", "orders"), before + 1) << "one request for the three keys";
  const auto copy = stored("orders___false");
  ASSERT_TRUE(copy);
  // Both reads share one storage key because the search is not part of it. Had the searched answer
  // been stored, this would be DH-SEARCHED.
  EXPECT_EQ((*copy)["orders"][0]["uid"], "DH-ALL") << "the stored list is the unsearched one";

  // The server goes away while the search stays typed.
  fixture_.server.script(shell::test::serverUnreachable());
  // Asks for a new read while the filter still holds "lan". The read fails, so the page falls back
  // on the stored copy, which is the full list: DH-ALL appears although it was not found by the
  // search, and the typed text stays in the box.
  bumpSalesRefresh(scope());
  clock_.advance(kOrdersSearchPauseMs);
  ASSERT_TRUE(waitFor([&] {
    return text("Đang offline — hiển thị danh sách đã lưu trên máy.") != nullptr && text("DH-ALL") != nullptr;
  }));
  EXPECT_EQ(text("DH-SEARCHED"), nullptr);
  EXPECT_EQ(entry->get_text(), "lan");
}

TEST_F(OrdersTabTest, AFailedReadWithoutACopyShowsTheFailure) {
  // Nothing has been stored in this test, so there is no copy to fall back on. The page must say
  // that loading failed instead of looking like an empty list.
  fixture_.server.script(shell::test::serverUnreachable());
  showAt<OrdersListView>(1000);
  ASSERT_TRUE(waitFor([&] { return text("Không tải được đơn hàng") != nullptr; }));
}

TEST_F(OrdersTabTest, ARefusedQueuedOrderIsRedAndGoesAgainAtOnceOrIsDiscardedAfterTheQuestion) {
  // A queued order keeps its items as JSON text, unlike the items of an order read from the
  // server.
  enqueue("refused-order-1", {{"_total", 350000}, {"store_id", "store-1"}, {"customer_name", "Chị Lan"},
                              {"items", R"([{"product_id": 10, "quantity": 1}])"}});
  refuse("refused-order-1", "Hết hàng");
  showAt<OrdersListView>(1000);
  ASSERT_TRUE(waitFor([&] { return text("Máy chủ từ chối: Hết hàng") != nullptr; }));
  EXPECT_NE(text("CHỜ ĐỒNG BỘ (1)"), nullptr);
  EXPECT_EQ(callsOf(fixture_, "api-sales", "create_order"), 0) << "a refused order waits for the user";

  // "Gửi lại" sends it at once; the server's model takes it and the panel lets it go.
  Gtk::Widget* again = text("Gửi lại");
  ASSERT_NE(again, nullptr);
  ASSERT_TRUE(qv::test::click(*again));
  ASSERT_TRUE(waitFor([&] { return callsOf(fixture_, "api-sales", "create_order") == 1; }));
  ASSERT_TRUE(waitFor([&] { return text("CHỜ ĐỒNG BỘ (1)") == nullptr; }));

  // Another one, held on its way: "Bỏ đơn" waits until its send has ended.
  enqueue("second-order-2", {{"_total", 1000}, {"store_id", "store-1"}, {"items", "[]"}});
  ASSERT_TRUE(waitFor([&] { return text("CHỜ ĐỒNG BỘ (1)") != nullptr; }));
  // The hold keeps the answer back until the release further down, which leaves the order in its
  // sending state for as long as the checks need. Status 500 makes the send fail, so the order is
  // still in the queue to be discarded.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"status", 500},
                                       {"body", {{"status", "error"}, {"message", "Bận"}}}, {"hold", "send"}}}));
  ASSERT_TRUE(qv::test::click(*text("Gửi lại")));
  ASSERT_TRUE(waitFor([&] { return callsOf(fixture_, "api-sales", "create_order") == 2; }));
  EXPECT_EQ(text("Gửi ngay"), nullptr) << "a ring while the queue sends";
  Gtk::Widget* trash = named("Bỏ đơn này");
  ASSERT_NE(trash, nullptr);
  ASSERT_TRUE(qv::test::click(*trash));
  Gtk::Widget* discard = nullptr;
  // The question opens in a window of its own, so both its title and its button are waited for
  // before the button's state is read.
  ASSERT_TRUE(waitFor([&] {
    discard = text("Bỏ đơn");
    return discard != nullptr && text("Bỏ đơn chưa đồng bộ?") != nullptr;
  }));
  EXPECT_FALSE(discard->get_sensitive()) << "an order on its way is not dropped";
  EXPECT_NE(text("Giữ lại"), nullptr);
  fixture_.server.control("POST", "/__control/release", {{"hold", "send"}});
  // The button follows the queue while the question is open: it turns usable once the held send
  // has ended.
  ASSERT_TRUE(waitFor([&] { return discard->get_sensitive(); }));
  ASSERT_TRUE(qv::test::click(*discard));
  // The store is checked before the panel, as the order has to be gone from the queue itself and
  // not just from the screen.
  ASSERT_TRUE(waitFor([&] {
    for (const OfflineOrderEntry& row : queueRows()) {
      if (row.clientId == "second-order-2") return false;
    }
    return true;
  }));
  EXPECT_TRUE(waitFor([&] { return text("CHỜ ĐỒNG BỘ (1)") == nullptr; }));
}

class OrderDetailTest : public OrdersTabTest {
 protected:
  // An unpaid order of 2 × 150000 = 300000 with one next state. The changes replace whole
  // top-level fields: a new "items" takes the place of the old list and is not merged into it.
  Json order(Json changes = Json::object()) {
    Json shown{{"id", 101},
               {"uid", "DH00101"},
               {"state", "pending"},
               {"state_name", "Chờ xác nhận"},
               {"next_states", Json::array({{{"uid", "confirmed"}, {"name", "Đã xác nhận"}}})},
               {"customer_name", "Nguyễn Thị Lan"},
               {"store", {{"name", "Cửa hàng Quận 1"}}},
               {"items", Json::array({{{"name", "Áo thun"}, {"sku", "AT"}, {"quantity", 2}, {"unit", "cái"},
                                       {"price", 150000}, {"subtotal", 300000}}})},
               {"subtotal", 300000},
               {"total", 300000},
               {"payment_label", "Tiền mặt"},
               {"payment_status", "unpaid"},
               {"chanel", "pos"}};
    shown.update(changes);
    return shown;
  }
  OrderDetailPanel* openOrder(const std::string& id, Json answer) {
    // The answer is tied to this order_id, so orders opened one after another in the same test
    // each get their own data.
    fixture_.server.script(Json::array({rule("order", success(std::move(answer)), {{"order_id", id}})}), true);
    scope().set(salesSelectedOrderProvider, id);
    OrderDetailPanel* panel = nullptr;
    EXPECT_TRUE(waitFor([&] {
      // The id check rules out the panel of an order opened before, and the customer heading shows
      // that the answer has been drawn. Either one alone could be true too early.
      panel = dynamic_cast<OrderDetailPanel*>(named("Chi tiết đơn"));
      return panel && panel->orderId() == id && text("Khách hàng") != nullptr;
    }));
    return panel;
  }
};

TEST_F(OrderDetailTest, AStateChangeSendsTheIdAndTheStateOnceAndTellsTheNewState) {
  showAt<OrdersListView>(1600);
  OrderDetailPanel* panel = openOrder("101", order());
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(waitFor([&] { return panel->get_allocated_width() == kOrderDetailWidth; })) << "beside the list";
  // The rule has a hold but no body, so the change stays unanswered until the release. In that
  // time the test can press a second time.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "set_state"}, {"hold", "state"}}}),
                         true);
  const int refresh = scope().read(salesRefreshProvider);
  Gtk::Widget* move = text("→ Đã xác nhận");
  ASSERT_NE(move, nullptr);
  ASSERT_TRUE(qv::test::click(*move));
  ASSERT_TRUE(waitFor([&] { return callsOf(fixture_, "api-sales", "set_state") == 1; }));
  EXPECT_TRUE(panel->busy());
  // A second press while it runs sends nothing.
  panel->runOrderAction("set_state", {{"state", "confirmed"}}, "again");
  // Both ways to a second send are tried: the direct call above and a click, in case the button is
  // still drawn. The single body compared below shows that neither got through.
  if (Gtk::Widget* still = text("→ Đã xác nhận")) {
    EXPECT_FALSE(still->get_sensitive());
    qv::test::click(*still);
  }
  fixture_.server.control("POST", "/__control/release", {{"hold", "state"}});
  ASSERT_TRUE(waitFor([&] { return text("Đã chuyển sang \"Đã xác nhận\"") != nullptr; }));
  EXPECT_EQ(bodiesOf("set_state"), (std::vector<Json>{{{"order_id", "101"}, {"state", "confirmed"}}}));
  // Exactly one step: the change announces itself once, so the list and the detail are not
  // refreshed twice.
  EXPECT_EQ(scope().read(salesRefreshProvider), refresh + 1);
  EXPECT_FALSE(panel->busy());
}

TEST_F(OrderDetailTest, ARefusedActionShowsTheServersMessageAndChangesNothing) {
  showAt<OrdersListView>(1600);
  OrderDetailPanel* panel = openOrder("101", order());
  ASSERT_NE(panel, nullptr);
  fixture_.server.script(
      Json::array({rule("set_state", {{"status", "error"}, {"message", "Bạn không có quyền đổi trạng thái"}}, nullptr, 403),
                   rule("confirm_payment", {{"status", "error"}, {"message", "Không có quyền thu tiền"}}, nullptr, 403)}),
      true);
  // Both counters are taken before the two refusals and compared after them. An unchanged refresh
  // number and an unchanged count of order reads mean that a refusal causes no reload.
  const int refresh = scope().read(salesRefreshProvider);
  const int reads = callsOf(fixture_, "api-sales", "order");
  ASSERT_TRUE(qv::test::click(*text("→ Đã xác nhận")));
  ASSERT_TRUE(waitFor([&] { return text("Bạn không có quyền đổi trạng thái") != nullptr; }));
  // The message bar's time runs out, so the next one shows.
  clock_.advance(5000);
  ASSERT_TRUE(qv::test::click(*text("Xác nhận đã thu")));
  ASSERT_TRUE(waitFor([&] { return text("Không có quyền thu tiền") != nullptr; }));
  settle();
  EXPECT_EQ(scope().read(salesRefreshProvider), refresh);
  EXPECT_EQ(callsOf(fixture_, "api-sales", "order"), reads) << "nothing is read again";
  // A refusal has to end the busy state too. If it did not, the buttons would stay off and the
  // user could not try again.
  EXPECT_FALSE(panel->busy());
  EXPECT_NE(text("Chờ xác nhận"), nullptr);
  Gtk::Widget* move = text("→ Đã xác nhận");
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(move->get_sensitive());
}

TEST_F(OrderDetailTest, PaymentButtonsAndTheRefundedWordFollowTheOrder) {
  // At this width the same checks run without the wide layout used by the other detail tests.
  showAt<OrdersListView>(1000);
  struct Case {
    const char* id;
    Json changes;
    bool buttons;
    const char* payment;
    bool refundRow;
  } cases[] = {
      {"201", {{"chanel", "store_app_x"}}, false, "Tiền mặt · Chưa thu", false},
      {"202", {{"chanel", "store_app"}}, true, "Tiền mặt · Chưa thu", false},
      {"203", {{"payment_status", "refunded"}, {"returned_amount", 300000}}, true, "Tiền mặt · Đã hoàn tiền", true},
      {"204", {{"payment_status", "paid"}}, false, "Tiền mặt · Đã thu", false},
  };
  // The payment line joins the label and the payment word. The buttons depend on channel and
  // status, so the refunded order 203 has them and the paid order 204 does not. The refund row
  // appears where returned_amount is set.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_NE(openOrder(c.id, order(c.changes)), nullptr);
    EXPECT_NE(text(c.payment), nullptr);
    EXPECT_EQ(text("Kiểm tra CK") != nullptr, c.buttons);
    EXPECT_EQ(text("Xác nhận đã thu") != nullptr, c.buttons);
    EXPECT_EQ(text("- 300.000 ₫") != nullptr, c.refundRow);
  }
}

// A waiting row, a refused one and the detail beside the list, in each theme.
class OrdersPicturesTest : public OrderDetailTest, public ::testing::WithParamInterface<ui::Brightness> {};

TEST_P(OrdersPicturesTest, QueuedRowsAndTheDetailBesideTheList) {
  const std::string theme = GetParam() == ui::Brightness::dark ? "dark" : "light";
  // The theme is installed before the view is built, so the widgets are drawn with it from the
  // start.
  ui::installAppTheme(GetParam());
  enqueue("5f3a9c21-waiting", {{"_total", 245000}, {"store_id", "store-1"}, {"customer_name", "Anh Tuấn"},
                               {"items", R"([{"product_id": 10}, {"product_id": 12}])"}});
  // Its last try found no network; it waits out its delay.
  std::optional<std::string> deferred;
  // The false argument makes this a failed try that will be repeated, so the row keeps waiting and
  // shows the no-network text. The order refused below gives the picture its red row.
  scope().read(salesLocalStoreProvider)->markFailure("5f3a9c21-waiting", 1, offlineNoNetworkText(), false,
                                                     [&](std::string e) { deferred = e; });
  ASSERT_TRUE(waitFor([&] { return deferred.has_value(); }));
  enqueue("9b7e2d10-refused", {{"_total", 120000}, {"store_id", "store-1"}, {"items", R"([{"product_id": 14}])"}});
  refuse("9b7e2d10-refused", "Sản phẩm \"Nón bảo hiểm\" không đủ tồn kho");
  window().resize(1600, 900);
  showAt<OrdersListView>(1600);
  OrderDetailPanel* panel = openOrder("101", order({{"returns", Json::array()}, {"can_return", true}}));
  ASSERT_NE(panel, nullptr);
  // The picture needs both queued rows and the panel at its final width. Waiting for just one
  // could catch the window halfway through its layout.
  ASSERT_TRUE(waitFor([&] {
    return text("CHỜ ĐỒNG BỘ (2)") != nullptr && panel->get_allocated_width() == kOrderDetailWidth;
  }));
  settle();
  screenshot("orders-1600-" + theme);
}

// Runs the test once per theme. The theme's name is part of the picture's file name, so the second
// run does not overwrite the first.
INSTANTIATE_TEST_SUITE_P(Themes, OrdersPicturesTest, ::testing::Values(ui::Brightness::light, ui::Brightness::dark));

}  // namespace
}  // namespace qv::sales
