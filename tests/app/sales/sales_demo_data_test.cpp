// The demo's shop as the client's own sales code reads it from the scripted server under --demo:
// two stores, a catalogue of some 40 products of every kind the point of sale sells (variants,
// boxes, cut lengths, weights), each with a picture the demo carries, stock for each, orders
// made by the server's sales model, and a day on the dashboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/sales/state/sales_api.h"
#include "app/sales/state/sales_cart.h"
#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_dashboard_report.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_slip_lots.h"
#include "app/sales/state/sales_slip_rules.h"
#include "app/sales/state/sales_stock_levels.h"
#include "app/shell/shell_summaries.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::sales {
namespace {

using shell::test::finishLoads;
using shell::test::kWaitGuardSeconds;
using shell::test::ShellFixture;

// GoogleTest builds a new fixture object for each test, so no test sees the orders or the session
// of another. That is why the checkout test can expect a fixed order code.
class DemoShopTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the scope
  // without checking that the session opened.
  void SetUp() override { ASSERT_TRUE(fixture_.openSession()); }

  // Syncs the store's catalogue from the server, waits for the result, then reads the products
  // back from the local store, so the tests see what was saved and not the raw answer. A failure
  // is recorded here and returns an empty list; a caller that just loops over the products would
  // otherwise pass without checking one.
  std::vector<Json> catalogue(const std::string& storeId) {
    // The optional doubles as the sign that the callback has come. The callback writes into this
    // local by reference, so the function waits for it before going on.
    std::optional<CatalogSyncResult> synced;
    syncPosCatalog(*fixture_.scope, storeId, true, [&](CatalogSyncResult r) { synced = std::move(r); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return synced.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_TRUE(synced && synced->changed && !synced->error) << (synced && synced->error ? *synced->error : "");
    std::optional<db::DbOutcome<std::vector<Json>>> found;
    fixture_.scope->read(salesLocalStoreProvider)->queryCatalog(storeId, "", 600, [&](auto r) { found.emplace(std::move(r)); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return found.has_value(); }, nullptr, kWaitGuardSeconds));
    return found && found->ok() ? found->value() : std::vector<Json>{};
  }

  ShellFixture fixture_{qv::test::TestServer::Options{.fixtures = "", .demo = true, .tlsDir = ""}};
};

TEST_F(DemoShopTest, TwoStoresSellSomeFortyProductsOfEveryKindWithTheirOwnPictures) {
  // Held to the end of the test, so the summary has a listener while finishLoads waits and when it
  // is read afterwards.
  Subscription observed = fixture_.scope->listen(salesSummaryProvider, [](const std::optional<Json>&) {});
  finishLoads(fixture_);
  const std::optional<Json> summary = fixture_.scope->read(salesSummaryProvider);
  ASSERT_TRUE(summary);
  const Json& stores = (*summary)["pos_stores"];
  ASSERT_EQ(stores.size(), 2u);
  std::set<std::string> storeIds;
  for (const Json& store : stores) {
    storeIds.insert(store.value("id", ""));
    EXPECT_FALSE(store.value("name", "").empty());
  }
  // The default store must be one of the two listed, or a new session would start on a store that
  // the summary does not have.
  EXPECT_TRUE(storeIds.count(defaultStoreIdOf(*summary)));
  EXPECT_FALSE((*summary)["states"].empty());
  EXPECT_TRUE((*summary)["perms"].value("create_order", false));

  const std::vector<Json> products = catalogue(*storeIds.begin());
  EXPECT_GE(products.size(), 35u);
  EXPECT_LE(products.size(), 45u);
  // The demo's files lie beside the fixtures folder, in demo/files, hence the step up to the
  // parent folder.
  const std::filesystem::path files =
      std::filesystem::path(qv::test::TestServer::fixturesDir()).parent_path() / "demo" / "files";
  const std::string served = fixture_.server.baseUrl() + "files/";
  int variants = 0, boxed = 0, cut = 0, weighed = 0;
  std::set<std::string> ids;
  for (const Json& product : products) {
    const std::string name = product.value("name", "");
    SCOPED_TRACE(name);
    EXPECT_FALSE(name.empty());
    // The id is compared in its JSON form, in which the number 1 and the text "1" stay apart.
    // insert reports false for an id already seen, so a product listed twice fails.
    EXPECT_TRUE(ids.insert(product["id"].dump()).second) << "one row per product";
    const std::string image = product.value("image", "");
    // Stops the test if the picture is not on this server. The next line cuts the prefix off by
    // its length, and substr throws when the text is shorter than that.
    ASSERT_EQ(image.rfind(served, 0), 0u) << image;
    EXPECT_TRUE(std::filesystem::is_regular_file(files / image.substr(served.size()))) << image;
    // Cutting and weighing are judged through the cart's own reading of the product, so the counts
    // cover what the point of sale would offer. One product may count under several kinds, and the
    // totals below are therefore minimums per kind, not shares of the catalogue.
    const CartLine line = CartLine::of(product);
    variants += product.contains("variants") ? 1 : 0;
    boxed += product.contains("box_variants") ? 1 : 0;
    cut += line.spec().canCutPlan ? 1 : 0;
    weighed += line.spec().hasWeight() || line.allowsDecimal() ? 1 : 0;
  }
  EXPECT_GE(variants, 3);
  EXPECT_GE(boxed, 3);
  EXPECT_GE(cut, 3);
  EXPECT_GE(weighed, 3);
}

TEST_F(DemoShopTest, EveryProductHasStockAndACheckoutMakesAnOrderOfTheStore) {
  // The store is chosen before anything listens to the stock, so the levels loaded below are those
  // of store 1, whose catalogue is then compared with them.
  fixture_.scope->set(posStoreIdProvider, std::string("1"));
  Subscription syncing = fixture_.scope->listen(stockSyncProvider, [](const int&) {});
  Subscription levels = fixture_.scope->listen(stockLevelsProvider, [](const StockLevels&) {});
  // The at field stays empty until levels have arrived, which tells stock that is not loaded yet
  // from a store without stock.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture_.scope->read(stockLevelsProvider).at.has_value(); }, nullptr,
                                  kWaitGuardSeconds));
  const StockLevels stock = fixture_.scope->read(stockLevelsProvider);
  for (const Json& product : catalogue("1")) {
    SCOPED_TRACE(product.value("name", ""));
    const Json merged = withStockLevels(stock, product);
    // A product with variants is sold by variant, so its variants are checked in its place. A
    // plain product is put in a list of one, to go through the same loop.
    const std::vector<Json> sold = product.contains("variants") ? merged["variants"].get<std::vector<Json>>()
                                                                : std::vector<Json>{merged};
    for (const Json& item : sold) {
      // This check has to stand beside the next one: Decimal::of reads null as 0, so a missing
      // level alone would still pass as not below 0.
      EXPECT_TRUE(stock.levels.count(item["id"].dump())) << item["id"];
      EXPECT_GE(Decimal::of(item["stock"]), Decimal()) << item["id"];
    }
  }

  std::optional<SendResult> result;
  Subscription kept = fixture_.scope->listen(unsyncedOrderCount, [](const int&) {});
  // The total is 2 × 65000 = 130000, and the order must come back with the same sum. The items
  // travel as a JSON text inside the parameters, not as a nested list.
  fixture_.scope->read(offlineOrderQueueProvider)
      ->submit({{"_total", 130000},
                {"store_id", "1"},
                {"customer_name", "Chị Hoa"},
                {"payment_method", "cash"},
                {"items", R"([{"product_id": 141, "name": "Búa đóng đinh cán gỗ", "quantity": 2, "price": 65000}])"}},
               [&](SendResult r) { result = std::move(r); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, kWaitGuardSeconds));
  // Stops here with the error text when no order came back, as the lines below read through the
  // optional.
  ASSERT_TRUE(result->order) << result->error.value_or("");
  const Json& order = *result->order;
  EXPECT_EQ(order.value("uid", ""), "DH00001");
  EXPECT_EQ(order.value("store_name", ""), "Cửa hàng Gò Vấp");
  EXPECT_EQ(order.value("customer_name", ""), "Chị Hoa");
  EXPECT_EQ(order["total"], 130000);
  ASSERT_EQ(order["items"].size(), 1u);
  // The transfer QR is the demo server's own picture, its content the order's code.
  const std::string qr = order.value("qr_url", "");
  // The server's port is not written into the test, so the start of the address is checked up to
  // the colon and its end separately.
  EXPECT_EQ(qr.rfind("http://127.0.0.1:", 0), 0u) << qr;
  // 26 is the length of "/files/qr-chuyen-khoan.png". The size is tested first because size() − 26
  // would wrap round to a huge number on a shorter text.
  EXPECT_TRUE(qr.size() > 26 && qr.compare(qr.size() - 26, 26, "/files/qr-chuyen-khoan.png") == 0) << qr;
  EXPECT_EQ(order.value("transfer_content", ""), "DH00001");
}

