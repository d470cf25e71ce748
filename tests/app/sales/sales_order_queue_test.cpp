// The offline order queue against the scripted server with a real account session, on a manual
// clock: refusals at the checkout and in a flush, the back-off, resends, a row being sent.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/sales/state/sales_catalog_sync.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/sales/state/sales_session.h"
#include "app/sales/state/sales_stock_levels.h"
#include "tests/app/server/server_worker_test_support.h"
#include "tests/app/shell/shell_summaries_test_support.h"

namespace qv::sales {
namespace {

using server::test::SharedManualClock;
using shell::test::failWith;
using shell::test::finishLoads;
using shell::test::ShellFixture;

// Runs the queue inside an open account session. Tests bring orders in through submit, as the
// checkout does, or through queued, as rows already waiting. They check the result from both ends:
// row shows the state the app publishes, orderCalls shows what the server was sent.
class OrderQueueTest : public ::testing::Test {
 protected:
  // Holders of the account scope a test supplies itself.
  virtual std::vector<HolderOverride> sessionOverrides() { return {}; }
  void SetUp() override {
    ASSERT_TRUE(fixture_.openSession(sessionOverrides()));
    // The listener does nothing itself; kept_ holds the subscription for the whole test, so the
    // count stays watched while the queue changes.
    kept_ = fixture_.scope->listen(unsyncedOrderCount, [](const int&) {});
    queue_ = fixture_.scope->read(offlineOrderQueueProvider);
    settle();
  }
  // Lets every answer of the worker and the database arrive.
  void settle() {
    // One finished load can start another whose answer comes only in a later round, so a single
    // pass could stop too early.
    for (int round = 0; round < 4; ++round) {
      finishLoads(fixture_);
      qv::test::drainContext();
    }
  }
  // Looks in the list last published to the app, not in the database, so a change must have
  // settled before it shows here. The helpers that write or send end with settle for this reason.
  OfflineOrderEntry row(const std::string& id) {
    for (const auto& entry : fixture_.scope->read(offlineQueueStateProvider).items) {
      if (entry.clientId == id) return entry;
    }
    ADD_FAILURE() << "no row " << id;
    return {};
  }
  // Gives back the queue's own answer to the checkout. If none comes in time, the test fails and
  // an empty result is returned, so the caller's checks can still run.
  SendResult submit(const Json& payload) {
    std::optional<SendResult> result;
    queue_->submit(payload, [&](SendResult r) { result = std::move(r); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    settle();
    return result.value_or(SendResult{});
  }
  // The flush callback alone is not enough: the published rows may still lag behind it, so settle
  // follows.
  void flush() {
    bool done = false;
    queue_->flush([&] { done = true; });
    ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, shell::test::kWaitGuardSeconds));
    settle();
  }
  // A flush whose send the worker repeats itself after a cool-down (HTTP 429), three times: time
  // moves on until the fourth send has come in.
  void flushThroughResends() {
    bool done = false;
    // One send by the flush plus three repeats by the worker make four, counted on top of the
    // calls made before.
    const std::size_t expected = orderCalls().size() + 4;
    queue_->flush([&] { done = true; });
    // The guard is measured in real time, because the loop itself moves the manual clock and could
    // not use it to notice a hang.
    const gint64 guard = g_get_monotonic_time() + shell::test::kWaitGuardSeconds * G_USEC_PER_SEC;
    while (orderCalls().size() < expected && g_get_monotonic_time() < guard) {
      // Small steps let the cool-down run out, four of them to a second. The loop stops moving
      // time once the fourth send is in, because the caller measures the next attempt from the
      // clock as it then stands.
      clock_.advance(250);
      qv::test::drainContext();
    }
    ASSERT_EQ(orderCalls().size(), expected);
    ASSERT_TRUE(qv::test::pumpUntil([&] { return done; }, nullptr, shell::test::kWaitGuardSeconds));
    settle();
  }
  // A row as an order made while the server was out of reach leaves it.
  std::string queued(const Json& payload = {{"_total", 150000}, {"store_id", "s1"}, {"items", "[]"}}) {
    const std::string id = "order-" + std::to_string(++made_);
    std::optional<std::string> error;
    Json stored = payload;
    // The id is both the row's key and part of the payload, so the server can recognise a resend
    // of the same order.
    stored["client_order_id"] = id;
    // Written straight to the store, past submit, so no checkout send comes before the flush under
    // test.
    fixture_.scope->read(salesLocalStoreProvider)->enqueue(id, stored, [&](std::string e) { error = std::move(e); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return error.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    settle();
    return id;
  }
  // Gives the request bodies in order of arrival. Refused sends, hung-up sends and repeats are
  // included, so this counts attempts, not orders made.
  std::vector<Json> orderCalls() {
    std::vector<Json> calls;
    for (const Json& request : fixture_.server.requests()) {
      if (request.value("action", "") == "create_order") calls.push_back(request["body"]);
    }
    return calls;
  }

  SharedManualClock clock_;
  // Declared before the fixture, so the manual clock is in place when the fixture is built and
  // stays until after it is destroyed.
  ScopedClock scoped_{clock_};
  ShellFixture fixture_;
  Subscription kept_;
  std::shared_ptr<OfflineOrderQueue> queue_;
  int made_ = 0;
};

// A refusal at the checkout goes back to the person selling, who can correct the order, so nothing
// may stay behind in the queue to be sent later.
TEST_F(OrderQueueTest, ACheckoutRefusalAnswersTheMessageAndKeepsNoRow) {
  fixture_.server.script(failWith("api-sales", "create_order", 422));
  SendResult result = submit({{"_total", 2.5}, {"items", "[]"}});
  EXPECT_FALSE(result.order);
  EXPECT_EQ(result.error, "Từ chối");
  EXPECT_TRUE(fixture_.scope->read(offlineQueueStateProvider).items.empty());

  // An empty rule list removes the refusal, and the server then accepts orders by itself.
  fixture_.server.script(Json::array());
  result = submit({{"_total", 2.5}, {"items", "[]"}, {"customer_name", "Lan"}});
  ASSERT_TRUE(result.order);
  EXPECT_EQ((*result.order)["uid"], "DH00001");
  const Json sent = orderCalls().back();
  // A first send from the checkout has the source "desktop" and no offline mark. The total under
  // "_total" is for local use and is taken out before sending.
  EXPECT_EQ(sent["source"], "desktop");
  EXPECT_FALSE(sent.contains("offline"));
  EXPECT_FALSE(sent.contains("_total"));
  const auto& items = fixture_.scope->read(offlineQueueStateProvider).items;
  // An accepted order stays in the list as a synced row, which the count of unsynced orders leaves
  // out.
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].state, "synced");
  EXPECT_EQ(items[0].clientId, sent["client_order_id"]);
  EXPECT_EQ(fixture_.scope->read(unsyncedOrderCount), 0);
}

// The same 422 that leaves no row at the checkout must keep the row here, because nobody is
// waiting for the answer. It becomes failed, later flushes pass it over, and it still counts as
// unsynced.
TEST_F(OrderQueueTest, AFlushedRefusalFailsTheRowAndLaterFlushesSkipIt) {
  const std::string id = queued();
  fixture_.server.script(failWith("api-sales", "create_order", 422));
  flush();
  EXPECT_EQ(row(id).state, "failed");
  EXPECT_EQ(row(id).error, "Từ chối");
  const auto calls = orderCalls().size();
  flush();
  EXPECT_EQ(orderCalls().size(), calls);
  EXPECT_EQ(fixture_.scope->read(unsyncedOrderCount), 1);
}

TEST_F(OrderQueueTest, PassingFailuresWaitLongerEachTime) {
  // All of these are treated as passing, even 401 and 409, which are client errors like the final
  // 422.
  const std::vector<int> statuses = {401, 409, 408, 429, 503};
  for (int status : statuses) {
    SCOPED_TRACE(status);
    const std::string id = queued();
    Json refusal = failWith("api-sales", "create_order", status);
    // The worker sends again itself after 429, three times, each a second later.
    refusal[0]["headers"] = {{"Retry-After", "1"}};
    fixture_.server.script(refusal);
    // Three failures in a row wait 6, 12 and 24 seconds, and the row is still pending after the
    // third. A refusal without a status would have failed it by then.
    for (std::int64_t wait : {6000, 12000, 24000}) {
      if (status == 429) {
        flushThroughResends();
      } else {
        flush();
      }
      // Read after the flush, since the resends after a 429 move the clock while the flush runs.
      const std::int64_t at = clock_.nowMillis();
      EXPECT_EQ(row(id).state, "pending");
      EXPECT_EQ(row(id).nextAt, at + wait);
      // Moves on by exactly the wait, so the next round also shows that a row is due at its time,
      // not only after it.
      clock_.advance(wait);
    }
    // A rate-limited or unavailable server loses no order: it goes once the server takes it.
    fixture_.server.script(Json::array());
    flush();
    EXPECT_EQ(row(id).state, "synced");
  }
  // Every resend is marked as sent from the queue, under the order's one client id.
  const Json made = fixture_.server.control("GET", "/__control/sales");
  ASSERT_EQ(made.size(), statuses.size());
  std::set<std::string> ids;
  for (const Json& order : made) ids.insert(order["client_order_id"].get<std::string>());
  EXPECT_EQ(ids.size(), statuses.size());
  // Looks at every send, the refused ones too: each must carry the id of one of the orders made.
  for (const Json& sent : orderCalls()) {
    EXPECT_TRUE(ids.count(sent["client_order_id"].get<std::string>()));
    EXPECT_EQ(sent["source"], "desktop_offline");
    EXPECT_EQ(sent["offline"], true);
    EXPECT_FALSE(sent.contains("_total"));
  }
}

TEST_F(OrderQueueTest, ARowBeingSentCannotBeDiscarded) {
  const std::string id = queued();
  // The rule keeps the server's answer back until "order" is released, which holds the row in the
  // middle of being sent.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"hold", "order"}}}));
  bool flushed = false;
  // Called on the queue directly, because the flush helper would wait for an answer that is still
  // held.
  queue_->flush([&] { flushed = true; });
  // Once the request is at the server, the row is surely being sent. Discarding it now would
  // delete here an order that the server is about to make.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return orderCalls().size() == 1; }, nullptr, shell::test::kWaitGuardSeconds));
  std::optional<bool> dropped;
  queue_->discard(id, [&](bool d) { dropped = d; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return dropped.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_FALSE(*dropped);
  fixture_.server.control("POST", "/__control/release", {{"hold", "order"}});
  ASSERT_TRUE(qv::test::pumpUntil([&] { return flushed; }, nullptr, shell::test::kWaitGuardSeconds));
  settle();
  EXPECT_EQ(row(id).state, "synced");
}

}  // namespace
}  // namespace qv::sales

namespace qv::sales {
namespace {

TEST_F(OrderQueueTest, StockIsReadAtOnceAndAgainWhenAnOrderReachesTheServer) {
  const auto stockCalls = [&] {
    int n = 0;
    for (const Json& request : fixture_.server.requests()) n += request.value("action", "") == "stock_levels" ? 1 : 0;
    return n;
  };
  // The store is chosen before anything listens, so that the first stock request already carries
  // its id; the loop below checks this for each request.
  fixture_.scope->set(posStoreIdProvider, std::string("store-1"));
  Subscription syncing = fixture_.scope->listen(stockSyncProvider, [](const int&) {});
  Subscription levels = fixture_.scope->listen(stockLevelsProvider, [](const StockLevels&) {});
  settle();
  const int first = stockCalls();
  // How many reads the start takes is left open; only that there is at least one.
  EXPECT_GE(first, 1);
  for (const Json& request : fixture_.server.requests()) {
    if (request.value("action", "") == "stock_levels") {
      EXPECT_EQ(request["body"].value("store_id", ""), "store-1");
    }
  }

  // An order waiting here holds 3 of product 10.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"hold", "order"}}}));
  std::optional<std::string> written;
  fixture_.scope->read(salesLocalStoreProvider)
      ->enqueue("held-1", {{"_total", 30000}, {"store_id", "store-1"}, {"items", R"([{"product_id": 10, "quantity": 3}])"}},
                [&](std::string e) { written = std::move(e); });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return written.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  // Presence is tested before the value is read, since at() throws for a product that has no level
  // yet.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return fixture_.scope->read(stockLevelsProvider).levels.count("10") &&
                                                 fixture_.scope->read(stockLevelsProvider).levels.at("10").pending == Decimal::whole(3); },
                                  nullptr, shell::test::kWaitGuardSeconds));
  // The levels win over the product's own figure: its stock of 50 becomes 7, and a total of 22 is
  // added.
  const Json merged = withStockLevels(fixture_.scope->read(stockLevelsProvider), Json{{"id", 10}, {"stock", 50}});
  EXPECT_EQ(merged["stock"], 7);
  EXPECT_EQ(merged["stock_total"], 22);
  const int before = stockCalls();

