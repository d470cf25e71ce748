// Orders on the machine survive the process being killed in the middle of sending them: a real
// account process (sales_queue_crash_child) is killed with SIGKILL while its offline order queue
// sends to the scripted server, and started again on the same folder. The server keeps one order
// per client_order_id, which would hide a double send, so the "create_order" requests are
// counted per id too: only the order in flight at the kill may go twice.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/store/store_database.h"
#include "app/store/store_key.h"
#include "app/store/store_open.h"
#include "tests/app/server/server_account_process.h"
#include "tests/server/test_server.h"
#include "tests/support/loop/test_loop.h"
#include "tests/support/temp/test_temp_folder.h"

#ifndef QV_SALES_CRASH_CHILD
#error "QV_SALES_CRASH_CHILD names the account process"
#endif

namespace qv::sales {
namespace {

constexpr int kOrders = 100;
constexpr int kGuardSeconds = 60;

GSubprocess* startChild(const std::filesystem::path& folder, const std::string& server, const std::string& key,
                        const std::string& mode) {
  GSubprocess* child = test::startAccountProcess(QV_SALES_CRASH_CHILD, {folder.string(), server, key, mode});
  EXPECT_NE(child, nullptr);
  return child;
}

void kill(GSubprocess* child) {
  g_subprocess_send_signal(child, SIGKILL);
  g_subprocess_wait(child, nullptr, nullptr);
  g_object_unref(child);
}

// Runs the child to its end: it exits once every order on the machine is on the server. A child
// that does not is killed when the guard runs out.
bool runToEnd(GSubprocess* child) {
  bool ended = false;
  g_subprocess_wait_async(
      child, nullptr, [](GObject*, GAsyncResult*, gpointer flag) { *static_cast<bool*>(flag) = true; }, &ended);
  const bool inTime = test::pumpUntil([&] { return ended; }, nullptr, kGuardSeconds);
  EXPECT_TRUE(inTime) << "the restarted process did not finish";
  if (!inTime) g_subprocess_force_exit(child);
  test::pumpUntil([&] { return ended; }, nullptr, kGuardSeconds);
  const bool clean = inTime && g_subprocess_get_if_exited(child) && g_subprocess_get_exit_status(child) == 0;
  EXPECT_TRUE(!inTime || clean) << "the restarted process failed";
  g_object_unref(child);
  return clean;
}

// The orders the server made: client_order_id to order code.
std::map<std::string, std::string> madeOrders(test::TestServer& server) {
  std::map<std::string, std::string> made;
  for (const Json& order : server.control("GET", "/__control/sales")) {
    const std::string id = order.value("client_order_id", "");
    EXPECT_FALSE(made.count(id)) << "a second order for " << id;
    made[id] = order.value("uid", "");
  }
  return made;
}

// Every "create_order" request by client_order_id, repeats included.
std::map<std::string, int> orderRequests(test::TestServer& server) {
  std::map<std::string, int> sent;
  for (const Json& request : server.requests()) {
    if (request.value("action", "") == "create_order") ++sent[request["body"].value("client_order_id", "")];
  }
  return sent;
}

struct QueueRow {
  std::string state;
  std::optional<std::string> serverUid;
};

// The queue rows the account's database holds once the runs are over.
std::map<std::string, QueueRow> queueRows(const std::filesystem::path& folder, const std::string& key) {
  auto worker = store::startDatabaseWorker(folder / "data" / "chat.db", key);
  auto chat = store::connectChatDatabase(worker->connectPort());
  std::optional<std::map<std::string, QueueRow>> read;
  chat->client().run<std::map<std::string, QueueRow>>(
      [](db::DbConnection& db) {
        std::map<std::string, QueueRow> out;
        for (const auto& row : db.query("SELECT client_id, state, server_uid FROM sales_queue")) {
          out[row.text("client_id").value_or("")] = {row.text("state").value_or(""), row.text("server_uid")};
        }
        return out;
      },
      [&](db::DbOutcome<std::map<std::string, QueueRow>> outcome) {
        EXPECT_TRUE(outcome.ok()) << outcome.error();
        read = outcome.ok() ? outcome.take() : std::map<std::string, QueueRow>{};
      });
  EXPECT_TRUE(test::pumpUntil([&] { return read.has_value(); }, nullptr, kGuardSeconds));
  chat.reset();
  worker->shutDown();
  return read.value_or(std::map<std::string, QueueRow>{});
}

// Each row is synced under the code of the one order the server made for it.
void expectEverySyncedOnce(test::TestServer& server, const std::filesystem::path& folder, const std::string& key,
                           std::size_t orders) {
  const auto made = madeOrders(server);
  ASSERT_EQ(made.size(), orders);
  const auto rows = queueRows(folder, key);
  ASSERT_EQ(rows.size(), orders);
  for (const auto& [id, row] : rows) {
    ASSERT_TRUE(made.count(id)) << id;
    EXPECT_EQ(row.state, "synced") << id;
    EXPECT_EQ(row.serverUid, made.at(id)) << id;
  }
}

TEST(OrderQueueCrash, OrdersQueuedOfflineAreAllMadeOnceAfterAKillDuringTheirFlush) {
  test::TestServer server;
  // Each order takes a while, so the kill lands in the middle of the flush.
  server.script(Json::array({{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"delayMs", 20}}}));
  test::TempFolder folder{"qv-sales-crash"};
  const std::string key = store::generateDbKey();