// The server's price for product 133 is 95000. A cart that still has 92000 is told of one change,
// and a cart that already asks 95000 of none. Product 141 is sent at its current price both times,
// so it must never add to the count.
TEST_F(DemoShopTest, ThePriceCheckTellsANewPriceUntilTheCartAsksAtIt) {
  struct Case {
    int listPrice;
    std::size_t changes;
  };
  for (const Case& c : {Case{92000, 1}, Case{95000, 0}}) {
    SCOPED_TRACE(c.listPrice);
    const Json items = Json::array({{{"product_id", "133"}, {"list_price", c.listPrice}, {"name", "Xi măng PCB40 bao 50 kg"}},
                                    {{"product_id", "141"}, {"list_price", 65000}, {"name", "Búa đóng đinh cán gỗ"}}});
    std::optional<server::Outcome> outcome;
    callSalesApi(*fixture_.scope, "price_check", {{"items", items}}, [&](server::Outcome o) { outcome = std::move(o); });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return outcome.has_value(); }, nullptr, kWaitGuardSeconds));
    ASSERT_TRUE(outcome->ok());
    const Json changes = outcome->value.value("changes", Json::array());
    ASSERT_EQ(changes.size(), c.changes);
    // Without a change the list is empty and has no first entry to read.
    if (c.changes) {
      EXPECT_EQ(changes[0]["new"], 95000);
    }
  }
}