  queue_->flush();
  ASSERT_TRUE(qv::test::pumpUntil([&] {
    // The release is repeated on each pass, because the order may not have reached the server yet
    // when the first one goes out.
    fixture_.server.control("POST", "/__control/release", {{"hold", "order"}});
    return fixture_.scope->read(unsyncedOrderCount) == 0;
  }, nullptr, shell::test::kWaitGuardSeconds));
  // Once the order is synced, the stock must be read again without any call from the test; the
  // count taken before the flush shows it.
  ASSERT_TRUE(qv::test::pumpUntil([&] { return stockCalls() > before; }, nullptr, shell::test::kWaitGuardSeconds));
}

}  // namespace
}  // namespace qv::sales

namespace qv::sales {
namespace {

// Wraps data in the envelope that the scripted server answers with on success.
Json success(Json data) { return {{"status", "success"}, {"message", ""}, {"data", std::move(data)}}; }

TEST_F(OrderQueueTest, TheCatalogueIsFetchedWhileMorePagesFollowAndSkippedWhenFresh) {
  constexpr int kPages = 45;
  Json rules = Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "catalog_version"}, {"status", 200},
                             {"body", success({{"version", "v1"}})}}});
  for (int page = 1; page <= kPages; ++page) {
    Json products = Json::array();
    for (int i = 0; i < 100; ++i) {
      // Page 1 has ids 1000 to 1099, page 2 has 2000 to 2099 and so on. No two products share an
      // id, so all 45 × 100 = 4500 must be counted at the end.
      products.push_back({{"id", page * 1000 + i}, {"name", "Sản phẩm " + std::to_string(i)}, {"stock", i % 3}});
    }
    // Each rule answers one page only, and has_more turns false on page 45. Stopping early or
    // asking for a page 46 would change the number of calls checked below.
    rules.push_back({{"path", "/api/v1/app/api-sales"}, {"action", "products"}, {"match", {{"page", page}}},
                     {"status", 200}, {"body", success({{"products", products}, {"has_more", page < kPages}})}});
  }
  fixture_.server.script(rules);
  const auto calls = [&](const char* action) {
    int n = 0;
    for (const Json& request : fixture_.server.requests()) n += request.value("action", "") == action ? 1 : 0;
    return n;
  };
  // Runs one sync to its end. Without an answer in time, it returns an unchanged result with an
  // error text, so a hang cannot pass for a success.
  const auto sync = [&](bool force) {
    std::optional<CatalogSyncResult> result;
    syncPosCatalog(*fixture_.scope, "store-1", force, [&](CatalogSyncResult r) { result = std::move(r); });
    EXPECT_TRUE(qv::test::pumpUntil([&] { return result.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
    return result.value_or(CatalogSyncResult{false, "no answer"});
  };
  CatalogSyncResult first = sync(false);
  EXPECT_TRUE(first.changed);
  EXPECT_EQ(first.error, std::nullopt);
  EXPECT_EQ(calls("products"), kPages);
  // The outer optional marks that the callback has run, the inner one whether the store has any
  // catalogue record.
  std::optional<std::optional<Json>> meta;
  fixture_.scope->read(salesLocalStoreProvider)->catalogMeta("store-1", [&](std::optional<Json> m) { meta = m; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return meta.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  ASSERT_TRUE(*meta);
  EXPECT_EQ((**meta)["count"], kPages * 100);
  EXPECT_EQ((**meta)["version"], "v1");
  EXPECT_EQ(fixture_.scope->read(posCatalogRevisionProvider), 1);

  // Within a day on the same version: only the version is asked.
  const int versions = calls("catalog_version");
  clock_.advance(3600000);
  CatalogSyncResult second = sync(false);
  EXPECT_FALSE(second.changed);
  EXPECT_EQ(calls("catalog_version"), versions + 1);
  EXPECT_EQ(calls("products"), kPages);
  // Forced, or a day later: downloaded again.
  EXPECT_TRUE(sync(true).changed);
  EXPECT_EQ(calls("products"), 2 * kPages);
  // The forced download restarted the age, so this step makes the catalogue exactly
  // kCatalogFreshMs old, which already counts as stale although the version is the same.
  clock_.advance(kCatalogFreshMs);
  EXPECT_TRUE(sync(false).changed);
  EXPECT_EQ(calls("products"), 3 * kPages);
}

}  // namespace
}  // namespace qv::sales

namespace qv::sales {
namespace {

// The connection flag as the test sets it; down until then, so no return of the connection
// starts a flush of its own.
const StateHolder<std::optional<bool>> testConnected{"testConnected", false};

// Runs the same fixture with the connection flag in the test's hands, so that a send happens only
// when the test asks for one and can be counted exactly.
class HeldConnectionTest : public OrderQueueTest {
 protected:
  std::vector<HolderOverride> sessionOverrides() override {
    // The real flag is replaced by one that follows testConnected. The base SetUp calls this
    // virtual method before opening the session, so the replacement is there from the start.
    return {overrideWith(session::serverConnectedProvider, [](Ref& ref) { return ref.watch(testConnected); })};
  }
};

// The server is not reached: the connection closes before any answer.
Json orderHangsUp() {
  return Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"hangUp", true}}});
}

