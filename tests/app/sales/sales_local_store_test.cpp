// The sales tables over a real database worker and an encrypted file: kept answers, the catalogue
// and its search, and the queue's transitions with their back-off on a manual clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/sales/state/sales_local_store.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "app/store/store_sales_queries.h"
#include "platform/clock/platform_clock.h"
#include "tests/app/store/store_test_support.h"

namespace qv::sales {
namespace {

using store::test::await;
using store::test::kWaitGuardSeconds;
using store::test::pumpUntil;
using store::test::TempFolder;
using store::test::valueOf;

// The store answers every call through a callback, so each helper starts a call and pumps the
// event loop until the answer is in or the guard time runs out. The tests can then be read from
// top to bottom as if the store were synchronous.
class SalesStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manual clock is set before the worker and the store start, and the clock it replaces is
    // kept for TearDown to put back.
    previous_ = setClock(&clock_);
    worker_ = store::startDatabaseWorker(dir_.file("chat.db"), store::generateDbKey());
    database_ = store::connectChatDatabase(worker_->connectPort());
    sales_ = std::make_shared<SalesLocalStore>(*database_);
  }
  void TearDown() override {
    // The store was built on the database and the database on the worker's port, so they are
    // released in the reverse order before the worker is shut down.
    sales_.reset();
    database_.reset();
    worker_->shutDown();
    setClock(previous_);
  }

  // Runs one write and expects an empty error string, which means success. A timed-out ASSERT
  // leaves only this helper: the test is marked failed but goes on to its next line.
  void ok(const std::function<void(StoreDone)>& start) {
    std::optional<std::string> error;
    start([&](std::string e) { error = std::move(e); });
    ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
    EXPECT_EQ(*error, "");
  }
  // Always asks for store "s1", so a product saved under another store must never show up in these
  // answers.
  std::vector<Json> query(const std::string& text, std::int64_t limit = 160) {
    return valueOf(await<std::vector<Json>>([&](auto done) { sales_->queryCatalog("s1", text, limit, done); }));
  }
  std::vector<std::string> namesFor(const std::string& text) {
    std::vector<std::string> names;
    for (const Json& product : query(text)) names.push_back(product.value("name", ""));
    return names;
  }
  // With all set to false, synced rows are left out and only orders still owed to the server
  // remain.
  std::vector<OfflineOrderEntry> rows(bool all = true) {
    return valueOf(
        await<std::vector<OfflineOrderEntry>>([&](auto done) { sales_->listQueue(all, true, done); }));
  }
  // Reads the whole queue again on each call, so it shows the effect of the last write. An unknown
  // id records a failure and gives a default entry, so the caller's comparisons still run.
  OfflineOrderEntry row(const std::string& id) {
    for (auto& entry : rows()) {
      if (entry.clientId == id) return entry;
    }
    ADD_FAILURE() << "no row " << id;
    return {};
  }
  // The outer optional tells whether the callback has run, the inner one is its answer. A missing
  // key therefore ends the wait at once instead of looking like a timeout.
  std::optional<Json> stored(const std::string& key) {
    std::optional<std::optional<Json>> got;
    sales_->get(key, [&](std::optional<Json> value) { got = std::move(value); });
    EXPECT_TRUE(pumpUntil([&] { return got.has_value(); }, nullptr, kWaitGuardSeconds));
    return got.value_or(std::nullopt);
  }
  // Goes past the store to its database client, to plant rows and triggers that the store's own
  // methods would not write.
  void sql(const std::string& statement) {
    std::optional<db::DbOutcome<db::DbChange>> done;
    database_->client().execute(statement, {}, [&](db::DbOutcome<db::DbChange> r) { done.emplace(std::move(r)); });
    ASSERT_TRUE(pumpUntil([&] { return done.has_value(); }, nullptr, kWaitGuardSeconds));
    ASSERT_TRUE(done->ok()) << done->error();
  }

  ManualClock clock_;
  Clock* previous_ = nullptr;
  // Members are destroyed in reverse order, so the folder declared before the worker outlives
  // every holder of the file inside it.
  TempFolder dir_;
  std::unique_ptr<store::DatabaseWorkerHandle> worker_;
  std::unique_ptr<store::ChatDatabase> database_;
  std::shared_ptr<SalesLocalStore> sales_;
};

