// The offline order queue: every order of the point of sale is written to sales_queue before it
// is sent with api-sales "create_order", and sent again from there until the server has it. The
// server keeps one order per "client_order_id", so a resend never makes a second one. Interface
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/core/core_log_level.h"
#include "app/sales/state/sales_background.h"
#include "app/sales/state/sales_local_store.h"
#include "engine/toolkit/toolkit_holder.h"
#include "engine/toolkit/toolkit_subscription.h"
#include "platform/clock/platform_clock.h"

namespace qv::server {
class ApiClient;
}

namespace qv::sales {

struct OfflineQueueState {
  std::vector<OfflineOrderEntry> items;  // every row, synced ones too, newest first
  bool busy = false;                     // a flush runs
  bool operator==(const OfflineQueueState&) const = default;
};

// What a send gave: the created order, or an error text. Texts starting with "__" are markers:
// "__offline__" (the server was out of reach) and "__queued__" (another failure; sent later).
struct SendResult {
  std::optional<Json> order;
  std::optional<std::string> error;
};

inline constexpr const char* kOfflineMarker = "__offline__";
inline constexpr const char* kQueuedMarker = "__queued__";
inline constexpr std::int64_t kQueueFlushIntervalMs = 20000;
// How often a running flush shows its progress.
inline constexpr std::int64_t kFlushProgressMs = 500;

class OfflineOrderQueue {
 public:
  using Log = std::function<void(core::LogLevel, const std::string&)>;
  using Publish = std::function<void(const OfflineQueueState&)>;

  OfflineOrderQueue(std::shared_ptr<const SalesLocalStore> store, std::shared_ptr<const server::ApiClient> api,
                    Log log, Publish publish);
  ~OfflineOrderQueue();
  OfflineOrderQueue(const OfflineOrderQueue&) = delete;
  OfflineOrderQueue& operator=(const OfflineOrderQueue&) = delete;

  // Listens to the store, starts the 20 s flush and, on the next turn, the start-up: synced rows
  // older than 7 days go, then a refresh and a flush (rows left 'syncing' are sent again).
  void start();
  // Nothing runs afterwards; answers on their way are dropped.
  void stop();

  // The checkout's order: written first, then sent at once. A refusal deletes the row again and
  // answers the server's message; a row that cannot be written answers that failure.
  void submit(const Json& payload, std::function<void(SendResult)> done);
  // Sends every due row oldest first; stops at the first that finds the server out of reach.
  void flush(std::function<void()> done = {});
  // The connection came back: every pending row is due now.
  void retryAllNow();
  // "Gửi lại" of a row, also a failed one.
  void retryNow(const std::string& clientId);
  // Drops a row unless it is being sent; done hears whether it went.
  void discard(const std::string& clientId, std::function<void(bool)> done = {});
  void refresh(std::function<void()> done = {});

  const OfflineQueueState& state() const { return state_; }

 private:
  void sendOne(const std::string& clientId, bool immediate, std::function<void(SendResult)> done);
  // The next row a flush sends, read while the order before it is on its way to the server.
  struct Ahead {
    std::string clientId;
    bool read = false;
    std::optional<OfflineOrderEntry> entry;  // none: gone or unreadable
    std::function<void()> then;              // waits for the read
  };
  using FlushRows = std::shared_ptr<std::vector<OfflineOrderEntry>>;
  void sendClaimed(const OfflineOrderEntry& entry, bool immediate, std::function<void(SendResult)> done);
  // Neither failed, nor waiting for its time, nor being sent.
  bool due(const OfflineOrderEntry& entry, std::int64_t now) const;
  std::shared_ptr<Ahead> readAhead(const FlushRows& rows, std::size_t after, std::int64_t now);
  void flushFrom(FlushRows rows, std::size_t at, std::int64_t now, std::function<void()> finish,
                 std::shared_ptr<Ahead> ahead);
  void load(std::function<void()> done);
  void cancelProgress();
  void log(core::LogLevel level, const std::string& text) const;
  void setState(OfflineQueueState next);

  std::shared_ptr<const SalesLocalStore> store_;
  std::shared_ptr<const server::ApiClient> api_;
  Log log_;
  Publish publish_;
  OfflineQueueState state_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool flushing_ = false;
  std::set<std::string> inFlight_;
  Subscription changes_;
  RepeatingTimer timer_;
  TimerId progressTimer_ = 0;
};

// The queue's state, as screens and the rail read it.
inline const StateHolder<OfflineQueueState> offlineQueueStateProvider{"offlineQueueStateProvider", {}};
// The queue of the open account, running from its first use until the account closes.
extern const Holder<std::shared_ptr<OfflineOrderQueue>> offlineOrderQueueProvider;
// Orders not yet on the server (pending, syncing and failed rows); watching it keeps the queue running.
extern const Holder<int> unsyncedOrderCount;

}  // namespace qv::sales