TEST_F(HeldConnectionTest, ARefusalWithoutStatusFailsTheRowAtTheThirdTry) {
  const std::string id = queued();
  // An error envelope in a 200 answer carries no status.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"status", 200},
                                       {"body", {{"status", "error"}, {"message", "Hỏng"}}}}}));
  // The first two refusals wait 6 and 12 seconds like a passing failure. The third makes the row
  // failed, where one with a status such as 503 would stay pending.
  for (std::int64_t wait : {6000, 12000}) {
    const std::int64_t at = clock_.nowMillis();
    flush();
    EXPECT_EQ(row(id).state, "pending");
    EXPECT_EQ(row(id).nextAt, at + wait);
    clock_.advance(wait);
  }
  flush();
  EXPECT_EQ(row(id).state, "failed");
  EXPECT_EQ(row(id).attempts, 3);
  EXPECT_EQ(row(id).error, "Hỏng");
  const auto calls = orderCalls().size();
  // Five minutes is the longest back-off, so a row that was merely waiting would be due by now.
  clock_.advance(300000);
  flush();
  EXPECT_EQ(orderCalls().size(), calls) << "a failed row waits for its resend";
}

TEST_F(HeldConnectionTest, AnUnreachableServerStopsTheFlushAndTheRowWaitsThirtySeconds) {
  fixture_.server.script(orderHangsUp());
  // Written in this order within one millisecond: the oldest is sent first all the same.
  const std::string oldest = queued();
  const std::string second = queued();
  const std::string newest = queued();
  const std::int64_t at = clock_.nowMillis();
  flush();
  // One send is enough to learn that the server is out of reach; the flush must not try the other
  // two rows.
  ASSERT_EQ(orderCalls().size(), 1u);
  EXPECT_EQ(orderCalls()[0]["client_order_id"], oldest);
  EXPECT_EQ(row(oldest).state, "pending");
  EXPECT_EQ(row(oldest).nextAt, at + 30000);
  EXPECT_EQ(row(oldest).attempts, 0) << "a lost connection is no attempt";
  EXPECT_EQ(row(oldest).error, offlineNoNetworkText());
  // Rows that were never sent keep a next time of 0 and no error, so they stay due.
  for (const std::string& waiting : {second, newest}) {
    EXPECT_EQ(row(waiting).state, "pending");
    EXPECT_EQ(row(waiting).nextAt, 0);
    EXPECT_EQ(row(waiting).error, std::nullopt);
  }
  // The row read ahead while the first was on its way is no longer held by the flush.
  std::optional<bool> dropped;
  // Discarding succeeds here, in contrast to a row in the middle of being sent: the stopped flush
  // must have given this one back.
  queue_->discard(second, [&](bool d) { dropped = d; });
  ASSERT_TRUE(qv::test::pumpUntil([&] { return dropped.has_value(); }, nullptr, shell::test::kWaitGuardSeconds));
  EXPECT_TRUE(*dropped);
}