TEST_F(SalesStoreTest, KeepsMapsAndAnswersNoneForMissingOrBrokenOnes) {
  const Json map = {{"default_store_id", 5}, {"ten", "Chi nhánh"}};
  std::optional<bool> written;
  sales_->put("bootstrap", map, [&](bool w) { written = w; });
  ASSERT_TRUE(pumpUntil([&] { return written.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_TRUE(*written);
  EXPECT_EQ(stored("bootstrap"), map);
  EXPECT_EQ(stored("missing"), std::nullopt);
  // The first text does not parse; the second is valid JSON but a list, not a map. Both must
  // answer as if the key were absent, without an error.
  sql("INSERT INTO sales_cache (k, json, updated_at) VALUES ('broken', '{hỏng', 1), ('list', '[1]', 1)");
  EXPECT_EQ(stored("broken"), std::nullopt);
  EXPECT_EQ(stored("list"), std::nullopt);
}

TEST_F(SalesStoreTest, TheCatalogueFindsEveryWordAnywhereInStockFirst) {
  const std::vector<Json> products = {
      Json::parse(R"({"id": 1, "name": "Quần jean", "stock": 0})"),
      Json::parse(R"({"id": 2, "name": "Áo thun cổ tròn", "sku": "AT-01", "stock": 0})"),
      Json::parse(R"({"id": 3, "name": "Mũ lưỡi trai", "stock": "12.5"})"),
      Json::parse(R"({"id": 4, "name": "Bộ quà", "variants": [{"name": "Hộp", "sku": "Q1", "attributes_label": "thun / áo"}], "stock": 3})"),
      Json::parse(R"({"id": 5, "name": "Giảm 50% nước rửa", "stock": 1})"),
      Json::parse(R"({"id": 6, "name": "Giảm 50 lần_2", "stock": 1})"),
      Json::parse(R"({"id": 7, "name": "Khăn a\\b", "stock": 1})"),
  };
  ok([&](StoreDone done) { sales_->replaceCatalog("s1", products, done); });
  // This product of store s2 shares an id with one of s1 and would match the first query, so it
  // would appear there if the search ignored the store.
  ok([&](StoreDone done) { sales_->replaceCatalog("s2", {Json::parse(R"({"id": 1, "name": "Áo thun khác"})")}, done); });

  struct Case {
    std::string query;
    std::vector<std::string> names;
  } cases[] = {
      {"ao thun", {"Bộ quà", "Áo thun cổ tròn"}},
      {"THUN   Áo", {"Bộ quà", "Áo thun cổ tròn"}},
      {"50%", {"Giảm 50% nước rửa"}},
      {"_", {"Giảm 50 lần_2"}},
      {"a\\b", {"Khăn a\\b"}},
      {"at-01", {"Áo thun cổ tròn"}},
      {"   ", {"Mũ lưỡi trai", "Bộ quà", "Giảm 50% nước rửa", "Giảm 50 lần_2", "Khăn a\\b", "Quần jean", "Áo thun cổ tròn"}},
  };
  for (const Case& c : cases) EXPECT_EQ(namesFor(c.query), c.names) << "'" << c.query << "'";
  EXPECT_EQ(query("", 5).size(), 5u);
  EXPECT_EQ(query("", 5)[0], products[2]);  // stored whole, as the server sent it

  // Replacing a catalogue also writes a map under "catalog_at_" plus the store id, readable with
  // the same get, holding the number of products and the time.
  auto meta = stored("catalog_at_s1");
  ASSERT_TRUE(meta);
  EXPECT_EQ((*meta)["count"], 7);
  EXPECT_EQ((*meta)["at"], clock_.nowMillis());
}

TEST_F(SalesStoreTest, AReplacementFailingMidwayKeepsThePreviousCatalogue) {
  ok([&](StoreDone done) { sales_->replaceCatalog("s1", {Json{{"id", 1}, {"name", "Cũ"}}}, done); });
  // Time moves on so that a catalogue time rewritten by the failed replacement would differ from
  // the first one.
  clock_.advance(1000);
  // Only the second product of the new list trips the trigger. The old product and the old time
  // must both survive, so rows and time have to change together or not at all.
  sql("CREATE TRIGGER refuse_bad BEFORE INSERT ON sales_catalog WHEN NEW.product_id = 'bad' "
      "BEGIN SELECT RAISE(ABORT, 'bad product'); END");
  std::optional<std::string> error;
  sales_->replaceCatalog("s1", {Json{{"id", 2}, {"name", "Mới"}}, Json{{"id", "bad"}}},
                         [&](std::string e) { error = std::move(e); });
  ASSERT_TRUE(pumpUntil([&] { return error.has_value(); }, nullptr, kWaitGuardSeconds));
  EXPECT_NE(error->find("bad product"), std::string::npos) << *error;
  EXPECT_EQ(namesFor(""), std::vector<std::string>{"Cũ"});
  EXPECT_EQ((*stored("catalog_at_s1"))["at"], clock_.nowMillis() - 1000);
}

TEST_F(SalesStoreTest, QueueRowsMoveThroughTheirStatesWithTheBackOff) {
  int signals = 0;
  Subscription heard = sales_->changes().listen([&](std::uint64_t) { ++signals; });
  // The items arrive as JSON text. Of the three elements only the two objects count as lines,
  // which gives 2, and the customer name is trimmed.
  ok([&](StoreDone done) { sales_->enqueue("a", {{"_total", 1000}, {"customer_name", " Lan "}, {"items", "[{}, 2, {}]"}}, done); });
  clock_.advance(1);
  ok([&](StoreDone done) { sales_->enqueue("b", Json::object(), done); });
  // A repeated id is no error and still sends a change signal, hence three signals for three
  // calls.
  ok([&](StoreDone done) { sales_->enqueue("a", {{"other", true}}, done); });  // ignored: the first stays
  EXPECT_EQ(signals, 3);
  OfflineOrderEntry a = row("a");
  EXPECT_EQ(a.state, "pending");
  EXPECT_EQ(a.customerName(), "Lan");
  EXPECT_EQ(a.itemCount(), 2);
  EXPECT_EQ(a.total().text(), "1000");
  EXPECT_EQ(rows()[0].clientId, "a");

  const std::int64_t now = clock_.nowMillis();
  // The wait is 3000 ms doubled once per attempt: 6000 after one, 24000 after three, 192000 after
  // six. Seven would give 384000, so from there the cap of 300000 applies.
  struct Backoff {
    std::int64_t attempts;
    std::int64_t waitMs;
  } backoffs[] = {{1, 6000}, {2, 12000}, {3, 24000}, {7, 300000}, {9, 300000}, {6, 192000}};
  // The row keeps the attempts of the last pass, 6, which the offline deferral further down must
  // leave unchanged.
  for (const Backoff& b : backoffs) {
    ok([&](StoreDone done) { sales_->markFailure("a", b.attempts, "lỗi", false, done); });
    EXPECT_EQ(row("a").nextAt, now + b.waitMs) << b.attempts;
    EXPECT_EQ(row("a").state, "pending");
  }
  // With the flag set, the failure is final: the row becomes failed and gets the present time
  // instead of a back-off.
  ok([&](StoreDone done) { sales_->markFailure("b", 1, "Sai giá", true, done); });
  EXPECT_EQ(row("b").state, "failed");
  EXPECT_EQ(row("b").nextAt, now);
  // Only pending rows become due, marked by a next time of 0; the failed row keeps its own.
  ok([&](StoreDone done) { sales_->makePendingDue(done); });
  EXPECT_EQ(row("a").nextAt, 0);
  EXPECT_EQ(row("b").nextAt, now);
  ok([&](StoreDone done) { sales_->requeueNow("b", done); });
  EXPECT_EQ(row("b").state, "pending");
  EXPECT_EQ(row("b").error, "Sai giá");

  ok([&](StoreDone done) { sales_->deferOffline("a", done); });
  EXPECT_EQ(row("a").nextAt, now + 30000);
  EXPECT_EQ(row("a").error, "Chưa có mạng — sẽ tự gửi khi có kết nối");
  EXPECT_EQ(row("a").attempts, 6);

  // A row being sent cannot be dropped, so a discarded order never reaches the server.
  ok([&](StoreDone done) { sales_->markSyncing("a", done); });
  EXPECT_FALSE(valueOf(await<bool>([&](auto done) { sales_->deleteQueued("a", done); })));
  EXPECT_EQ(row("a").state, "syncing");
  ok([&](StoreDone done) { sales_->markSynced("a", "77", "DH77", done); });
  // Marking a synced row as being sent reports no error but changes nothing, so a finished order
  // cannot go back into sending.
  ok([&](StoreDone done) { sales_->markSyncing("a", done); });
  EXPECT_EQ(row("a").state, "synced");
  EXPECT_EQ(row("a").error, std::nullopt);
  EXPECT_EQ(rows(false).size(), 1u);
  EXPECT_TRUE(valueOf(await<bool>([&](auto done) { sales_->deleteQueued("b", done); })));
  EXPECT_EQ(rows(false).size(), 0u);
}

TEST_F(SalesStoreTest, SyncedRowsGoAfterSevenDays) {
  for (const char* id : {"old", "young", "waiting"}) ok([&](StoreDone done) { sales_->enqueue(id, Json::object(), done); });
  ok([&](StoreDone done) { sales_->markSynced("old", "1", "U1", done); });
  // Age counts from the sync, not from the order's creation. At the purge on day 8, "old" was
  // synced 8 days ago and "young" 6, while "waiting" was never synced and stays however old it is.
  clock_.advance(2LL * 24 * 3600 * 1000);
  ok([&](StoreDone done) { sales_->markSynced("young", "2", "U2", done); });
  clock_.advance(6LL * 24 * 3600 * 1000);
  ok([&](StoreDone done) { sales_->purgeSynced(done); });
  std::vector<std::string> left;
  for (const auto& entry : rows()) left.push_back(entry.clientId);
  EXPECT_EQ(left, (std::vector<std::string>{"young", "waiting"}));
}

TEST_F(SalesStoreTest, UnsyncedOrdersHoldTheirQuantitiesPerProductOfTheirStore) {
  // By measure, the cut plan decides: 2 pieces of 3.5 hold 7, not the quantity 1.5. By piece, the
  // same plan is ignored and the quantity 2 counts.
  const Json lines = Json::array({
      {{"product_id", 10}, {"quantity", 3}},
      {{"product_id", "11"}, {"quantity", "1.5"}, {"stock_basis", "measure"}, {"cut_plan", {{{"pieces", 2}, {"length", 3.5}}}}},
      {{"product_id", 12}, {"quantity", 2}, {"stock_basis", "piece"}, {"cut_plan", {{{"pieces", 2}, {"length", 3.5}}}}},
  });
  ok([&](StoreDone done) { sales_->enqueue("a", {{"store_id", 5}, {"items", lines.dump()}}, done); });
  // Store ids match as number or text, and so do product ids. Product 10 holds 3 + 0.1 = 3.1;
  // order c belongs to another store and e is already synced, so neither adds anything.
  ok([&](StoreDone done) { sales_->enqueue("b", {{"store_id", "5"}, {"items", R"([{"product_id": 10, "quantity": 0.1}])"}}, done); });
  ok([&](StoreDone done) { sales_->enqueue("c", {{"store_id", "6"}, {"items", R"([{"product_id": 10, "quantity": 9}])"}}, done); });
  // Items that do not parse hold nothing, and they must not make the whole sum fail.
  ok([&](StoreDone done) { sales_->enqueue("d", {{"store_id", "5"}, {"items", "{broken"}}, done); });
  ok([&](StoreDone done) { sales_->enqueue("e", {{"store_id", "5"}, {"items", R"([{"product_id": 10, "quantity": 100}])"}}, done); });
  ok([&](StoreDone done) { sales_->markSynced("e", "1", "U", done); });
  auto held = valueOf(await<std::map<std::string, Decimal>>([&](auto done) { sales_->pendingQuantities("5", done); }));
  std::map<std::string, std::string> texts;
  for (const auto& [id, quantity] : held) texts[id] = quantity.text();
  EXPECT_EQ(texts, (std::map<std::string, std::string>{{"10", "3.1"}, {"11", "7"}, {"12", "2"}}));
}

}  // namespace
}  // namespace qv::sales