  GSubprocess* first = startChild(folder.path(), server.baseUrl(), key, "queue-" + std::to_string(kOrders));
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(test::pollUntil(
      [&] { return std::filesystem::exists(folder.path() / "queued") && madeOrders(server).size() >= 20; }, nullptr,
      kGuardSeconds));
  kill(first);
  ASSERT_LT(madeOrders(server).size(), static_cast<std::size_t>(kOrders)) << "killed before the end";

  GSubprocess* second = startChild(folder.path(), server.baseUrl(), key, "drain");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(runToEnd(second));

  expectEverySyncedOnce(server, folder.path(), key, kOrders);
  std::vector<std::string> sentAgain;
  for (const auto& [id, count] : orderRequests(server)) {
    if (count > 1) sentAgain.push_back(id);
  }
  // The next order goes out as soon as the one before is answered, its "synced" still on its way
  // to the disk: a kill may catch both, and the server knows each by its client id.
  EXPECT_LE(sentAgain.size(), 2u) << "only the order in flight at the kill and the one answered just before may go "
                                     "again: "
                                  << Json(sentAgain).dump();
  for (const Json& request : server.requests()) {
    if (request.value("action", "") == "create_order") {
      EXPECT_EQ(request["body"].value("source", ""), "desktop_offline");
    }
  }
}

TEST(OrderQueueCrash, ACheckoutKilledBeforeTheAnswerIsMadeOnceAfterTheRestart) {
  test::TestServer server;
  // The server takes the order and holds its answer: the row is written, no answer is read.
  server.script(Json::array(
      {{{"path", "/api/v1/app/api-sales"}, {"action", "create_order"}, {"hold", "never"}, {"times", 1}}}));
  test::TempFolder folder{"qv-sales-checkout-crash"};
  const std::string key = store::generateDbKey();

  GSubprocess* first = startChild(folder.path(), server.baseUrl(), key, "checkout");
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(test::pollUntil([&] { return madeOrders(server).size() == 1; }, nullptr, kGuardSeconds));
  kill(first);

  GSubprocess* second = startChild(folder.path(), server.baseUrl(), key, "drain");
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(runToEnd(second));

  expectEverySyncedOnce(server, folder.path(), key, 1);
  const auto sent = orderRequests(server);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent.begin()->second, 2) << "sent at the checkout, then once more from the queue";
  std::vector<std::string> sources;
  for (const Json& request : server.requests()) {
    if (request.value("action", "") == "create_order") sources.push_back(request["body"].value("source", ""));
  }
  EXPECT_EQ(sources, (std::vector<std::string>{"desktop", "desktop_offline"}));
}

}  // namespace
}  // namespace qv::sales