TEST_F(DemoShopTest, TheDashboardsDayComparesTodayWithYesterdayHourByHour) {
  Subscription observed = fixture_.scope->listen(dashboardReportProvider, [](const DashboardReport&) {});
  // loading also ends when the request fails, so the report itself is asserted afterwards, with
  // the error as the message.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return !fixture_.scope->read(dashboardReportProvider).loading; }, nullptr,
                                  kWaitGuardSeconds));
  const DashboardReport load = fixture_.scope->read(dashboardReportProvider);
  ASSERT_TRUE(load.report) << load.error.value_or("");
  const Json& report = *load.report;
  for (const char* day : {"today", "yesterday"}) {
    SCOPED_TRACE(day);
    const auto hours = hourlyValues(report["hourly"][day]);
    // The raw list is measured as well, because hourlyValues fills missing hours with 0 and would
    // hide a list that is too short.
    EXPECT_EQ(report["hourly"][day].size(), 24u);
    EXPECT_GT(std::count_if(hours.begin(), hours.end(), [](double v) { return v > 0; }), 8);
  }
  for (const char* period : kComparisonPeriods) {
    EXPECT_TRUE(comparisonFigures(report, period, true)) << period;
  }
  EXPECT_GT(figureOf(report["today"], "revenue"), 0);
  EXPECT_GE(report["channels"].size(), 2u);
  EXPECT_FALSE(report["payments"].empty());
  EXPECT_FALSE(report["top_products"].empty());
  EXPECT_FALSE(report["sellers"].empty());
  // At least as many hints as are shown at once, so the card has no gaps; further ones are
  // allowed.
  EXPECT_GE(dashboardHints(report, true).size(), kShownHints) << "the demo fills the hint card";
}

// The warehouse's demo: slips in each state, the first pending one with batches and a cut plan,
// and a line's batch plan the picker can split.
TEST_F(DemoShopTest, ExportSlipsComeInTheirThreeStatesWithBatchesToPick) {
  // Sends one action and waits for its answer. On failure it records the action's name and returns
  // an empty object, in which "slips" is null and counts 0 entries, so the size check below fails
  // in an orderly way.
  const auto ask = [&](const char* action, Json params) {
    std::optional<server::Outcome> answer;
    callSalesApi(*fixture_.scope, action, std::move(params), [&](server::Outcome o) { answer = std::move(o); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return answer.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_TRUE(answer && answer->ok()) << action;
    return answer && answer->ok() ? answer->value : Json::object();
  };
  for (const auto& [state, count] : std::vector<std::pair<std::string, std::size_t>>{
           {"pending", 3}, {"confirmed", 2}, {"cancelled", 1}}) {
    const Json slips = ask("export_slips", exportSlipsParams(state, ""))["slips"];
    ASSERT_EQ(slips.size(), count) << state;
    // The count alone would not notice a slip of another state in the list, so each slip's own
    // state is compared with the one asked for.
    for (const Json& slip : slips) EXPECT_EQ(slip.value("state", ""), state);
  }
  const Json slip = ask("export_slip", {{"slip_id", 31}})["slip"];
  EXPECT_TRUE(slipIsPending(slip));
  // Slip 31 has both kinds of work: its first line carries the cut plan and its second the
  // batches, and neither has been picked yet.
  EXPECT_EQ(unpickedLineCount(slip), 2);
  EXPECT_EQ(cutPlanText(slip["lines"][0]["cut_plan"]), "3×2.5 + 1×1.2");
  EXPECT_FALSE(slip["lines"][1]["lots"].empty());
  const Json plan = ask("pick_plan", {{"order_id", "831"}, {"order_item_id", "9102"}})["plan"];
  // The choice proposed by the plan must add up to exactly what the line needs. Splitting the same
  // need over the batches in order takes two of them, so the picker has a real split to show.
  EXPECT_EQ(LotChoice::fromPlan(plan).total(), planNeed(plan));
  EXPECT_EQ(LotChoice::fifoSplit(planNeed(plan), plan["lots"]).size(), 2u);
}

}  // namespace
}  // namespace qv::sales