TEST_F(HeldConnectionTest, AFlushSendsEveryDueRowOnceOldestFirst) {
  std::vector<std::string> ids;
  for (int i = 0; i < 6; ++i) ids.push_back(queued());
  // One refused for good, one waiting for its time: both stay where they are.
  fixture_.server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"},
                                       {"match", {{"client_order_id", ids[1]}}}, {"status", 422},
                                       {"body", {{"status", "error"}, {"message", "Từ chối"}}}},
                                      {{"path", "/api/v1/app/api-sales"}, {"action", "create_order"},
                                       {"match", {{"client_order_id", ids[3]}}}, {"status", 503},
                                       {"body", {{"status", "error"}, {"message", "Bận"}}}}}));
  flush();
  const auto sent = [&] {
    std::vector<std::string> order;
    for (const Json& call : orderCalls()) order.push_back(call["client_order_id"]);
    return order;
  };
  // Equal lists prove the order and that no row was sent twice. They also show that neither the
  // 422 nor the 503 stops the flush, unlike a lost connection.
  EXPECT_EQ(sent(), ids);
  EXPECT_EQ(row(ids[1]).state, "failed");
  EXPECT_EQ(row(ids[3]).state, "pending");
  for (std::size_t i : {0u, 2u, 4u, 5u}) EXPECT_EQ(row(ids[i]).state, "synced") << i;
  // The clock has not moved, so the row answered with 503 is still in its back-off, and the failed
  // one is out of the queue's reach.
  flush();
  EXPECT_EQ(sent(), ids) << "nothing is due";
}

