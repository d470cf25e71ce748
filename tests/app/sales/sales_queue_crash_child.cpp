// A stand-alone account process for the order queue's crash test: it opens the account under a
// folder with its database key, runs the real sync worker against a server and the account's
// offline order queue, and exits once every order on the machine has reached the server. The
// test kills it with SIGKILL in the middle and starts it again on the same folder.
//
//   sales_queue_crash_child <folder> <server base URL> <database key> <mode>
//
// mode "queue-<n>": n orders are written as made while the server was out of reach (then the
// file "queued"), and the queue sends them; "checkout": one order goes through the checkout;
// "drain": the queue sends what the folder holds.
#include <glib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/sales/state/sales_order_queue.h"
#include "app/server/server_api_client.h"
#include "app/session/session_holders.h"
#include "app/store/store_database.h"
#include "engine/toolkit/toolkit_scope.h"
#include "tests/app/server/server_account_process.h"

using namespace qv;

namespace {

void pumpUntil(const std::function<bool()>& done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Orders made while the server was out of reach: each line holds one product of the store.
void writeOffline(const sales::SalesLocalStore& store, int count) {
  int written = 0;
  for (int i = 0; i < count; ++i) {
    const std::string id = "offline-" + std::to_string(i);
    Json payload = {{"_total", 15000 * (i + 1)},
                    {"store_id", "store-1"},
                    {"customer_name", "Khách " + std::to_string(i)},
                    {"items", Json::array({{{"product_id", 10}, {"quantity", 1}, {"price", 15000}}}).dump()},
                    {"client_order_id", id}};
    store.enqueue(id, payload, [&](const std::string& error) {
      if (!error.empty()) std::fprintf(stderr, "enqueue failed: %s\n", error.c_str());
      ++written;
    });
  }
  pumpUntil([&] { return written == count; });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s <folder> <server> <key> <mode>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const std::string mode = argv[4];
  test::AccountProcess account(root, argv[2], argv[3]);
  auto chat = store::connectChatDatabase(account.database->connectPort());
  server::WorkerHandle* worker = account.worker.get();
  auto scope = std::make_unique<Scope>(std::vector<HolderOverride>{
      override(session::chatDatabaseProvider, chat.get()),
      override(session::workerProvider, worker),
      override(session::apiClientProvider, std::shared_ptr<const server::ApiClient>(
                                               std::make_shared<const server::ApiClient>(*chat, *worker)))});

  if (mode.rfind("queue-", 0) == 0) {
    writeOffline(*scope->read(sales::salesLocalStoreProvider), std::atoi(mode.c_str() + 6));
    std::ofstream(root / "queued") << "ok\n";
  }
  // Watching the count keeps the queue running, as the shell does.
  Subscription kept = scope->listen(sales::unsyncedOrderCount, [](const int&) {});
  auto queue = scope->read(sales::offlineOrderQueueProvider);
  bool answered = mode != "checkout";
  if (mode == "checkout") {
    Json payload = {{"_total", 320000},
                    {"store_id", "store-1"},
                    {"customer_name", "Chị Hoa"},
                    {"items", Json::array({{{"product_id", 12}, {"quantity", 1}, {"price", 320000}}}).dump()}};
    queue->submit(payload, [&](sales::SendResult) { answered = true; });
  }
  pumpUntil([&] {
    const sales::OfflineQueueState& state = scope->read(sales::offlineQueueStateProvider);
    if (!answered || state.items.empty() || state.busy) return false;
    for (const auto& entry : state.items) {
      if (entry.state != "synced") return false;
    }
    return true;
  });
  kept.cancel();
  scope->dispose();
  scope.reset();
  chat.reset();
  account.close();
  return 0;
}
