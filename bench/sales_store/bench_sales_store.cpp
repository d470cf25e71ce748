// The point of sale's store on a real account (encrypted database, sync worker, scripted server),
// each figure beside a reference measured in the same run:
// - every prefix of 10 queries typed into the product grid over a catalogue of 50,000 products:
//   SalesLocalStore::queryCatalog (database worker, limit 160, rows decoded) beside the same
//   SELECT prepared and stepped on a raw connection of its own, its rows decoded alike;
// - the drain of 1,000 orders queued on the machine (one flush of the offline order queue) beside
//   the same "create_order" calls made one after another straight through the API client.
#include <glib.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/core_desktop_words.h"
#include "app/sales/state/sales_local_store.h"
#include "app/sales/state/sales_order_queue.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/session/session_local_message.h"
#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "app/store/store_sales_queries.h"
#include "bench/support/bench_shell_session.h"
#include "bench/support/bench_sqlite.h"
#include "bench/support/bench_stats.h"

namespace {

using namespace qv;
using namespace qv::bench;

constexpr int kProducts = 50'000;
constexpr int kOrders = 1'000;
constexpr std::int64_t kLimit = 160;
constexpr int kRounds = 3;
const char* const kStore = "store-1";

const char* const kKinds[] = {"Áo thun", "Quần jean", "Thép hộp", "Ống nhựa", "Gạo ST25", "Cà phê", "Nước mắm",
                              "Dép lê", "Bánh tráng", "Sơn nước", "Tôn lạnh", "Dây điện"};
const char* const kTraits[] = {"cổ tròn", "xanh đậm", "mạ kẽm", "loại 1", "túi 5kg", "rang xay", "chai 500ml",
                               "size 40", "cuộn 100m", "màu kem", "dày 4 zem", "đỏ tươi"};

// The 12 kinds and 12 traits repeat after 144 products, so the number at the end keeps every name
// distinct. One product in five has no stock, which gives the in-stock-first ordering something to
// do. For i = 30 the name joins "Nước mắm" and "mạ kẽm", the sku is SP-100030, the price 45000,
// the stock 0, and the single variant gets id 301.
Json productOf(int i) {
  Json product = {{"id", i},
                  {"name", std::string(kKinds[i % 12]) + " " + kTraits[(i / 12) % 12] + " mẫu " + std::to_string(i)},
                  {"sku", "SP-" + std::to_string(100000 + i)},
                  {"price", 15000 + (i % 97) * 1000},
                  {"stock", i % 5 == 0 ? 0 : i % 40},
                  {"unit_string", "cái"}};
  if (i % 10 == 0) {
    product["variants"] = Json::array({{{"id", i * 10 + 1}, {"name", product["name"]}, {"sku", "V-" + std::to_string(i)},
                                        {"attributes_label", "Đen / XL"}}});
  }
  return product;
}

// What a cashier types: each query is sent at every prefix of its characters.
std::vector<std::string> typedPrefixes() {
  const char* const queries[] = {"áo thun cổ",  "quan jean xanh", "thep hop ma kem", "ống nhựa", "gạo st25",
                                 "ca phe rang", "nước mắm chai", "SP-1234",         "dây điện đỏ", "son nuoc kem"};
  std::vector<std::string> prefixes;
  for (const char* query : queries) {
    const std::string text = query;
    // The index counts bytes, so a cut is kept only where the next byte starts a character; in
    // UTF-8 a continuation byte has the form 10xxxxxx. "đ" is C4 91: the cut between the two bytes
    // is skipped, the one after 91 is kept. The whole query is kept as its own last prefix.
    for (std::size_t at = 1; at <= text.size(); ++at) {
      // Whole characters only: a prefix never ends inside one.
      if (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
      prefixes.push_back(text.substr(0, at));
    }
  }
  return prefixes;
}

void fillCatalogue(const sales::SalesLocalStore& store) {
  std::vector<Json> products;
  products.reserve(kProducts);
  for (int i = 0; i < kProducts; ++i) products.push_back(productOf(i));
  bool done = false;
  // The callback writes to a local by reference, so this function must not return before pump has
  // seen it run. A failed write ends the program, because searches over an incomplete catalogue
  // would give a meaningless figure.
  store.replaceCatalog(kStore, std::move(products), [&](const std::string& error) {
    if (!error.empty()) {
      std::fprintf(stderr, "catalogue not written: %s\n", error.c_str());
      std::exit(1);
    }
    done = true;
  });
  pump([&] { return done; });
}

// Sends one query at a time and waits for its answer, so the time covers the whole round trip for
// each prefix, main loop included. The row counter is added to and not reset, as main passes the
// same one in every round.
double searchThroughStore(const sales::SalesLocalStore& store, const std::vector<std::string>& prefixes,
                          std::size_t& rows) {
  const gint64 start = g_get_monotonic_time();
  for (const std::string& prefix : prefixes) {
    bool done = false;
    store.queryCatalog(kStore, prefix, kLimit, [&](db::DbOutcome<std::vector<Json>> found) {
      // A failed query counts as zero rows and is not reported here; main's comparison of the two
      // totals is what can reveal it.
      rows += found.ok() ? found.value().size() : 0;
      done = true;
    });
    pump([&] { return done; });
  }
  return millis(start, g_get_monotonic_time());
}

// The same statement for the same folded words, stepped on a connection of its own.
double searchRaw(sqlite3* db, const std::vector<std::string>& prefixes, std::size_t& rows) {
  const gint64 start = g_get_monotonic_time();
  for (const std::string& prefix : prefixes) {
    const std::vector<std::string> words = core::foldedQueryWords(prefix);
    std::string sql = "SELECT json FROM sales_catalog WHERE store_id = ?";
    // Each folded word adds one LIKE condition, and all of them must hold, in whatever order the
    // words stand. With two words the store is parameter 1 and the patterns are parameters 2 and
    // 3.
    for (std::size_t i = 0; i < words.size(); ++i) sql += " AND norm LIKE ? ESCAPE '\\'";
    // The comparison yields 1 or 0, so DESC puts products in stock first, and rowid fixes the
    // order within each group. Without a fixed order the limit could cut off different rows on
    // each side.
    sql += " ORDER BY stock > 0 DESC, rowid LIMIT " + std::to_string(kLimit) + " OFFSET 0";
    sqlite3_stmt* statement = nullptr;
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr), db);
    sqlite3_bind_text(statement, 1, kStore, -1, SQLITE_STATIC);
    // SQLITE_STATIC makes SQLite keep the pointers without copying, so every pattern is in the
    // vector before the first is bound: a later push_back could move the strings. They then have
    // to live until the statement is finalized.
    std::vector<std::string> patterns;
    for (const std::string& word : words) patterns.push_back(store::likeContaining(word));
    for (std::size_t i = 0; i < patterns.size(); ++i) {
      sqlite3_bind_text(statement, static_cast<int>(i + 2), patterns[i].c_str(), -1, SQLITE_STATIC);
    }
    std::vector<Json> products;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
      // Parsing with exceptions off turns bad or missing text into a discarded value, which is not
      // an object and becomes an empty one. The row still counts, so the totals compare rows found
      // and not rows decoded.
      Json product = Json::parse(text ? text : "", nullptr, false);
      products.push_back(product.is_object() ? std::move(product) : Json::object());
    }
    sqlite3_finalize(statement);
    rows += products.size();
  }
  return millis(start, g_get_monotonic_time());
}