TEST_F(HeldConnectionTest, AnOrderKeptAtTheCheckoutIsResentAsOfflineUnderItsOwnId) {
  fixture_.server.script(orderHangsUp());
  const SendResult kept = submit({{"_total", 90000}, {"store_id", "s1"}, {"items", "[]"}});
  EXPECT_FALSE(kept.order);
  // The checkout gets a fixed marker instead of a message, which tells an order kept for later
  // from a refused one.
  EXPECT_EQ(kept.error, std::string(kOfflineMarker));
  ASSERT_EQ(orderCalls().size(), 1u);
  const Json first = orderCalls()[0];
  EXPECT_EQ(first["source"], "desktop");
  const std::string id = first["client_order_id"];
  EXPECT_EQ(row(id).state, "pending");
  EXPECT_EQ(fixture_.scope->read(unsyncedOrderCount), 1);

  fixture_.server.script(Json::array());
  // Thirty seconds is the wait after a lost connection, so the row is just due.
  clock_.advance(30000);
  flush();
  EXPECT_EQ(row(id).state, "synced");
  const Json resent = orderCalls().back();
  EXPECT_EQ(resent["client_order_id"], id);
  EXPECT_EQ(resent["source"], "desktop_offline");
  EXPECT_EQ(resent["offline"], true);
  EXPECT_FALSE(resent.contains("_total"));
  const Json made = fixture_.server.control("GET", "/__control/sales");
  // The send that was cut off made no order, and the resend under the same id made exactly one.
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]["client_order_id"], id);
}

TEST_F(HeldConnectionTest, TheCatalogueSyncsOnceEachTimeTheConnectionComesBack) {
  const auto versionCalls = [&] {
    int n = 0;
    for (const Json& request : fixture_.server.requests()) n += request.value("action", "") == "catalog_version" ? 1 : 0;
    return n;
  };
  fixture_.scope->set(posStoreIdProvider, std::string("store-1"));
  Subscription syncing = fixture_.scope->listen(posCatalogSyncProvider, [](const int&) {});
  clock_.advance(0);
  settle();
  ASSERT_EQ(versionCalls(), 1) << "the sync after the build";
  // Only a change to connected starts a sync. Repeating true, going down or becoming unknown
  // starts none, while going from unknown to true counts as a return just as from false.
  struct Step {
    std::optional<bool> connected;
    int syncs;
  } steps[] = {{true, 1}, {true, 0}, {false, 0}, {std::nullopt, 0}, {true, 1}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.connected ? (*step.connected ? "up" : "down") : "unknown");
    const int before = versionCalls();
    fixture_.scope->set(testConnected, step.connected);
    settle();
    EXPECT_EQ(versionCalls() - before, step.syncs);
    // Checked after every step, so no sync may leave the busy mark set once its answer is in.
    EXPECT_FALSE(fixture_.scope->read(posCatalogSyncStatusProvider).busy);
  }
}

}  // namespace
}  // namespace qv::sales