// The items travel as JSON text inside the JSON payload, hence the dump. For i = 1001 the total is
// 151001, the product id 1 and the quantity 3.
Json orderPayload(int i) {
  return {{"_total", 150000 + i},
          {"store_id", kStore},
          {"customer_name", "Khách " + std::to_string(i)},
          {"payment_method", "cash"},
          {"items", Json::array({{{"product_id", i % 500}, {"name", "Áo thun"}, {"quantity", 1 + i % 3},
                                  {"price", 150000}}}).dump()}};
}

// Starts all the writes without waiting in between, then pumps until each has reported. Failures
// are counted too, so the wait can end; the counter is captured by reference and must outlive the
// last callback. The row id and client_order_id are the same value.
void queueOrders(const sales::SalesLocalStore& store, int offset) {
  int written = 0;
  for (int i = 0; i < kOrders; ++i) {
    const std::string id = session::newUuid();
    Json payload = orderPayload(offset + i);
    payload["client_order_id"] = id;
    store.enqueue(id, payload, [&](const std::string& error) {
      if (!error.empty()) std::fprintf(stderr, "enqueue failed: %s\n", error.c_str());
      ++written;
    });
  }
  pump([&] { return written == kOrders; });
}

// One flush of the queue over kOrders rows, all due.
double drainQueue(Scope& scope, int offset) {
  auto store = scope.read(sales::salesLocalStoreProvider);
  // The orders are written before the clock starts, so the figure covers the flush alone and not
  // the cost of queueing.
  queueOrders(*store, offset);
  sales::OfflineOrderQueue queue(store, scope.read(session::apiClientProvider), {}, {});
  bool done = false;
  const gint64 start = g_get_monotonic_time();
  queue.flush([&] { done = true; });
  pump([&] { return done; });
  const double ms = millis(start, g_get_monotonic_time());
  // The flush reports completion without a result, so success is read from the state of each
  // entry. One order left unsynced would make the drain look faster than it was, and the run
  // stops.
  int unsynced = 0;
  for (const auto& entry : queue.state().items) unsynced += entry.state != "synced" ? 1 : 0;
  if (unsynced != 0) {
    std::fprintf(stderr, "the drain left %d orders unsynced\n", unsynced);
    std::exit(1);
  }
  return ms;
}

// The same orders as the queue sends them, one call after the other.
double directCalls(Scope& scope, int offset) {
  auto api = scope.read(session::apiClientProvider);
  const gint64 start = g_get_monotonic_time();
  for (int i = 0; i < kOrders; ++i) {
    Json params = orderPayload(offset + i);
    // The total is dropped and the two offline marks are added before sending, so that the server
    // gets the same parameters for a direct call as for a queued one.
    params.erase("_total");
    params["client_order_id"] = session::newUuid();
    params["source"] = "desktop_offline";
    params["offline"] = true;
    bool done = false;
    api->call("api/v1/app/api-sales", "create_order", params, [&](const server::Outcome& outcome) {
      if (!outcome.ok()) {
        std::fprintf(stderr, "create_order failed\n");
        std::exit(1);
      }
      done = true;
    });
    pump([&] { return done; });
  }
  return millis(start, g_get_monotonic_time());
}

}  // namespace

int main() {
  // The search over a database of its own, whose key the raw connection is given too.
  gchar* made = g_dir_make_tmp("qv-bench-sales-XXXXXX", nullptr);
  const std::filesystem::path folder = made;
  g_free(made);
  const std::string key = store::generateDbKey();
  auto worker = store::startDatabaseWorker(folder / "chat.db", key);
  auto database = store::connectChatDatabase(worker->connectPort());
  auto catalogue = std::make_shared<sales::SalesLocalStore>(*database);
  fillCatalogue(*catalogue);
  // Opened only after the catalogue is written, so the file, its schema and its rows are already
  // there for the second connection.
  sqlite3* raw = openRaw(folder / "chat.db", key);

  const std::vector<std::string> prefixes = typedPrefixes();
  std::vector<double> viaStore;
  std::vector<double> viaRaw;
  std::size_t storeRows = 0;
  std::size_t rawRows = 0;
  // The two sides take turns within each round, so a slow spell of the machine weighs on both, and
  // the median drops a single outlying round.
  for (int round = 0; round < kRounds; ++round) {
    viaStore.push_back(searchThroughStore(*catalogue, prefixes, storeRows));
    viaRaw.push_back(searchRaw(raw, prefixes, rawRows));
  }
  // Torn down from the user to the provider: the raw connection, the store, the database it was
  // built on, then the worker. The folder goes last, once nothing here has the file open.
  sqlite3_close(raw);
  catalogue.reset();
  database.reset();
  worker->shutDown();
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  // Both counters hold the sum over all rounds. If they differ, the two sides did not do the same
  // work, and no ratio is printed.
  if (storeRows != rawRows) {
    std::fprintf(stderr, "the store found %zu rows, the raw statement %zu\n", storeRows, rawRows);
    return 1;
  }
  const double search = median(viaStore);
  const double searchRef = median(viaRaw);
  std::printf("search as typed in 50,000 products: %.1f ms vs raw SQL: %.1f ms = %.2fx\n", search, searchRef,
              searchRef > 0 ? search / searchRef : 0.0);

  BenchShellSession shell("qv-bench-sales");
  auto scope = shell.accountScope();
  std::vector<double> drains;
  std::vector<double> direct;
  for (int round = 0; round < kRounds; ++round) {
    // The offsets keep the order numbers of every pass apart: round 0 calls 0 to 999 directly and
    // queues 1000 to 1999, round 1 starts at 2000 and 3000, round 2 at 4000 and 5000.
    direct.push_back(directCalls(*scope, 2 * round * kOrders));
    drains.push_back(drainQueue(*scope, (2 * round + 1) * kOrders));
  }
  const double drain = median(drains);
  const double directRef = median(direct);
  std::printf("drain of 1,000 queued orders: %.1f ms vs direct calls: %.1f ms = %.2fx\n", drain, directRef,
              directRef > 0 ? drain / directRef : 0.0);
  scope->dispose();
  return 0;
}
